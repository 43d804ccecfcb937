#pragma once
// kestrel-cli history LIST.vaz [--entry-id ID] [--streak N] [--format tsv|json]:
// the document's check history in UTF-8 on stdout. Without --entry-id: every
// run with its counts per link state (the trend), then the partners whose last
// N checks (default 3) all missed the link back, with since when. With
// --entry-id: the checks of that partner, newest first.

#include <span>

namespace kestrel::cli {

int RunHistory(std::span<char* const> args);

}  // namespace kestrel::cli
