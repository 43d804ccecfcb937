/*
 * Handles the monitoring options of the check command and sends its change report.
 * ParseCheckMonitorOption is called from the check command's argument loop for each argument and
 * takes a following value where the option has one. SendCheckReport is called once after the run
 * and the save. It reads the run's changes back from the document's check history, builds the mail
 * from the document's mail settings and sends it over SMTP. Each failure prints one reason through
 * MailFailed and gives exit code 4.
 */
#include "cli/check_monitor.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "cli/command.h"
#include "cli/smtp_password.h"
#include "core/contact/partner_mail.h"
#include "core/history/change_report.h"
#include "core/history/history_texts.h"
#include "core/net/mail_address.h"
#include "core/net/smtp_client.h"
#include "core/settings/document_settings.h"
#include "core/text/codec.h"

namespace kestrel::cli {
namespace {

// Digits only and at most six of them, so std::stoi neither throws nor overflows. Zero is allowed,
// for example "10" with max 10 gives 10 and "11" gives nullopt.
std::optional<int> ParseCount(std::string_view text, int max) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != text.npos)
        return std::nullopt;
    const int value = std::stoi(std::string(text));
    return value <= max ? std::optional<int>(value) : std::nullopt;
}

// Prints the reason on stderr and returns the mail-failure exit code, so each caller can return in
// one step.
int MailFailed(const std::string& reason) {
    std::fprintf(stderr, "kestrel-cli: the report mail was not sent: %s\n", reason.c_str());
    return kExitMailFailed;
}

}  // namespace

// --mail-report-always is the only one of these options without a value. The other three take the
// next argument, and a missing or bad value gives kBad.
MonitorOption ParseCheckMonitorOption(std::span<char* const> args, std::size_t& i,
                                      CheckMonitorArgs& out) {
    const std::string_view arg = args[i];
    if (arg == "--mail-report-always") {
        out.mailReportAlways = true;
        return MonitorOption::kTaken;
    }
    if (arg != "--retries" && arg != "--retry-wait" && arg != "--mail-report")
        return MonitorOption::kNotMine;
    // The option is the last argument, so its value is missing.
    if (i + 1 >= args.size()) return MonitorOption::kBad;
    const std::string_view value = args[++i];
    if (arg == "--mail-report") {
        if (CheckMailAddress(value) != MailAddressFault::kNone) return MonitorOption::kBad;
        out.mailReport = std::string(value);
        return MonitorOption::kTaken;
    }
    if (arg == "--retries") {
        const std::optional<int> n = ParseCount(value, kMaxCheckRetries);
        if (!n) return MonitorOption::kBad;
        out.retries.retries = *n;
        return MonitorOption::kTaken;
    }
    // Every other option has returned by this point, so this is --retry-wait, with its limit being
    // kMaxRetryWait in whole seconds.
    const std::optional<int> seconds = ParseCount(value, static_cast<int>(kMaxRetryWait.count()));
    if (!seconds) return MonitorOption::kBad;
    out.retries.wait = std::chrono::seconds(*seconds);
    return MonitorOption::kTaken;
}

int SendCheckReport(const CheckMonitorArgs& args, const std::filesystem::path& document,
                    std::int64_t runId, const DocumentSettings& settings) {
    if (!args.mailReport) return kExitOk;
    // A run id of 0 means the run was not recorded, so there are no changes to read.
    if (runId == 0) return MailFailed("the run is not in the check history");
    const RunChangeList changes = ReadRunChanges(document, runId);
    if (changes.result != HistoryOpenResult::kOk || changes.runMissing) {
        std::string reason = SjisToUtf8(HistoryReadNotice(changes.result));
        // A missing run replaces the read notice as the reason.
        if (changes.runMissing) reason = "no run in the check history";
        return MailFailed("the changes cannot be read: " + reason);
    }
    // Nothing changed and the report was not asked for always, so the function succeeds without
    // sending mail.
    if (changes.rows.empty() && !args.mailReportAlways) return kExitOk;
    if (!HasMailSettings(settings))
        return MailFailed("the mail settings (server, port, sender address) are incomplete");
    if (CheckMailAddress(settings.SmtpMailAddress) != MailAddressFault::kNone)
        return MailFailed("the sender address of the mail settings is not usable");
    const MailMessage message =
        ChangeReportMessage(changes, Utf8ToSjis(document.filename().string()),
                            settings.SmtpMailAddress, *args.mailReport);
    const std::string wire = BuildMailMessage(message, std::time(nullptr));
    SmtpAccount account = MailAccountOf(settings);
    // A password found by SmtpPassword overrides the one MailAccountOf put into the account.
    if (const std::optional<std::string> password = SmtpPassword(document, settings))
        account.Password = *password;
    const SmtpOutcome outcome =
        SendSmtpMail(account, message.SenderAddress, message.Recipient, wire);
    if (outcome.Result != SmtpResult::kSent) {
        // A failed connection gets its own reason. Every other result that is not kSent is
        // reported as refused by the server.
        std::string reason = outcome.Result == SmtpResult::kConnectFailed
                                 ? "cannot connect to the mail server"
                                 : "the server did not accept the mail";
        if (!outcome.Detail.empty()) reason += " (" + outcome.Detail + ")";
        return MailFailed(reason);
    }
    return kExitOk;
}

}  // namespace kestrel::cli
