/*
 * Holds the parts shared by the two import commands: parsing the --columns map, parsing and
 * range-checking the setting options, reading and saving the list document, printing messages,
 * vetting column choices and reporting an import's outcome. A command parses with
 * ParseImportColumns and ImportSettingOptions::Take, reads an ImportDocument and checks its
 * insert-box rows with CheckRows. It then runs an ImportJob from document.Job() and hands the job
 * to FinishImport, which prints the counts and calls ImportDocument::Write when the job should be
 * saved.
 */
#include "cli/import_options.h"

#include <cstdio>

#include "cli/command.h"
#include "cli/list_document.h"
#include "core/import/import_texts.h"
#include "core/text/codec.h"

namespace kestrel::cli {
namespace {

// Accepts one optional leading '-' and then 1 to 6 digits, so the magnitude stays below 1000000.
// "-" alone, "+1" and " 1" are refused; "-1" gives -1.
std::optional<int> ParseInt(std::string_view text) {
    bool negative = false;
    if (text.starts_with('-')) {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 6) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// Only spaces are trimmed, not tabs.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// For letters, one character is case-folded by clearing bit 0x20, so "b" and "B" both give 1. For
// numbers, 1 to kImportColumns is made 0-based, so "4" gives 3.
std::optional<int> ColumnIndex(std::string_view name, ColumnNames names) {
    if (names == ColumnNames::kLetters) {
        if (name.size() != 1) return std::nullopt;
        const char c = static_cast<char>(name[0] & ~0x20);
        if (c < 'A' || c >= 'A' + kImportColumns) return std::nullopt;
        return c - 'A';
    }
    const std::optional<int> n = ParseInt(name);
    if (!n || *n < 1 || *n > kImportColumns) return std::nullopt;
    return *n - 1;
}

}  // namespace

// Items are comma-separated COLUMN=FIELD pairs with spaces trimmed, and empty items, as in
// "1=a,,2=b", are skipped. A column named twice keeps its last field. Columns never named keep
// their ImportChoices{} value. Field captions are converted to Shift_JIS before lookup.
std::optional<ImportChoices> ParseImportColumns(std::string_view text, ColumnNames names,
                                                std::string& error) {
    ImportChoices choices{};
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = Trim(text.substr(0, comma));
        // When no comma is left, the rest of the text was this item, so text becomes empty and the
        // loop ends after it.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (item.empty()) continue;
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            error = "--columns: '" + std::string(item) + "' is not COLUMN=FIELD";
            return std::nullopt;
        }
        const std::optional<int> column = ColumnIndex(Trim(item.substr(0, equals)), names);
        const std::optional<std::int32_t> field =
            ImportFieldOfCaption(Utf8ToSjis(Trim(item.substr(equals + 1))));
        // The column is checked before the field, so an item wrong in both reports the column.
        if (!column) {
            error = "--columns: no column '" + std::string(item.substr(0, equals)) + "' (" +
                    (names == ColumnNames::kLetters ? "A-P" : "1-16") + ")";
            return std::nullopt;
        }
        if (!field) {
            error = "--columns: no field named '" + std::string(item.substr(equals + 1)) + "'";
            return std::nullopt;
        }
        choices[static_cast<std::size_t>(*column)] = *field;
    }
    return choices;
}

// Returns false only when arg is none of these options, so the caller can try its own. True with
// error set means the value is missing or bad. i is moved past the value whenever one follows.
bool ImportSettingOptions::Take(std::span<char* const> args, std::size_t& i, std::string& error) {
    const std::string_view arg = args[i];
    struct Number {
        std::string_view name;
        std::int32_t* target;
        int low, high;
    };
    // Each entry binds an option name to the setting it writes and its allowed range; for example,
    // --link-kind 8 is outside -1..7 and sets the error.
    const Number numbers[] = {
        {"--which-hail", &settings.WhichHail, -1, 2},
        {"--top-sub", &settings.TopSub, -1, 2},
        {"--link-kind", &settings.LinkKind, -1, 7},
        {"--insert-box1", &settings.InsertBoxRows[0], 0, 999},
        {"--insert-box2", &settings.InsertBoxRows[1], 0, 999},
        {"--insert-box3", &settings.InsertBoxRows[2], 0, 999},
        {"--insert-box4", &settings.InsertBoxRows[3], 0, 999},
    };
    const bool isThankMail = arg == "--thank-mail";
    const Number* number = nullptr;
    for (const Number& n : numbers)
        if (arg == n.name) number = &n;
    if (!isThankMail && !number) return false;
    if (i + 1 >= args.size()) {
        error = std::string(arg) + " needs a value";
        return true;
    }
    const std::string_view value = args[++i];
    if (isThankMail) {
        if (value == "on" || value == "off")
            settings.ThankMail = value == "on";
        else
            error = "--thank-mail takes on or off";
        return true;
    }
    const std::optional<int> n = ParseInt(value);
    if (!n || *n < number->low || *n > number->high)
        error = std::string(arg) + " takes a number from " + std::to_string(number->low) + " to " +
                std::to_string(number->high);
    else
        *number->target = *n;
    return true;
}

