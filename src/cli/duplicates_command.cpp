/*
 * Runs the duplicates command: it takes exactly one argument, opens the list document with an
 * in-memory credential store, finds the duplicate groups in the document's record store, formats
 * them as text and writes that text to standard output. A failed allocation while building the
 * text becomes an out-of-memory message and the failed exit code.
 */
#include "cli/duplicates_command.h"

#include <cstdio>
#include <memory>
#include <new>

#include "cli/command.h"
#include "cli/list_document.h"
#include "core/document/vadodediz_list.h"
#include "core/search/duplicate_check.h"
#include "core/search/row_table.h"

namespace kestrel::cli {

int RunDuplicates(std::span<char* const> args) {
    if (args.size() != 1) {
        std::fputs("Usage: kestrel-cli duplicates LIST.vaz\n", stderr);
        return kExitUsage;
    }
    // No keyring: the command never uses the passwords.
    MemoryCredentialStore credentials;
    auto list = std::make_unique<VadodedizList>(&credentials);
    if (!OpenListDocument(*list, args[0])) return kExitUsage;
    std::string text;
    try {
        // The whole output is built in memory before anything is written, so a bad_alloc leaves
        // standard output empty.
        text = FormatDuplicateLines(list->Store(), FindDuplicateGroups(list->Store()));
    } catch (const std::bad_alloc&) {
        std::fputs("kestrel-cli: out of memory\n", stderr);
        return kExitFailed;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kExitOk;  // main() tells whether standard output took it all
}

}  // namespace kestrel::cli
