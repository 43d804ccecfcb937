#pragma once
// kestrel-cli list LIST.vaz [criteria] [--format tsv|csv|json]: the rows the
// search window shows for the same criteria, in its order (without criteria
// every record, sorted by entry ID), with the grid's columns and texts.
// The criteria are the options of core/search/search_options.h.

#include <span>

namespace kestrel::cli {

int RunList(std::span<char* const> args);

}  // namespace kestrel::cli
