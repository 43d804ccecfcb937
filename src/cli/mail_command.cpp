/*
 * Implements the mail command. After parsing, it reads the document's parts directly, with no
 * credential store, and never writes the document back. It refuses incomplete mail settings or a
 * faulty sender address. It then builds either the test mail or a fixed document filled for one
 * partner, taken from the basic-settings file. The message is serialized with the current time and
 * either printed (--dry-run) or sent by SMTP. A failure after the document has been read gives
 * kExitFailed; argument and read errors give kExitUsage.
 */
#include "cli/mail_command.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "core/contact/partner_mail.h"
#include "core/document/basic_settings_file.h"
#include "core/document/vadodediz_document.h"
#include "core/net/mail_address.h"
#include "core/text/codec.h"

namespace kestrel::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: kestrel-cli mail LIST.vaz --entry-id ID --document TITLE "
    "[--basic-settings FILE.pcn] [--dry-run]\n"
    "       kestrel-cli mail LIST.vaz --test [--dry-run]\n";

struct MailArgs {
    std::string path;
    std::string entryId;  // UTF-8 as given
    std::string title;    // UTF-8 as given
    std::string basicSettings;
    bool test = false;
    bool dryRun = false;
};

std::optional<MailArgs> ParseArgs(std::span<char* const> args) {
    MailArgs out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // An option that needs a value but comes last does not match here and falls through to
        // TakeDocumentPath like any other argument.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--dry-run") {
            out.dryRun = true;
        } else if (arg == "--test") {
            out.test = true;
        } else if (arg == "--entry-id" && hasValue) {
            out.entryId = args[++i];
        } else if (arg == "--document" && hasValue) {
            out.title = args[++i];
        } else if (arg == "--basic-settings" && hasValue) {
            out.basicSettings = args[++i];
        } else if (!TakeDocumentPath(arg, out.path)) {
            return std::nullopt;
        }
    }
    // A path is required. Without --test both --entry-id and --document are required, and with
    // --test neither is allowed. An empty value such as --entry-id "" counts as absent.
    if (out.path.empty()) return std::nullopt;
    if (!out.test && (out.entryId.empty() || out.title.empty())) return std::nullopt;
    if (out.test && (!out.entryId.empty() || !out.title.empty())) return std::nullopt;
    return out;
}

// The program's data folder: where the windowed program keeps its INI file
// and the basic-settings file. Empty when neither XDG_CONFIG_HOME nor HOME
// names a folder (an absolute path): the working folder is no stand-in.
fs::path DataFolder() {
    // Only absolute values are used. For example, XDG_CONFIG_HOME=/home/u/.cfg gives
    // /home/u/.cfg/Kestrel. A relative or empty value is skipped and HOME is tried: HOME=/home/u
    // gives /home/u/.config/Kestrel.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return fs::path(config) / "Kestrel";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return fs::path(home) / ".config" / "Kestrel";
    return {};
}

int Fail(const std::string& reason) {
    std::fprintf(stderr, "kestrel-cli: %s\n", reason.c_str());
    return kExitFailed;
}

// The record index whose entry ID is id, or -1.
std::int32_t FindEntry(const VadodedizDataSource& store, std::string_view id) {
    // Linear scan comparing the stored text as it is, so the caller converts the ID to Shift_JIS
    // first. With duplicate IDs the first record wins.
    for (std::int32_t i = 0; i < store.RecordCount(); ++i) {
        if (store.TextAt(kSlotEntryId, i) == id) return i;
    }
    return -1;
}

const char* OutcomeText(SmtpResult result) {
    switch (result) {
        case SmtpResult::kSent:
            return "sent";
        case SmtpResult::kNoAddress:
            return "no recipient address";
        case SmtpResult::kSendFailed:
            return "the server did not accept the mail";
        case SmtpResult::kConnectFailed:
            return "cannot connect to the mail server";
    }
    // Reached only for a result value none of the cases names.
    return "failed";
}

}  // namespace

