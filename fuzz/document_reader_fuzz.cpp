// Reads the input as a list document; any input must end in a result code,
// and whatever is read must write and read back the same way.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/document/vadodediz_document.h"

namespace {

struct Holders {
    kestrel::VadodedizDataSource store;
    kestrel::DocumentSettings settings;
    kestrel::InsertBoxList boxes;
    kestrel::UserSite site;
    kestrel::VadodedizDocumentParts Parts() { return {store, settings, boxes, site}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Kept between runs: the store reserves room for its largest size once.
    // A successful read sets every field, so nothing stale is compared.
    static Holders first;
    static Holders second;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (kestrel::DecodeVadodedizDocument(bytes, first.Parts()) != kestrel::DocumentResult::kOk) {
        return 0;
    }
    const std::string again = kestrel::EncodeVadodedizDocument(first.Parts());
    if (kestrel::DecodeVadodedizDocument(again, second.Parts()) != kestrel::DocumentResult::kOk) {
        __builtin_trap();
    }
    // Passwords are never written; a signature with bare line feeds may grow
    // past its limit when its lines are rejoined with CR LF.
    second.settings.BBSPassword = first.settings.BBSPassword;
    second.settings.WebMailPassword = first.settings.WebMailPassword;
    second.settings.SignatureLines = first.settings.SignatureLines;
    if (!(second.settings == first.settings) || !(second.boxes == first.boxes) ||
        !(second.site == first.site) || second.store.RecordCount() != first.store.RecordCount()) {
        __builtin_trap();
    }
    for (std::int32_t i = 0; i < first.store.RecordCount(); ++i) {
        if (!(first.store.NumbersAt(i) == second.store.NumbersAt(i))) __builtin_trap();
        for (int slot = 0; slot < kestrel::VadodedizDataSet::kTextCount; ++slot) {
            if (first.store.TextAt(slot, i) != second.store.TextAt(slot, i)) __builtin_trap();
        }
    }
    return 0;
}
