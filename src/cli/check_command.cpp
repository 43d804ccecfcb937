/*
 * Runs the check command: it parses and checks the arguments, opens the list document, refuses a
 * document it could not save later, and builds a LinkCheckJob over the list's display order,
 * optionally limited to grid rows and given a page renderer. The job works on its own thread while
 * this thread runs the JobMailbox until the job is finished. TerminalProgress listens to both the
 * result log and the job. A SIGINT handler, set only for the run, asks the job to stop through a
 * shared atomic pointer. After a run the document is saved when the job asks for it, and the
 * report mail comes last.
 */
#include "cli/check_command.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cli/check_monitor.h"
#include "cli/check_progress.h"
#include "cli/command.h"
#include "cli/list_document.h"
#include "core/check/check_texts.h"
#include "core/check/link_check_run.h"
#include "core/check/result_log.h"
#include "core/check/spawned_page_renderer.h"
#include "core/document/vadodediz_document.h"
#include "core/document/vadodediz_list.h"
#include "core/jobs/job_poster.h"
#include "core/jobs/link_check_job.h"
#include "core/list/display_order.h"
#include "core/net/internet.h"
#include "core/text/codec.h"

namespace kestrel::cli {
namespace {

// Printed on every argument error and when the row range goes past the end of the list.
constexpr const char* kUsage =
    "Usage: kestrel-cli check LIST.vaz [--rows FIRST-LAST] [--no-save] [--no-history] [--jobs N]\n"
    "                        [--render] [--retries N] [--retry-wait SECONDS]\n"
    "                        [--mail-report ADDRESS [--mail-report-always]]\n";

// The job the first Ctrl+C stops before its next partner (its stop request
// is two lock-free atomic stores, safe in a signal handler). The handler is
// installed once-only, so a second Ctrl+C ends the program.
std::atomic<LinkCheckJob*> g_interruptedJob{nullptr};
// A lock-free atomic pointer means the load in the signal handler never waits on a lock the
// interrupted thread could hold.
static_assert(std::atomic<LinkCheckJob*>::is_always_lock_free);

// Has C linkage so that sigaction can take it. It does nothing while no job is registered, that
// is, before the store or after the pointer is reset to null.
extern "C" void OnInterrupt(int) {
    if (LinkCheckJob* job = g_interruptedJob.load()) job->RequestStop();
}

// The defaults are to save, to record history, to use the default number of jobs and to have no
// renderer. The path is filled in by TakeDocumentPath.
struct CheckArgs {
    std::string path;
    std::optional<std::pair<int, int>> rows;
    bool save = true;
    bool history = true;  // record the run in the document's check history
    int jobs = LinkCheckRun::kDefaultJobs;
    bool render = false;       // the second look at pages built by scripts
    CheckMonitorArgs monitor;  // retries and the report mail
};

// Takes ASCII digits only. The limit of 9 digits keeps the value at or below 999999999, so the int
// never overflows. Empty text and zero are refused, for example "016" gives 16 and "0" gives
// nullopt.
std::optional<int> ParsePositive(std::string_view text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value >= 1 ? std::optional<int>(value) : std::nullopt;
}

// Splits at the first dash. For example "3-7" gives (3, 7), while "7-3", "-5", "3-" and "1-2-3"
// are all refused, the last because "2-3" is not digits.
std::optional<std::pair<int, int>> ParseRange(std::string_view text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto first = ParsePositive(text.substr(0, dash));
    const auto last = ParsePositive(text.substr(dash + 1));
    if (!first || !last || *first > *last) return std::nullopt;
    return std::pair(*first, *last);
}

// Options may come in any order. A "--rows" or "--jobs" with no value after it, or any unknown
// argument starting with a dash, ends in TakeDocumentPath refusing it, so the whole parse fails.
// So does a second path.
std::optional<CheckArgs> ParseArgs(std::span<char* const> args) {
    CheckArgs out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--no-save") {
            out.save = false;
        } else if (arg == "--no-history") {
            out.history = false;
        } else if (arg == "--render") {
            out.render = true;
        } else if (arg == "--rows" && i + 1 < args.size()) {
            out.rows = ParseRange(args[++i]);
            if (!out.rows) return std::nullopt;
        } else if (arg.starts_with("--rows=")) {
            out.rows = ParseRange(arg.substr(7));
            if (!out.rows) return std::nullopt;
        } else if (arg == "--jobs" || arg.starts_with("--jobs=")) {
            std::string_view value;
            if (arg == "--jobs") {
                if (i + 1 >= args.size()) return std::nullopt;
                value = args[++i];
            } else {
                value = arg.substr(7);
            }
            const auto jobs = ParsePositive(value);
            // The upper limit is ParallelFetch::kMaxJobs. Zero is already refused by
            // ParsePositive.
            if (!jobs || *jobs > ParallelFetch::kMaxJobs) return std::nullopt;
            out.jobs = *jobs;
        } else if (const MonitorOption o = ParseCheckMonitorOption(args, i, out.monitor);
                   o != MonitorOption::kNotMine) {
            // For kTaken the monitor parser has left i on the value it used, so the loop's ++i
            // steps past that value.
            if (o == MonitorOption::kBad) return std::nullopt;
        } else if (!TakeDocumentPath(arg, out.path)) {
            return std::nullopt;
        }
    }
    // The document path is the only required argument.
    if (out.path.empty()) return std::nullopt;
    // The report is made from the run's record in the history.
    if (out.monitor.mailReport && !out.history) return std::nullopt;
    // --mail-report-always only widens --mail-report, so on its own it is a usage error.
    if (out.monitor.mailReportAlways && !out.monitor.mailReport) return std::nullopt;
    return out;
}

