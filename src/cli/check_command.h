#pragma once
// kestrel-cli check LIST.vaz [--rows FIRST-LAST] [--no-save] [--no-history]: the mutual
// link check over every partner of a list document (or the grid rows FIRST to
// LAST of the list shown as "全て" shows it), with the result log on stdout
// and the new states saved into the document; the run is recorded in the
// document's check history unless --no-history.

#include <span>

namespace kestrel::cli {

int RunCheck(std::span<char* const> args);

}  // namespace kestrel::cli
