// kestrel-cli: the partner list tools without windows.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kUsage =
    "Usage: kestrel-cli COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  dump LIST.vaz     print the document's settings and records as UTF-8 text\n"
    "  --help            show this help\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::fprintf(stderr, "kestrel-cli: unknown command '%s'\n%s", argv[1], kUsage);
    return 2;
}
