// Fuzzes the duplicate check: a list of top-page URLs built from the input
// (pieces that share directories, spell them with percent escapes and
// character references, or carry raw bytes) must give the same groups
// through the one-pass grouping as through the record-by-record URL search.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/search/duplicate_check.h"

namespace {

using namespace kestrel;

const char* const kPieces[] = {
    "http://", "https://", "HTTP://",    "ftp://", "s.jp",     "S.jp",     "a.example.jp", "/",
    "x/",      "~y/",      "%7Ey/",      "%7ey/",  "&#126;y/", "&#x7E;y/", "&amp;",        "&",
    "%",       "%2",       "index.html", "?q=/",   "#/",       "&bad;",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VadodedizDataSource store;
    std::string url;
    for (std::size_t i = 0; i < size && store.RecordCount() < 200; ++i) {
        const std::uint8_t b = data[i];
        if (b == 0xFF) {
            // End of one URL.
            store.AddRecord();
            store.InitializeDataSet();
            store.DataSet.SiteUrl = url;
            store.WriteRecord(store.CurrentIndex());
            url.clear();
        } else if (b >= 0xC0) {
            url += static_cast<char>(b - 0x40);  // a raw byte, Shift_JIS lead bytes included
        } else {
            url += kPieces[b % std::size(kPieces)];
        }
    }
    if (FindDuplicateGroups(store) != FindDuplicateGroupsBySearch(store)) std::abort();
    return 0;
}
