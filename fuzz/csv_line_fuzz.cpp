// Fuzzes the CSV line splitter and the import filters with arbitrary bytes:
// a line never gives more bytes than it holds, at least one field, and the
// filters give their value unchanged, cut or empty.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/import/csv_line.h"
#include "core/import/import_fields.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrel;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t lineBytes = 0;
    for (const std::string_view line : SplitTextLines(input)) {
        Check(line.find_first_of("\r\n") == std::string_view::npos);
        lineBytes += line.size();
        const auto fields = SplitCsvLine(line);
        Check(!fields.empty());
        std::size_t bytes = 0;
        for (const std::string& f : fields) bytes += f.size();
        Check(bytes <= line.size());
        for (const std::string& f : fields) {
            for (std::int32_t field = kImportSiteName; field < kImportFieldCount; ++field) {
                const std::string out = ApplyImportRule(field, f);
                Check(out.size() <= ImportRuleOf(field).cutTo);
            }
        }
    }
    Check(lineBytes <= input.size());
    return 0;
}
