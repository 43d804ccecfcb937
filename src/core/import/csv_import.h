#pragma once
// The CSV import: the preview of a file, the checks before an import and the
// import pass over the whole file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/import/import_fields.h"
#include "core/import/row_import.h"

namespace kestrel {

inline constexpr int kCsvPreviewLines = 5;
inline constexpr std::size_t kCsvPreviewCellBytes = 255;

// True when path ends in ".csv" (any case).
bool IsCsvFileName(const std::filesystem::path& path);

// The largest CSV file the import reads: 256 MiB, far above what the list's
// 100000 partners need (their texts take at most a few KiB a row).
inline constexpr std::uintmax_t kCsvImportMaxBytes = std::uintmax_t{256} << 20;

// Reads a whole CSV file of at most kCsvImportMaxBytes bytes (only a regular
// file, core/util/input_file.h); false when it cannot be read, with the
// reason in *reason (may be null).
bool ReadImportFile(const std::filesystem::path& path, std::string& bytes,
                    std::string* reason = nullptr);

// The first five lines of text, split, at most 16 fields a line, each cut to
// 255 bytes.
std::vector<std::vector<std::string>> CsvPreview(std::string_view text);

// The checks of the import command, in their order.
enum class CsvImportCheck : int {
    kOk = 0,
    kOverlap = 1,  // "項目名の選択が重複しています！\nやり直してください！"
    kNoChoice = 2,     // "項目名を選択してください！"
    kNoFile = 3,       // "ファイル表示から始めてください！"
    kFileMissing = 4,  // "ファイルが見付かりません！"
};
// file: the file shown (empty when none has been).
CsvImportCheck CheckCsvImport(const ImportChoices& choices, const std::filesystem::path& file);

// The import pass: reads the file and runs the row import over its lines.
// A file that cannot be read gives kFailed with nothing changed and the
// reason in *reason (may be null).
ImportOutcome ImportCsvFile(const std::filesystem::path& file, bool header, ImportTarget target,
                            const ImportChoices& choices, const ImportSettings& settings,
                            const EventPump& pump = {}, std::string* reason = nullptr);

}  // namespace kestrel
