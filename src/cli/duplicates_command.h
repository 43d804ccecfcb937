#pragma once
// kestrel-cli duplicates LIST.vaz: the partners whose top pages lie in the
// same directory, as the duplicate check shows them, one line each:
// GROUP<TAB>ENTRY_ID<TAB>SITE_URL<TAB>SITE_NAME (UTF-8, groups from 1).

#include <span>

namespace kestrel::cli {

int RunDuplicates(std::span<char* const> args);

}  // namespace kestrel::cli
