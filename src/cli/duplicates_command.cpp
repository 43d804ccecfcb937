#include "cli/duplicates_command.h"

#include <cstdio>
#include <memory>
#include <new>

#include "cli/command.h"
#include "cli/list_document.h"
#include "core/search/duplicate_check.h"
#include "core/search/row_table.h"

namespace kestrel::cli {

int RunDuplicates(std::span<char* const> args) {
    if (args.size() != 1) {
        std::fputs("Usage: kestrel-cli duplicates LIST.vaz\n", stderr);
        return kExitUsage;
    }
    auto document = std::make_unique<ListDocument>();
    if (!document->Read(args[0])) return kExitUsage;
    std::string text;
    try {
        text = FormatDuplicateLines(document->Store, FindDuplicateGroups(document->Store));
    } catch (const std::bad_alloc&) {
        std::fputs("kestrel-cli: out of memory\n", stderr);
        return kExitFailed;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

}  // namespace kestrel::cli
