/*
 * Runs the import-html command in one of three modes chosen on the command line: list the page's
 * link blocks, show the alignment grid of one block, or import that grid's rows. Parse fills
 * HtmlArgs and refuses conflicting modes. RunImportHtml then reads the document, loads the page,
 * lists its blocks with the chosen charset and the document's own site URL, and stops after the
 * step the mode asks for. Only the import mode needs a writable document, and it saves through
 * FinishImport.
 */
#include "cli/import_html_command.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/import_options.h"
#include "core/import/html_link_import.h"
#include "core/import/import_texts.h"
#include "core/text/codec.h"

namespace kestrel::cli {
namespace {

constexpr const char* kUsage =
    "Usage: kestrel-cli import-html LIST.vaz PAGE.html --list-blocks\n"
    "                   [--charset auto|sjis|euc-jp|utf-8] [--no-separate]\n"
    "       kestrel-cli import-html LIST.vaz PAGE.html [--block N] [--cut a|p|table|td|tr]\n"
    "                   [--charset ...] [--no-separate] --arrange\n"
    "       kestrel-cli import-html LIST.vaz PAGE.html [--block N] [--cut ...] [--charset ...]\n"
    "                   [--no-separate] --columns \"A=トップURL,B=サイト名,...\"\n"
    "                   [--thank-mail on|off] [--which-hail N] [--top-sub N] [--link-kind N]\n"
    "                   [--insert-box1 ROW] ... [--insert-box4 ROW]\n";

// kNone means no mode option has been seen, which Parse reports as a bare usage error.
enum class Mode { kNone, kListBlocks, kArrange, kImport };

struct HtmlArgs {
    std::string list;
    std::string page;
    Mode mode = Mode::kNone;
    int charset = kHtmlCharsetAuto;
    bool separate = true;
    // block is 1-based as the user types it; RunImportHtml subtracts 1 before arranging.
    int block = 1;
    HtmlCutTag cut = HtmlCutTag::kA;
    std::optional<ImportChoices> choices;
    ImportSettingOptions options;
};

int UsageError(const std::string& error) {
    if (!error.empty()) std::fprintf(stderr, "kestrel-cli: %s\n", error.c_str());
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

std::optional<int> CharsetOf(std::string_view name) {
    if (name == "auto") return kHtmlCharsetAuto;
    if (name == "sjis") return kHtmlCharsetShiftJis;
    if (name == "euc-jp") return kHtmlCharsetEucJp;
    if (name == "utf-8") return kHtmlCharsetUtf8;
    return std::nullopt;
}

std::optional<HtmlCutTag> CutOf(std::string_view name) {
    if (name == "a") return HtmlCutTag::kA;
    if (name == "p") return HtmlCutTag::kP;
    if (name == "table") return HtmlCutTag::kTable;
    if (name == "td") return HtmlCutTag::kTd;
    if (name == "tr") return HtmlCutTag::kTr;
    return std::nullopt;
}

// At most six digits keeps the value below 1000000, so int cannot overflow, and 0 is refused. "12"
// and "012" both give 12; "1a" is refused.
std::optional<int> ParseBlock(std::string_view text) {
    if (text.empty() || text.size() > 6) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value >= 1 ? std::optional<int>(value) : std::nullopt;
}

// Sets the mode once; a second, different one is an error.
bool SetMode(HtmlArgs& a, Mode mode) {
    // Repeating the same mode, such as --arrange twice, is allowed.
    if (a.mode != Mode::kNone && a.mode != mode) return false;
    a.mode = mode;
    return true;
}

// Parses args into a; an error text (empty for a bare usage error) on failure.
std::optional<std::string> Parse(std::span<char* const> args, HtmlArgs& a) {
    std::string error;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        // The shared setting options are tried first and are accepted in every mode.
        if (a.options.Take(args, i, error)) {
            if (!error.empty()) return error;
        } else if (arg == "--list-blocks" || arg == "--arrange") {
            // --list-blocks and --arrange share this branch, and --columns sets kImport below, so
            // any two different modes conflict.
            if (!SetMode(a, arg == "--arrange" ? Mode::kArrange : Mode::kListBlocks))
                return "choose one of --list-blocks, --arrange and --columns";
        } else if (arg == "--no-separate") {
            a.separate = false;
        } else if (arg == "--charset" && hasValue) {
            const auto charset = CharsetOf(args[++i]);
            if (!charset) return "--charset takes auto, sjis, euc-jp or utf-8";
            a.charset = *charset;
        } else if (arg == "--cut" && hasValue) {
            const auto cut = CutOf(args[++i]);
            if (!cut) return "--cut takes a, p, table, td or tr";
            a.cut = *cut;
        } else if (arg == "--block" && hasValue) {
            const auto block = ParseBlock(args[++i]);
            if (!block) return "--block takes a block number from 1";
            a.block = *block;
        } else if (arg == "--columns" && hasValue) {
            if (!SetMode(a, Mode::kImport))
                return "choose one of --list-blocks, --arrange and --columns";
            // In this command columns are named by letters, A upward.
            a.choices = ParseImportColumns(args[++i], ColumnNames::kLetters, error);
            if (!a.choices) return error;
        } else if (arg.starts_with("-")) {
            return "unknown option " + std::string(arg);
        } else if (a.list.empty()) {
            a.list = arg;
        } else if (a.page.empty()) {
            a.page = arg;
        } else {
            return "too many arguments";
        }
    }
    // An empty string (not nullopt) means a usage error with no message; nullopt means success.
    // --block, --cut and --charset are parsed whatever the mode.
    if (a.list.empty() || a.page.empty() || a.mode == Mode::kNone) return std::string();
    return std::nullopt;
}

// The message of a failed block listing, as the window shows it.
const char* BlockListMessage(HtmlBlockListResult result) {
    switch (result) {
        case HtmlBlockListResult::kNoCharset:
            return import_texts::kNoCharset;
        case HtmlBlockListResult::kAnalyzeFailed:
        // A missing page gets the same message as a failed analysis.
        case HtmlBlockListResult::kNoPage:
            return import_texts::kAnalyzeFailed;
        case HtmlBlockListResult::kInconsistent:
            return import_texts::kBlocksFailed;
        case HtmlBlockListResult::kOk:
            break;
    }
    // kOk yields an empty text; the caller asks for a message only after a failure.
    return "";
}

// One line per block: its 1-based number, which is what --block expects, then its URL and label in
// UTF-8.
void PrintBlocks(const std::vector<HtmlBlock>& blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i)
        std::printf("%zu\t%s\t%s\n", i + 1, SjisToUtf8(blocks[i].url).c_str(),
                    SjisToUtf8(blocks[i].Label()).c_str());
}

// Prints each grid row as tab-separated UTF-8 cells, with no escaping.
void PrintGrid(const AlignmentGrid& grid) {
    for (const AlignmentGrid::Row& row : grid.Rows()) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) line += '\t';
            line += SjisToUtf8(row[c]);
        }
        std::printf("%s\n", line.c_str());
    }
}

}  // namespace