int RunMail(std::span<char* const> args) {
    const std::optional<MailArgs> parsed = ParseArgs(args);
    if (!parsed) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    const MailArgs& a = *parsed;

    VadodedizDataSource store;
    DocumentSettings settings;
    InsertBoxList boxes;
    UserSite site;
    const VadodedizDocumentParts parts{store, settings, boxes, site};
    std::string readReason;
    const DocumentResult read = ReadVadodedizDocument(a.path, parts, nullptr, &readReason);
    // A document that cannot be read gives kExitUsage, not kExitFailed, matching exit code 2 in
    // the program's usage.
    if (read != DocumentResult::kOk) {
        std::string text(DocumentResultText(read));
        if (!readReason.empty()) text += " (" + readReason + ")";
        std::fprintf(stderr, "kestrel-cli: cannot read %s: %s\n",
                     VadodedizDocumentPath(a.path).c_str(), text.c_str());
        return kExitUsage;
    }
    // The settings are checked before any partner lookup, so --test fails the same way as a
    // partner mail.
    if (!HasMailSettings(settings)) {
        return Fail("the mail settings (server, port, sender address) are incomplete");
    }
    // An address goes into the envelope and the header lines as it stands:
    // one that could end or extend them is refused before anything is built.
    if (const MailAddressFault fault = CheckMailAddress(settings.SmtpMailAddress);
        fault != MailAddressFault::kNone) {
        return Fail("the sender address of the mail settings " +
                    std::string(MailAddressFaultText(fault)) + "; nothing was sent");
    }

    MailMessage message;
    if (a.test) {
        message = TestMailMessage(settings.SmtpMailAddress);
    } else {
        // The entry ID arrives as UTF-8 and is converted to Shift_JIS to match the stored text;
        // the title is converted the same way below.
        const std::int32_t index = FindEntry(store, Utf8ToSjis(a.entryId));
        if (index < 0) return Fail("no partner has the entry ID " + a.entryId);

        // The data folder is looked up only when --basic-settings is absent, so a missing HOME
        // does not matter when a file is named.
        const fs::path dataFolder = a.basicSettings.empty() ? DataFolder() : fs::path();
        if (a.basicSettings.empty() && dataFolder.empty()) {
            return Fail(
                "no data folder: neither XDG_CONFIG_HOME nor HOME names a folder; name the "
                "basic-settings file with --basic-settings");
        }
        const fs::path basicPath = a.basicSettings.empty() ? dataFolder / kBasicSettingsFileName
                                                           : fs::path(a.basicSettings);
        BasicSettings basic;
        std::string reason;
        const BasicSettingsResult loaded = ReadBasicSettingsFile(basicPath, basic, &reason);
        // A damaged basic-settings file does not stop the command; only the other failures do.
        if (loaded != BasicSettingsResult::kOk && loaded != BasicSettingsResult::kDamaged) {
            return Fail("cannot read the fixed documents of " + basicPath.string() +
                        (reason.empty() ? std::string() : " (" + reason + ")"));
        }
        // FindFixedDocument gives a 0-based index, while FillForPartner is passed document + 1.
        // For example, a title found at index 2 is filled as document 3.
        const int document = FindFixedDocument(basic.FixedDocuments, Utf8ToSjis(a.title));
        if (document < 0) return Fail("no fixed document is titled " + a.title);

        const Partner partner = store.PartnerAt(index);
        const TagConverter converter(site, boxes);
        const FilledMessage filled =
            FillForPartner(basic.FixedDocuments, document + 1, settings, converter, partner);
        message = PartnerMailMessage(settings, site, partner, filled.Subject, filled.Body);
        // An empty recipient gets its own message before the address check, which would otherwise
        // report a fault for it.
        if (message.Recipient.empty())
            return Fail("the partner " + a.entryId + " has no mail address");
        if (const MailAddressFault fault = CheckMailAddress(message.Recipient);
            fault != MailAddressFault::kNone) {
            return Fail("the mail address of the partner " + a.entryId + " " +
                        std::string(MailAddressFaultText(fault)) + "; nothing was sent");
        }
    }

    // The wire text is built once, so --dry-run prints exactly the bytes that would be sent.
    const std::string wire = BuildMailMessage(message, std::time(nullptr));
    if (a.dryRun) {
        std::fwrite(wire.data(), 1, wire.size(), stdout);
        return kExitOk;  // main() tells whether standard output took it all
    }
    SmtpAccount account = MailAccountOf(settings);
    // A set KESTREL_SMTP_PASSWORD replaces the password MailAccountOf gave; when unset, the
    // account keeps its own.
    if (const char* password = std::getenv("KESTREL_SMTP_PASSWORD")) account.Password = password;
    const SmtpOutcome outcome =
        SendSmtpMail(account, message.SenderAddress, message.Recipient, wire);
    if (outcome.Result != SmtpResult::kSent) {
        std::string reason = OutcomeText(outcome.Result);
        if (!outcome.Detail.empty()) reason += " (" + outcome.Detail + ")";
        return Fail(reason);
    }
    return kExitOk;
}

}  // namespace kestrel::cli
