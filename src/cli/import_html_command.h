#pragma once
// kestrel-cli import-html LIST.vaz PAGE.html: the three steps of the HTML
// link import window without the window. --list-blocks prints the block
// list, --arrange the alignment grid of a block, --columns imports its rows
// into the document and saves it in place.

#include <span>

namespace kestrel::cli {

int RunImportHtml(std::span<char* const> args);

}  // namespace kestrel::cli