int RunImportHtml(std::span<char* const> args) {
    HtmlArgs a;
    // Any returned text, even an empty one, is a usage error.
    if (const auto error = Parse(args, a)) return UsageError(*error);

    ImportDocument document;
    if (!document.Read(a.list)) return kExitUsage;
    // Listing and arranging only read, so only the import mode requires a writable document.
    if (a.mode == Mode::kImport && !document.Writable()) return kExitWriteFailed;
    std::string error;
    // The insert-box rows are checked in every mode, even in modes where nothing is imported.
    if (!a.options.CheckRows(document.InsertBoxes(), error)) return UsageError(error);

    HtmlLinkImport import;
    std::string reason;
    switch (import.LoadFile(a.page, &reason)) {
        case HtmlLoadResult::kNotHtml:
            PrintImportMessage(import_texts::kOnlyHtml);
            return kExitFailed;
        case HtmlLoadResult::kUnreadable:
            PrintImportMessage(import_texts::kCannotOpen, a.page, reason);
            return kExitFailed;
        case HtmlLoadResult::kOk:
            break;
    }
    // Blocks are listed in every mode, since --arrange and --columns pick one of them by number.
    const HtmlBlockListResult listed =
        import.ListBlocks(a.charset, a.separate, document.Site().SiteUrl);
    if (listed != HtmlBlockListResult::kOk) {
        PrintImportMessage(BlockListMessage(listed));
        return kExitFailed;
    }
    if (a.mode == Mode::kListBlocks) {
        PrintBlocks(import.Blocks());
        return kExitOk;
    }
    // ParseBlock already made block at least 1, so only the upper bound is checked here; with 3
    // blocks, --block 4 is refused and --block 3 becomes index 2.
    if (a.block > static_cast<int>(import.Blocks().size())) {
        std::fprintf(stderr, "kestrel-cli: the page has %zu blocks\n", import.Blocks().size());
        return kExitFailed;
    }
    // Arrange gets the same separate flag that was used to list the blocks.
    if (!import.Arrange(a.block - 1, a.cut, a.separate)) {
        PrintImportMessage(import_texts::kBlocksFailed);
        return kExitFailed;
    }
    if (a.mode == Mode::kArrange) {
        PrintGrid(import.Grid());
        return kExitOk;
    }

    // choices is set here, because kImport is reached only through --columns.
    if (RefuseImportChoices(*a.choices)) return kExitFailed;
    if (import.Grid().RowCount() == 0) {
        PrintImportMessage(import_texts::kNoRows);
        return kExitFailed;
    }
    ImportJob job = document.Job();
    job.ImportRows(import.Grid().ImportRows(), *a.choices, a.options.settings);
    // No reason text is passed here, unlike the CSV import.
    return FinishImport(job, document, import_texts::kHtmlFailed);
}

}  // namespace kestrel::cli
