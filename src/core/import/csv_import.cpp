/*
 * Connects CSV files to the row import. It reads a file within the size cap, previews its first
 * lines and checks the choices and the file. The import then feeds split lines to ImportRowsFrom
 * one at a time through a lambda over a TextLines cursor.
 */
#include "core/import/csv_import.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "core/import/csv_line.h"
#include "core/text/sjis.h"
#include "core/util/input_file.h"

namespace kestrel {

bool IsCsvFileName(const std::filesystem::path& path) {
    return EqualsNoCase(path.extension().string(), ".csv");
}

bool ReadImportFile(const std::filesystem::path& path, std::string& bytes, std::string* reason) {
    const InputFileResult read = ReadInputFile(path, kCsvImportMaxBytes, bytes);
    // The reason is written only on failure and only when a pointer is given.
    if (!read && reason) *reason = read.Reason;
    return read.Ok();
}

std::vector<std::vector<std::string>> CsvPreview(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    TextLines lines(text);
    for (std::string_view line; lines.Next(line);) {
        // At most kCsvPreviewLines rows are built; an empty text gives none.
        if (rows.size() >= static_cast<std::size_t>(kCsvPreviewLines)) break;
        std::vector<std::string> fields = SplitCsvLine(line);
        // Longer lines are cut to 16 fields; shorter ones are not padded.
        if (fields.size() > static_cast<std::size_t>(kImportColumns)) fields.resize(kImportColumns);
        for (std::string& f : fields)
            if (f.size() > kCsvPreviewCellBytes) f = SjisCut(f, kCsvPreviewCellBytes);
        rows.push_back(std::move(fields));
    }
    return rows;
}

CsvImportCheck CheckCsvImport(const ImportChoices& choices, const std::filesystem::path& file) {
    // The choices are checked before the file, so an overlap is reported even when no file has
    // been shown.
    switch (CheckImportChoices(choices)) {
        case ImportChoiceCheck::kOverlap:
            return CsvImportCheck::kOverlap;
        case ImportChoiceCheck::kNoChoice:
            return CsvImportCheck::kNoChoice;
        case ImportChoiceCheck::kOk:
            break;
    }
    if (file.empty()) return CsvImportCheck::kNoFile;
    std::error_code ec;
    // An error while checking counts as a missing file, because exists returns false in that case.
    if (!std::filesystem::exists(file, ec)) return CsvImportCheck::kFileMissing;
    return CsvImportCheck::kOk;
}

ImportOutcome ImportCsvFile(const std::filesystem::path& file, bool header, ImportTarget target,
                            const ImportChoices& choices, const ImportSettings& settings,
                            const EventPump& pump, std::string* reason) {
    try {
        std::string text;
        if (!ReadImportFile(file, text, reason)) return {ImportResult::kFailed, {}};
        TextLines lines(text);
        std::string_view line;
        // Skips the header line; on an empty file the lambda then finds no line at its first call.
        if (header) lines.Next(line);
        return ImportRowsFrom(
            target,
            [&lines, &line](std::vector<std::string>& row) {
                if (!lines.Next(line)) return false;
                // Each line's fields replace row whole and are not cut to 16 here.
                row = SplitCsvLine(line);
                return true;
            },
            choices, settings, pump);
    } catch (const std::bad_alloc&) {
        // An allocation failure from reading, splitting or the row import ends in kFailed with the
        // ENOMEM message.
        if (reason) *reason = std::strerror(ENOMEM);
        return {ImportResult::kFailed, {}};
    }
}

}  // namespace kestrel
