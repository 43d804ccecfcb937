#pragma once
// kestrel-cli dump LIST.vaz: the settings, insert boxes, user site and every
// record of a list document as UTF-8 text. Passwords are never printed.

#include <span>

namespace kestrel::cli {

int RunDump(std::span<char* const> args);

}  // namespace kestrel::cli
