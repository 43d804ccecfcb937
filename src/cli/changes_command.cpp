/*
 * Implements the changes command of the command-line tool: it parses a document path, an optional
 * run number and an output format, opens the list document, reads one run's changes from the
 * document's check history and prints them in UTF-8 as a tab-separated table or as a JSON object.
 * Bad arguments print the usage and return kExitUsage. A failed history read or a run the history
 * lacks is reported on standard error and returns kExitFailed.
 */
#include "cli/changes_command.h"

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/list_document.h"
#include "core/document/vadodediz_document.h"
#include "core/document/vadodediz_list.h"
#include "core/history/history_texts.h"
#include "core/history/run_changes.h"
#include "core/text/codec.h"

namespace kestrel::cli {
namespace {

constexpr const char* kUsage =
    "Usage: kestrel-cli changes LIST.vaz [--run N] [--format tsv|json]\n";

struct ChangesArgs {
    std::string path;
    // Left empty when no --run is given; ReadRunChanges receives it as it is.
    std::optional<std::int64_t> run;
    bool json = false;
};

// Any argument that is not a recognised option goes to TakeDocumentPath. That includes --run or
// --format given last without a value, and a refusal there makes the whole line a usage error.
std::optional<ChangesArgs> ParseArgs(std::span<char* const> args) {
    ChangesArgs out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--format" && hasValue) {
            const std::string_view format = args[++i];
            if (format != "tsv" && format != "json") return std::nullopt;
            out.json = format == "json";
        } else if (arg == "--run" && hasValue) {
            const std::string_view n = args[++i];
            // At most 18 digits keeps the value below the 64-bit range, so stoll cannot throw:
            // 999999999999999999 still fits.
            if (n.empty() || n.size() > 18 || n.find_first_not_of("0123456789") != n.npos)
                return std::nullopt;
            out.run = std::stoll(std::string(n));
        } else if (!TakeDocumentPath(arg, out.path)) {
            return std::nullopt;
        }
    }
    // A command line without a document path is a usage error even when every option was valid.
    if (out.path.empty()) return std::nullopt;
    return out;
}

// A TSV field in UTF-8: tabs and line breaks would split the row.
std::string Field(std::string_view sjis) {
    std::string s = SjisToUtf8(sjis);
    for (char& c : s) {
        // The bytes are replaced after conversion to UTF-8. Tab, LF and CR never occur inside a
        // multi-byte UTF-8 sequence, so no character is split.
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return s;
}

void Print(const RunChangeList& changes, bool json) {
    if (json) {
        // JSON strings are converted without Field's replacements, since the JSON output escapes
        // control characters itself.
        nlohmann::json out = {{"run", changes.runId}, {"changes", nlohmann::json::array()}};
        for (const RunChangeRow& r : changes.rows) {
            out["changes"].push_back({{"entry_id", SjisToUtf8(r.entryId)},
                                      {"site_name", SjisToUtf8(r.siteName)},
                                      {"change", std::string(ChangeKindName(r.kind))},
                                      {"before", SjisToUtf8(r.before)},
                                      {"after", SjisToUtf8(r.after)}});
        }
        std::cout << out.dump(2) << '\n';
        return;
    }
    std::cout << "entry_id\tsite_name\tchange\tbefore\tafter\n";
    for (const RunChangeRow& r : changes.rows) {
        std::cout << Field(r.entryId) << '\t' << Field(r.siteName) << '\t' << ChangeKindName(r.kind)
                  << '\t' << Field(r.before) << '\t' << Field(r.after) << '\n';
    }
}

}  // namespace

int RunChanges(std::span<char* const> args) {
    const std::optional<ChangesArgs> parsed = ParseArgs(args);
    if (!parsed) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    VadodedizList list;
    // A document that cannot be opened ends with the usage code, before the history is read.
    if (!OpenListDocument(list, parsed->path)) return kExitUsage;
    const std::filesystem::path document = VadodedizDocumentPath(parsed->path);
    const RunChangeList changes = ReadRunChanges(document, parsed->run);
    if (changes.result != HistoryOpenResult::kOk) {
        std::string message = SjisToUtf8(HistoryReadNotice(changes.result));
        // The SQLite error text is appended in parentheses only when the read supplied one.
        if (!changes.error.empty()) message += " (SQLite: " + changes.error + ")";
        std::fprintf(stderr, "kestrel-cli: %s: %s\n", CheckHistoryPath(document).c_str(),
                     message.c_str());
        return kExitFailed;
    }
    if (changes.runMissing) {
        std::fprintf(stderr, "kestrel-cli: %s: no run %lld in the check history\n",
                     CheckHistoryPath(document).c_str(), static_cast<long long>(changes.runId));
        return kExitFailed;
    }
    Print(changes, parsed->json);
    std::cout.flush();
    return kExitOk;
}

}  // namespace kestrel::cli
