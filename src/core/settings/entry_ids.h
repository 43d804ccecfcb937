#pragma once
// The one place where a document's entry-ID counter is taken out of its
// settings and put back: work that adds records (a new record, an import)
// borrows the counter, and whatever IDs it issued count for the document
// afterwards, also when the work ends by an exception.
//
//     WithEntryIds(list.Settings(), [&](EntryIdCounter& ids) {
//         return ImportCsvFile(path, header, {store, boxes, ids, today}, ...);
//     });

#include <utility>

#include "core/list/entry_id.h"
#include "core/settings/document_settings.h"

namespace kestrel {

// The counter of the document's rule (symbol, digits) at its next number.
inline EntryIdCounter EntryIdsOf(const DocumentSettings& settings) {
    return EntryIdCounter{settings.EntryIdSymbol, settings.EntryIdDigits, settings.NextEntryNumber};
}

template <typename Work>
decltype(auto) WithEntryIds(DocumentSettings& settings, Work&& work) {
    struct PutBack {
        DocumentSettings& settings;
        EntryIdCounter counter;
        ~PutBack() { settings.NextEntryNumber = counter.NextNumber; }
    } lent{settings, EntryIdsOf(settings)};
    return std::forward<Work>(work)(lent.counter);
}

}  // namespace kestrel