// Each of the four insert-box rows must be below the list's row count; with 3 rows, row 3 is
// refused and the message names rows 0 to 2.
bool ImportSettingOptions::CheckRows(const InsertBoxList& boxes, std::string& error) const {
    for (std::size_t k = 0; k < 4; ++k) {
        if (settings.InsertBoxRows[k] >= boxes.RowCount()) {
            error = "--insert-box" + std::to_string(k + 1) +
                    ": the list has insert-box rows 0 to " + std::to_string(boxes.RowCount() - 1);
            return false;
        }
    }
    return true;
}

bool ImportDocument::Read(const std::string& path) {
    if (!OpenListDocument(m_list, path)) return false;
    return true;
}

bool ImportDocument::Writable() const {
    return CheckListDocumentWritable(m_list);
}

int ImportDocument::Write() {
    // The tool has no keyring: passwords the file itself holds would be lost
    // by writing it (the writer never puts them into the file).
    const DocumentSettings& settings = m_list.Settings();
    if (!settings.BBSPassword.empty() || !settings.WebMailPassword.empty()) {
        std::fprintf(stderr,
                     "kestrel-cli: %s keeps login passwords inside the file; not saved so that "
                     "they are not lost (save it once in Kestrel first)\n",
                     m_list.Path().c_str());
        return kExitUsage;
    }
    // A successful save gives kExitOk, a failed one kExitWriteFailed; the password refusal above
    // gives kExitUsage instead.
    return SaveListDocument(m_list) ? kExitOk : kExitWriteFailed;
}

// Line breaks are removed, so each message prints as one stderr line.
void PrintImportMessage(std::string_view utf8) {
    std::string line(utf8);
    std::erase(line, '\n');
    std::fprintf(stderr, "kestrel-cli: %s\n", line.c_str());
}

// Appends the file path and, when one is given, the reason in parentheses.
void PrintImportMessage(std::string_view utf8, const std::filesystem::path& file,
                        const std::string& reason) {
    std::string line(utf8);
    line += " " + file.string();
    if (!reason.empty()) line += " (" + reason + ")";
    PrintImportMessage(line);
}

// Returns true after printing the message when the choices overlap or choose nothing; false lets
// the import go on.
bool RefuseImportChoices(const ImportChoices& choices) {
    switch (CheckImportChoices(choices)) {
        case ImportChoiceCheck::kOverlap:
            PrintImportMessage(import_texts::kOverlap);
            return true;
        case ImportChoiceCheck::kNoChoice:
            PrintImportMessage(import_texts::kNoChoice);
            return true;
        case ImportChoiceCheck::kOk:
            break;
    }
    return false;
}

// A failed import prints its message and returns kExitFailed without saving. Otherwise the counts
// go to stdout and are flushed before any save message on stderr.
int FinishImport(const ImportJob& job, ImportDocument& document, std::string_view failedMessage,
                 const std::string& reason) {
    const ImportOutcome& outcome = job.Outcome();
    if (outcome.result == ImportResult::kFailed) {
        std::string line(failedMessage);
        if (!reason.empty()) line += " (" + reason + ")";
        PrintImportMessage(line);
        return kExitFailed;
    }
    std::printf("new partners: %d\ncompleted partners: %d\n", outcome.counts.added,
                outcome.counts.completed);
    // A full list still saves the partners imported so far; only this note is added.
    if (outcome.result == ImportResult::kFull)
        std::printf("stopped: the list is full (%d partners)\n", VadodedizDataSource::kMaxRecords);
    std::fflush(stdout);
    // Changed is read before saving, for the message below.
    const bool changed = job.Changed();
    // A job that should not be saved counts as saved (kExitOk).
    const int saved = job.ShouldSave() ? document.Write() : kExitOk;
    if (outcome.result != ImportResult::kEntryIdsExhausted) return saved;

    // The rows before the stop are saved; the next one would have repeated an
    // entry ID already given out.
    PrintImportMessage(import_texts::kEntryIdsExhausted);
    const EntryIdIssuer counter = document.List().EntryIds();
    std::fprintf(stderr,
                 "kestrel-cli: stopped: the entry IDs of %d digits are used up (the largest number "
                 "is %lld); %d new and %d completed partners %s, the rows after them were not "
                 "imported\n",
                 counter.Digits(), static_cast<long long>(counter.LargestNumber()),
                 outcome.counts.added, outcome.counts.completed,
                 !changed           ? "(nothing to save)"
                 : saved == kExitOk ? "saved"
                                    : "not saved");
    // Running out of entry IDs ends with kExitFailed even when the partial result was saved; a
    // failed save returns its own code instead.
    return saved == kExitOk ? kExitFailed : saved;
}

}  // namespace kestrel::cli
