#pragma once
// kestrel-cli export LIST.vaz --style NAME [--basic-settings FILE.pcn]
// [--out FILE]: the HTML code of a link page for every partner, in the
// entry-ID order of the main list's "全て" display, in the style NAME (UTF-8
// on the command line). Written to stdout or FILE with CR LF lines in
// Shift_JIS, byte for byte what the program's "ファイルへ出力" writes. The
// list document is only read.

#include <span>

namespace kestrel::cli {

int RunExport(std::span<char* const> args);

}  // namespace kestrel::cli
