#pragma once
// What kestrel-cli import-csv and import-html share: the column choices and
// the settings for all given as options, the document they import into, and
// the report of an import pass.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/document/vadodediz_list.h"
#include "core/import/import_fields.h"
#include "core/import/row_import.h"
#include "core/jobs/import_job.h"
#include "core/settings/credential_store.h"

namespace kestrel::cli {

// How the columns of --columns are named: by number 1-16 or by letter A-P.
enum class ColumnNames { kNumbers, kLetters };

// "1=サイト名,4=トップURL" (captions in UTF-8); nullopt when malformed, with
// the reason in error.
std::optional<ImportChoices> ParseImportColumns(std::string_view text, ColumnNames names,
                                                std::string& error);

// The settings-for-all options (--thank-mail on|off, --which-hail N,
// --top-sub N, --link-kind N, --insert-box1..4 ROW), unchecked rows kept.
struct ImportSettingOptions {
    ImportSettings settings;

    // Takes args[i] (and its value) when it is one of these options. Returns
    // false when args[i] is not one; sets error when its value is bad.
    bool Take(std::span<char* const> args, std::size_t& i, std::string& error);
    // The insert-box rows must be rows of the document's list.
    bool CheckRows(const InsertBoxList& boxes, std::string& error) const;
};
inline constexpr const char* kImportSettingUsage =
    "[--thank-mail on|off] [--which-hail N] [--top-sub N] [--link-kind N]\n"
    "       [--insert-box1 ROW] ... [--insert-box4 ROW]";

// The document an import works on, opened from and saved back to its file.
class ImportDocument final {
public:
    ImportDocument() : m_list(&m_credentials) {}

    // Opens path; false (with a message on stderr) when it cannot be read.
    bool Read(const std::string& path);
    // False (with a message on stderr) when the document could not be saved
    // in place: checked before an import, so that nothing is done in vain.
    bool Writable() const;
    // Saves the document in place: kExitOk, or the exit code of the failure
    // (with a message on stderr).
    int Write();

    // The import job of the tool: the document is saved when a pass changed it.
    ImportJob Job() { return ImportJob(m_list, {.save = ImportSave::kWhenChanged}); }
    VadodedizList& List() { return m_list; }
    const InsertBoxList& InsertBoxes() const { return m_list.InsertBoxes(); }
    const UserSite& Site() const { return m_list.Site(); }

private:
    MemoryCredentialStore m_credentials;  // no keyring here
    VadodedizList m_list;
};

// Prints a message of the windows (UTF-8) as one line on stderr; with a
// file, "MESSAGE FILE (REASON)".
void PrintImportMessage(std::string_view utf8);
void PrintImportMessage(std::string_view utf8, const std::filesystem::path& file,
                        const std::string& reason);

// The check of the column choices: true (after the window's message on
// stderr) when they overlap or choose nothing.
bool RefuseImportChoices(const ImportChoices& choices);

// Reports the job's pass (counts on stdout, a stop or failure on stderr),
// saves the document as the job's save policy says, and returns the exit
// code: a pass stopped by the entry-ID counter saves the rows before the
// stop and gives kExitFailed. reason: why a failed pass failed (may be empty).
int FinishImport(const ImportJob& job, ImportDocument& document, std::string_view failedMessage,
                 const std::string& reason = {});

}  // namespace kestrel::cli
