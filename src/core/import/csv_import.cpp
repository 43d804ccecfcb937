#include "core/import/csv_import.h"

#include <fstream>
#include <iterator>
#include <new>

#include "core/import/csv_line.h"
#include "core/text/sjis.h"

namespace kestrel {

bool IsCsvFileName(const std::filesystem::path& path) {
    return EqualsNoCase(path.extension().string(), ".csv");
}

bool ReadImportFile(const std::filesystem::path& path, std::string& bytes) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::vector<std::vector<std::string>> CsvPreview(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string_view line : SplitTextLines(text)) {
        if (rows.size() >= static_cast<std::size_t>(kCsvPreviewLines)) break;
        std::vector<std::string> fields = SplitCsvLine(line);
        if (fields.size() > static_cast<std::size_t>(kImportColumns)) fields.resize(kImportColumns);
        for (std::string& f : fields)
            if (f.size() > kCsvPreviewCellBytes) f = SjisCut(f, kCsvPreviewCellBytes);
        rows.push_back(std::move(fields));
    }
    return rows;
}

CsvImportCheck CheckCsvImport(const ImportChoices& choices, const std::filesystem::path& file) {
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
    if (!std::filesystem::exists(file, ec)) return CsvImportCheck::kFileMissing;
    return CsvImportCheck::kOk;
}

ImportOutcome ImportCsvFile(const std::filesystem::path& file, bool header, ImportTarget target,
                            const ImportChoices& choices, const ImportSettings& settings,
                            const EventPump& pump) {
    try {
        std::string text;
        if (!ReadImportFile(file, text)) return {ImportResult::kFailed, {}};
        const std::vector<std::string_view> lines = SplitTextLines(text);
        std::size_t i = header ? 1 : 0;
        return ImportRowsFrom(
            target,
            [&lines, &i](std::vector<std::string>& row) {
                if (i >= lines.size()) return false;
                row = SplitCsvLine(lines[i++]);
                return true;
            },
            choices, settings, pump);
    } catch (const std::bad_alloc&) {
        return {ImportResult::kFailed, {}};
    }
}

}  // namespace kestrel
