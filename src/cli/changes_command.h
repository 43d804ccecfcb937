#pragma once
// kestrel-cli changes LIST.vaz [--run N] [--format tsv|json]: the changes of
// every partner between a run (default: the last) and its previous check, in
// UTF-8 on stdout, grid order. Exit 0 also with no changes, 1 when there is
// no history (or no such run), 2 usage or a document that cannot be read.

#include <span>

namespace kestrel::cli {

int RunChanges(std::span<char* const> args);

}  // namespace kestrel::cli
