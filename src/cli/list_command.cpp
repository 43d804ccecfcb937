/*
 * Implements the list command. ParseArgs turns the arguments into one document path, an output
 * format and (name, value) criteria pairs. RunList then opens the document with an in-memory
 * credential store and applies each criterion to one search condition. It fills the display order,
 * with every partner when there are no criteria and with only the matches otherwise, and writes
 * the shown rows to standard output. Bad arguments, an unreadable document and a bad criterion all
 * end with kExitUsage before anything is written.
 */
#include "cli/list_command.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/list_document.h"
#include "core/document/vadodediz_list.h"
#include "core/search/condition_search.h"
#include "core/search/row_table.h"
#include "core/search/search_options.h"

namespace kestrel::cli {
namespace {

constexpr const char* kUsage =
    "Usage: kestrel-cli list LIST.vaz [criteria] [--format tsv|csv|json]\n"
    "Criteria (UTF-8 texts; ranges LOW or LOW..HIGH; lists by item index):\n"
    "  --site-name --catch-copy --master-name --site-url --link-url --mail-address\n"
    "  --contact-form --banner-url --summary --note TEXT\n"
    "  --entry-id --entry-date --hail-date --complete-date LOW[..HIGH]\n"
    "  --link-state N (0 新規 1 申請中 2 掲載 3 非掲載 4 不明)\n"
    "  --link-kind N (0 テキスト 1 バナー 2 DLバナー 3 両方 4-7 IF-)\n"
    "  --top-sub N (0 トップページ 1 サブページ 2 両方)  --check-enable N (0 点検しない 1 "
    "点検する)\n"
    "  --thank-mail N (0 未返信 1 返信済み)  --which-hail N (0 なし 1 自分から 2 相手から)\n"
    "  --insert-box ROW (row of the insert-box list, 0 なし)\n";

// path and the string_views in criteria point into argv and are not copied, so they stay valid
// only while args does. Criteria keep the order given, and a repeated name is kept once per
// occurrence.
struct ListArgs {
    const char* path = nullptr;
    TableFormat format = TableFormat::kTsv;
    std::vector<std::pair<std::string_view, std::string_view>> criteria;
};

// nullopt after printing why the arguments cannot be used.
std::optional<ListArgs> ParseArgs(std::span<char* const> args) {
    ListArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Any argument without a leading "--" is the document path, and a second one stops with
        // the usage. An option's value is consumed by ++i below, so in "--note x LIST.vaz" the "x"
        // never counts as a path.
        if (!arg.starts_with("--")) {
            if (parsed.path) {
                std::fputs(kUsage, stderr);
                return std::nullopt;
            }
            parsed.path = args[i];
            continue;
        }
        std::string_view name = arg.substr(2);
        std::string_view value;
        bool hasValue = false;
        // The value is either after '=' in the same argument ("--note=abc" gives name "note",
        // value "abc") or the next argument, which is taken even if it starts with "--". "--note="
        // counts as having an empty value.
        if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        } else if (i + 1 < args.size()) {
            value = args[++i];
            hasValue = true;
        }
        // The name is checked before the value, so an unknown option given last reports "unknown
        // option", not "needs a value".
        if (name != "format" && !IsSearchOptionName(name)) {
            std::fprintf(stderr, "kestrel-cli: unknown option --%.*s\n%s",
                         static_cast<int>(name.size()), name.data(), kUsage);
            return std::nullopt;
        }
        if (!hasValue) {
            std::fprintf(stderr, "kestrel-cli: --%.*s needs a value\n",
                         static_cast<int>(name.size()), name.data());
            return std::nullopt;
        }
        // A later --format overrides an earlier one; format never goes into the criteria.
        if (name == "format") {
            const std::optional<TableFormat> format = TableFormatNamed(value);
            if (!format) {
                std::fprintf(stderr, "kestrel-cli: --format \"%.*s\": use tsv, csv or json\n",
                             static_cast<int>(value.size()), value.data());
                return std::nullopt;
            }
            parsed.format = *format;
        } else {
            parsed.criteria.emplace_back(name, value);
        }
    }
    if (!parsed.path) {
        std::fputs(kUsage, stderr);
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

int RunList(std::span<char* const> args) {
    // --help is recognized here only as the sole argument; anywhere else it goes through ParseArgs
    // like any other option.
    if (args.size() == 1 && std::string_view(args[0]) == "--help") {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    const std::optional<ListArgs> parsed = ParseArgs(args);
    if (!parsed) return kExitUsage;

    // No keyring: the command never uses the passwords.
    MemoryCredentialStore credentials;
    // The list keeps a pointer to credentials, which is declared first and so is destroyed after
    // the list.
    auto list = std::make_unique<VadodedizList>(&credentials);
    if (!OpenListDocument(*list, parsed->path)) return kExitUsage;

    VadodedizSearchCondition condition;
    for (const auto& [name, value] : parsed->criteria) {
        // The insert-box list is passed so that a criterion such as --insert-box ROW can be
        // checked against this document's rows. The first error stops the command before any row
        // is shown.
        const std::string error = ApplySearchOption(name, value, list->InsertBoxes(), condition);
        if (!error.empty()) {
            std::fprintf(stderr, "kestrel-cli: %s\n", error.c_str());
            return kExitUsage;
        }
    }

    DisplayOrder& order = list->Order();
    // Without criteria every partner is displayed. With criteria the grid view is cleared first,
    // so the order holds only the rows FillConditionMatches adds.
    if (parsed->criteria.empty()) {
        DisplayPartners(list->Store(), order, std::nullopt);
    } else {
        ClearGridView(order);
        FillConditionMatches(list->Store(), order, condition);
    }
    WriteShownRows(
        list->Store(), order, list->InsertBoxes(), parsed->format,
        [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); });
    return kExitOk;  // main() tells whether standard output took it all
}

}  // namespace kestrel::cli
