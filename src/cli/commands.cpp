#include <array>

#include "cli/check_command.h"
#include "cli/command.h"
#include "cli/dump_command.h"
#include "cli/import_csv_command.h"
#include "cli/import_html_command.h"

namespace kestrel::cli {

std::span<const Command> Commands() {
    static const std::array kCommands = {
        Command{"dump", "dump LIST.vaz", "print the document's settings and records as UTF-8 text",
                &RunDump},
        Command{"check", "check LIST.vaz [--rows FIRST-LAST] [--no-save]",
                "check the mutual links of every partner (or of grid rows FIRST..LAST),\n"
                "                      print the result log and save the new states",
                &RunCheck},
        Command{"import-csv",
                "import-csv LIST.vaz FILE.csv --columns \"1=サイト名,4=トップURL,...\" [options]",
                "add partners from a CSV file or complete known ones, and save", &RunImportCsv},
        Command{
            "import-html",
            "import-html LIST.vaz PAGE.html --list-blocks | --arrange | --columns ... [options]",
            "list the link blocks of a link page, arrange one block, or import it", &RunImportHtml},
    };
    return kCommands;
}

}  // namespace kestrel::cli
