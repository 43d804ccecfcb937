/*
 * Runs the export command. It parses the document path, the required --style and the optional
 * --basic-settings and --out options. It loads custom styles from the basic-settings file when one
 * is given and looks the style up by its Shift_JIS name. It then reads the list document's store,
 * settings, insert boxes and user site, orders every partner as the main list's full display does,
 * and generates the export code for the whole range. That text goes to stdout or is written
 * atomically to the --out file. Within RunExport, only a failed file write returns
 * kExitWriteFailed; the other failures return kExitUsage.
 */
#include "cli/export_command.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "core/document/basic_settings_file.h"
#include "core/document/vadodediz_document.h"
#include "core/export/export_code.h"
#include "core/list/display_order.h"
#include "core/text/codec.h"
#include "core/util/atomic_file.h"

namespace kestrel::cli {
namespace {

constexpr const char* kUsage =
    "Usage: kestrel-cli export LIST.vaz --style NAME [--basic-settings FILE.pcn] [--out FILE]\n";

struct ExportArgs {
    std::string path;
    std::optional<std::string> style;
    std::string basicSettings;
    std::string out;
};

// "--name VALUE" or "--name=VALUE"; false when arg is not the option.
bool TakeOption(std::span<char* const> args, std::size_t& i, std::string_view name,
                std::optional<std::string>& value, bool& bad) {
    // Returns true whenever arg is this option, even when its value is missing; bad then tells the
    // caller to give up. Example: with args {"--style"} and i = 0, i + 1 = 1 is not below size 1,
    // so bad is set.
    const std::string_view arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) {
            bad = true;
            return true;
        }
        // Advances i past the value, so the caller's loop does not read it again as a path.
        value = args[++i];
        return true;
    }
    // The size test keeps a bare "--style" out of this branch and keeps arg[name.size()] in range;
    // "--styles=x" is refused because the character after the name is 's', not '='.
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        value = std::string(arg.substr(name.size() + 1));
        return true;
    }
    return false;
}

// A later occurrence of an option overwrites an earlier one; any word that is not one of the three
// options goes to TakeDocumentPath, and if that refuses it the whole parse fails.
std::optional<ExportArgs> ParseArgs(std::span<char* const> args) {
    ExportArgs out;
    std::optional<std::string> basic;
    std::optional<std::string> file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool bad = false;
        if (TakeOption(args, i, "--style", out.style, bad) ||
            TakeOption(args, i, "--basic-settings", basic, bad) ||
            TakeOption(args, i, "--out", file, bad)) {
            if (bad) return std::nullopt;
            continue;
        }
        const std::string_view arg = args[i];
        if (!TakeDocumentPath(arg, out.path)) return std::nullopt;
    }
    // The path and --style are required; --basic-settings and --out stay empty strings when
    // absent, and RunExport reads an empty string as "not given".
    if (out.path.empty() || !out.style) return std::nullopt;
    if (basic) out.basicSettings = *basic;
    if (file) out.out = *file;
    return out;
}

// Maps each BasicSettingsResult to the English text printed after "cannot read"; the return after
// the switch covers values outside the listed enumerators.
std::string_view BasicSettingsResultText(BasicSettingsResult result) {
    switch (result) {
        case BasicSettingsResult::kOk:
            return "ok";
        case BasicSettingsResult::kCannotOpen:
            return "the file cannot be opened";
        case BasicSettingsResult::kBadSignature:
            return "not a basic-settings file";
        case BasicSettingsResult::kBadVersion:
            return "unsupported version";
        case BasicSettingsResult::kDamaged:
            return "the file is damaged";
        case BasicSettingsResult::kWriteFailed:
            return "write failed";
    }
    return "unknown error";
}

// Reads the custom styles of the file at path into basic; false (after the
// message) when that failed.
bool LoadBasicSettings(const std::string& path, BasicSettings& basic) {
    std::string reason;
    const BasicSettingsResult result = ReadBasicSettingsFile(path, basic, &reason);
    if (result == BasicSettingsResult::kOk) return true;
    std::string text(BasicSettingsResultText(result));
    if (!reason.empty()) text += " (" + reason + ")";
    std::fprintf(stderr, "kestrel-cli: cannot read %s: %s\n", path.c_str(), text.c_str());
    return false;
}

}  // namespace

int RunExport(std::span<char* const> args) {
    const std::optional<ExportArgs> parsed = ParseArgs(args);
    if (!parsed) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }

    // Without --basic-settings, basic stays default-constructed, and the style list is built from
    // its CustomStyles as they are.
    BasicSettings basic;
    if (!parsed->basicSettings.empty() && !LoadBasicSettings(parsed->basicSettings, basic))
        return kExitUsage;
    const ExportStyleList styles(basic.CustomStyles);
    // The style name arrives in UTF-8 but is matched in Shift_JIS; Find gives a negative index
    // when no style has that name.
    const int style = styles.Find(Utf8ToSjis(*parsed->style));
    if (style < 0) {
        std::fprintf(stderr, "kestrel-cli: no export style named \"%s\"\n", parsed->style->c_str());
        return kExitUsage;
    }

    VadodedizDataSource store;
    DocumentSettings settings;
    InsertBoxList boxes;
    UserSite site;
    const VadodedizDocumentParts parts{store, settings, boxes, site};
    std::string reason;
    const DocumentResult read = ReadVadodedizDocument(parsed->path, parts, nullptr, &reason);
    if (read != DocumentResult::kOk) {
        std::string text(DocumentResultText(read));
        if (!reason.empty()) text += " (" + reason + ")";
        // The message names the path VadodedizDocumentPath derives from the argument, which is the
        // file that was actually read.
        std::fprintf(stderr, "kestrel-cli: cannot read %s: %s\n",
                     VadodedizDocumentPath(parsed->path).c_str(), text.c_str());
        return kExitUsage;
    }

    // The main list's "全て" display: every record, sorted by entry ID.
    DisplayOrder order;
    DisplayPartners(store, order, std::nullopt);
    const std::string text = ExportFileText(
        GenerateExportCode(store, order, boxes, ExportRange::kWhole, styles.At(style)));

    if (parsed->out.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return kExitOk;  // main() tells whether standard output took it all
    }
    // A device or a FIFO (/dev/null, /dev/stdout) is written into, never
    // replaced by a regular file.
    const FileWriteOutcome written =
        WriteFileAtomically(parsed->out, text, SpecialFiles::kWriteInto);
    // written.File names the file the failure concerns, and that name is printed instead of the
    // --out argument.
    if (!written.Ok) {
        std::fprintf(stderr, "kestrel-cli: cannot write %s: %s\n", written.File.c_str(),
                     written.Reason.c_str());
        return kExitWriteFailed;
    }
    return kExitOk;
}

}  // namespace kestrel::cli
