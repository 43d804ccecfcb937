/*
 * Runs the import-csv command. It collects the document and CSV paths, the --columns map numbered
 * 1-16, --no-header and the shared setting options. It then checks, in order: that the document
 * reads and is writable, that the insert-box rows exist, that the file name is a CSV one, that the
 * column choices are acceptable, and that the CSV precheck passes. Only then does it run the
 * import job and let FinishImport print the counts and save.
 */
#include "cli/import_csv_command.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/import_options.h"
#include "core/import/csv_import.h"
#include "core/import/import_texts.h"

namespace kestrel::cli {
namespace {

constexpr const char* kUsage =
    "Usage: kestrel-cli import-csv LIST.vaz FILE.csv --columns \"1=サイト名,4=トップURL,...\"\n"
    "       [--no-header] [--thank-mail on|off] [--which-hail N] [--top-sub N] [--link-kind N]\n"
    "       [--insert-box1 ROW] ... [--insert-box4 ROW]\n"
    "FILE.csv: a regular file of at most 256 MiB.\n";

struct CsvArgs {
    std::string list;
    std::string file;
    std::optional<ImportChoices> choices;
    bool header = true;
    ImportSettingOptions options;
};

int UsageError(const std::string& error) {
    if (!error.empty()) std::fprintf(stderr, "kestrel-cli: %s\n", error.c_str());
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

}  // namespace

int RunImportCsv(std::span<char* const> args) {
    CsvArgs a;
    std::string error;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // The shared setting options are tried first, so their names never reach the
        // unknown-option branch.
        if (a.options.Take(args, i, error)) {
            if (!error.empty()) return UsageError(error);
        } else if (arg == "--no-header") {
            a.header = false;
        } else if (arg == "--columns" && i + 1 < args.size()) {
            a.choices = ParseImportColumns(args[++i], ColumnNames::kNumbers, error);
            if (!a.choices) return UsageError(error);
        } else if (arg.starts_with("-")) {
            return UsageError("unknown option " + std::string(arg));
        } else if (a.list.empty()) {
            a.list = arg;
        } else if (a.file.empty()) {
            a.file = arg;
        } else {
            return UsageError("too many arguments");
        }
    }
    // A missing path prints the usage alone, with no error line.
    if (a.list.empty() || a.file.empty()) return UsageError({});
    if (!a.choices) return UsageError("--columns is missing");

    ImportDocument document;
    if (!document.Read(a.list)) return kExitUsage;
    // Writability is checked before any import work, so a document that cannot be written fails
    // early with the write-failed code.
    if (!document.Writable()) return kExitWriteFailed;
    if (!a.options.CheckRows(document.InsertBoxes(), error)) return UsageError(error);
    if (!IsCsvFileName(a.file)) {
        PrintImportMessage(import_texts::kOnlyCsv);
        return kExitFailed;
    }
    if (RefuseImportChoices(*a.choices)) return kExitFailed;
    if (CheckCsvImport(*a.choices, a.file) != CsvImportCheck::kOk) {
        PrintImportMessage(import_texts::kFileMissing);
        return kExitFailed;
    }
    std::string reason;
    ImportJob job = document.Job();
    job.ImportCsv(a.file, a.header, *a.choices, a.options.settings, &reason);
    // The CSV path is put in front of the reason only when the job gave one.
    if (!reason.empty()) reason = a.file + ": " + reason;
    return FinishImport(job, document, import_texts::kCsvFailed, reason);
}

}  // namespace kestrel::cli