// The texts coming from the core are Shift_JIS. They are turned into UTF-8 before being written to
// stderr.
void PrintWarning(std::string_view sjis) {
    std::fprintf(stderr, "%s\n", SjisToUtf8(sjis).c_str());
}

}  // namespace

// Returns the exit codes of command.h: 2 for arguments or an unreadable document, 1 when the run
// cannot start or fails, 3 when the save fails, and otherwise the code of the report.
int RunCheck(std::span<char* const> args) {
    const std::optional<CheckArgs> parsed = ParseArgs(args);
    if (!parsed) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    const CheckArgs& a = *parsed;

    MemoryCredentialStore credentials;  // no keyring here
    VadodedizList list(&credentials);
    // A document that cannot be opened counts as unusable input, so the exit code is 2.
    if (!OpenListDocument(list, a.path)) return kExitUsage;
    // A document the run could not save is refused before the run.
    if (a.save && !CheckListDocumentWritable(list, "--no-save checks without saving"))
        return kExitWriteFailed;
    const DocumentSettings& settings = list.Settings();
    // Declared before the job, so it outlives the job, which keeps a raw pointer to it in
    // options.renderer.
    std::optional<SpawnedPageRenderer> renderer;
    if (a.render) {
        const std::string program = FindRenderProgram();
        // An empty result means the render program was found neither beside the tool nor on PATH.
        if (program.empty()) {
            std::fputs("kestrel-cli: --render needs kestrel-render beside kestrel-cli or on PATH\n",
                       stderr);
            return kExitFailed;
        }
        renderer.emplace(SpawnedPageRendererOptions{.program = program});
    }

    // The list as the display of every record shows it.
    DisplayOrder& order = list.Order();
    DisplayPartners(list.Store(), order, std::nullopt);
    LinkCheckJobOptions options;
    options.jobs = a.jobs;
    options.recordHistory = a.history;
    options.renderer = renderer ? &*renderer : nullptr;
    options.retries = a.monitor.retries;
    // With --no-save the job leaves saving to the caller. Otherwise it asks for a save only when
    // states changed, and ShouldSave below reports that.
    options.save = a.save ? LinkCheckSave::kWhenChanged : LinkCheckSave::kLeaveToUser;
    // The typed row numbers go into the display order's selection, and the job is switched to
    // checking only the selected rows.
    if (a.rows) {
        order.Selection.StartRow = a.rows->first;
        order.Selection.EndRow = a.rows->second;
        options.mode = LinkCheckMode::kSelectedRows;
    }
    ResultLog log;
    Internet internet;
    LinkCheckJob job(list, internet, log, options);
    // Checked before the row bound, so an empty list reports that it holds no partner rather than
    // a range error.
    switch (job.Precondition()) {
        case LinkCheckCommandCheck::kNoRows:
            std::fputs("kestrel-cli: the list holds no partner\n", stderr);
            return kExitFailed;
        case LinkCheckCommandCheck::kNoUrl:
            PrintWarning(CheckTexts().NoUrlInList);
            return kExitFailed;
        case LinkCheckCommandCheck::kProceed:
            break;
    }
    // Only the last row needs checking here, because the parser already keeps the first row at 1
    // or more and not above the last. For example --rows 5-12 on a 10-row list exits with code 2.
    if (a.rows && a.rows->second > order.Count()) {
        std::fprintf(stderr, "kestrel-cli: the list has %d rows\n", order.Count());
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }

    // The bar is drawn only when stderr is a terminal. Log lines go to stdout in either case.
    TerminalProgress progress(::isatty(STDERR_FILENO) == 1);
    log.SetListener(&progress);
    job.SetObserver(&progress);

    // The run works on its own thread; this one shows its steps.
    JobMailbox mailbox;
    job.Start(mailbox);
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    // Registered before the handler is installed, so an interrupt caught by OnInterrupt always
    // finds this job.
    g_interruptedJob.store(&job);
    sigaction(SIGINT, &action, &previous);
    if (!job.History().OpenNotice().empty()) PrintWarning(job.History().OpenNotice());
    // Blocks this thread until the job reports Finished.
    mailbox.RunUntil([&job] { return job.Finished(); });
    // The previous handler is restored before the pointer is cleared. The job is a local that is
    // still alive at this point.
    sigaction(SIGINT, &previous, nullptr);
    g_interruptedJob.store(nullptr);
    if (!job.History().EndNotice().empty()) PrintWarning(job.History().EndNotice());
    // A run that never ran ends with code 1 and with no save and no mail.
    if (!job.Ran()) {
        progress.ClearBar();
        PrintWarning(LinkCheckRunWarning(job.Result()));
        return kExitFailed;
    }
    // Appended while progress still listens, so the end line reaches stdout. The listener is then
    // removed because progress is destroyed before log when the function returns.
    log.Append(CheckTexts().RunEnd);
    progress.ClearBar();
    log.SetListener(nullptr);

    // The report goes after the save, and its failure never undoes the run.
    const auto report = [&](int code) {
        // The mail's code, 0 or 4, replaces the run's code only when that code is success. Every
        // call here passes kExitOk.
        const int mailed = SendCheckReport(a.monitor, list.Path(), job.History().RunId(), settings);
        return code == kExitOk ? mailed : code;
    };
    // Nothing to save, but a requested report is still sent.
    if (!job.ShouldSave()) return report(kExitOk);
    // The tool has no keyring: passwords the file itself holds would be lost
    // by writing it (the writer never puts them into the file).
    if (!settings.BBSPassword.empty() || !settings.WebMailPassword.empty()) {
        // Returns before the report, so no mail is sent in this case.
        std::fprintf(stderr,
                     "kestrel-cli: %s keeps login passwords inside the file; not saved so that "
                     "they are not lost (save it once in Kestrel first, or use --no-save)\n",
                     VadodedizDocumentPath(a.path).c_str());
        return kExitUsage;
    }
    // A failed save returns 3 and skips the report mail.
    if (!SaveListDocument(list)) return kExitWriteFailed;
    return report(kExitOk);
}

}  // namespace kestrel::cli
