/*
 * Holds the table of the tool's commands: each command's name, usage line, help summary and the
 * function that runs it, in help order. Each summary's continuation lines carry their own newline
 * and leading spaces, so the help output prints them as they stand.
 */
#include <array>

#include "cli/changes_command.h"
#include "cli/check_command.h"
#include "cli/command.h"
#include "cli/dump_command.h"
#include "cli/history_command.h"
#include "cli/export_command.h"
#include "cli/duplicates_command.h"
#include "cli/list_command.h"
#include "cli/mail_command.h"
#include "cli/schedule_command.h"
#include "cli/import_csv_command.h"
#include "cli/import_html_command.h"

namespace kestrel::cli {

std::span<const Command> Commands() {
    // A function-local static array, built once on the first call. The span returned by Commands
    // refers to it for the rest of the program.
    static const std::array kCommands = {
        Command{"dump", "dump LIST.vaz", "print the document's settings and records as UTF-8 text",
                &RunDump},
        Command{"check",
                "check LIST.vaz [--rows FIRST-LAST] [--no-save] [--no-history] [--jobs N] "
                "[--render] [--retries N] [--retry-wait SECONDS] [--mail-report ADDRESS] "
                "[--mail-report-always]",
                "check the mutual links of every partner (or of grid rows FIRST..LAST),\n"
                "                      print the result log, save the new states and record\n"
                "                      the run in the document's check history;\n"
                "                      --jobs: pages fetched at once, 1 to 64 (default 16);\n"
                "                      --render: a page without the link back that holds a\n"
                "                      script is also rendered by kestrel-render;\n"
                "                      --retries: fetches again of a page that failed\n"
                "                      (refused, reset, time-out, HTTP 5xx), 0 to 10 (default\n"
                "                      1), --retry-wait seconds apart (default 30);\n"
                "                      --mail-report: mail the run's changes to ADDRESS with\n"
                "                      the document's mail settings when something changed\n"
                "                      (always with --mail-report-always); exit 4 when the\n"
                "                      run succeeded but the mail failed",
                &RunCheck},
        Command{"history", "history LIST.vaz [--entry-id ID] [--streak N] [--format tsv|json]",
                "print the check history: every run's counts per link state and the\n"
                "                      partners whose last N checks (3) missed the link back,\n"
                "                      or the checks of one partner, newest first; exit 1\n"
                "                      (and only a message naming the cause) when there is\n"
                "                      no history or any part of it cannot be read",
                &RunHistory},
        Command{"changes", "changes LIST.vaz [--run N] [--format tsv|json]",
                "print what changed for each partner in a run (default: the last) since\n"
                "                      its previous check: lost, found, page-error,\n"
                "                      page-recovered, nofollow-/noindex-added or -removed,\n"
                "                      robots-blocked/-allowed, redirected, anchor-changed;\n"
                "                      exit 1 when there is no history or no such run",
                &RunChanges},
        Command{"schedule",
                "schedule LIST.vaz --every daily|weekly|<H>h [--at HH:MM] [--mail-report ADDRESS] "
                "[--jobs N] [--no-enable]\n"
                "  schedule --list\n"
                "  schedule --remove LIST.vaz [--no-enable]",
                "check the document at fixed times: a systemd user timer (Persistent, a\n"
                "                      small random delay) that runs \"kestrel-cli check\" on\n"
                "                      its absolute path, enabled and started unless\n"
                "                      --no-enable; without a systemd user instance, exit 1\n"
                "                      with the equivalent crontab line",
                &RunSchedule},
        Command{"export",
                "export LIST.vaz --style NAME [--basic-settings FILE.pcn] [--out FILE]",
                "write the HTML code of a link page for every partner in the style NAME\n"
                "                      (CR LF lines, Shift_JIS) to stdout or FILE",
                &RunExport},
        Command{"list", "list LIST.vaz [criteria] [--format tsv|csv|json]",
                "print the rows the search window shows for the criteria (all records\n"
                "                      without criteria), sorted by entry ID;\n"
                "                      \"list --help\" names the criteria",
                &RunList},
        Command{"duplicates", "duplicates LIST.vaz",
                "print the partners registered twice (same top-page directory), group by group",
                &RunDuplicates},
        Command{"mail",
                "mail LIST.vaz --entry-id ID --document TITLE [--basic-settings FILE.pcn] "
                "[--dry-run]\n"
                "  mail LIST.vaz --test [--dry-run]",
                "fill a fixed document for one partner (or the test mail) and send it\n"
                "                      with the document's mail settings; --dry-run prints it",
                &RunMail},
        Command{"import-csv",
                "import-csv LIST.vaz FILE.csv --columns \"1=サイト名,4=トップURL,...\" [options]",
                "add partners from a CSV file or complete known ones, and save", &RunImportCsv},
        Command{
            "import-html",
            "import-html LIST.vaz PAGE.html --list-blocks | --arrange | --columns ... [options]",
            "list the link blocks of a link page, arrange one block, or import it", &RunImportHtml},
    };
    // The array converts to a span of const Command over all its entries.
    return kCommands;
}

}  // namespace kestrel::cli
