#pragma once
// The duplicate check: partners whose top pages lie in the same directory of
// the same site (SiteUrlDirectoryKey equal byte for byte), group by group.
// A group lists its records in store order; groups come in the order of
// their first records; only groups of two or more are reported.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/list/display_order.h"
#include "core/list/vadodediz_data_source.h"

namespace kestrel {

using DuplicateGroups = std::vector<std::vector<std::int32_t>>;

// Told the number of records examined so far, now and then during a check
// (the window moves its progress bar and lets events run).
using DuplicateProgress = std::function<void(std::int32_t examined)>;

// The check in one pass over the store: records are grouped by their
// directory key in a hash table. May throw std::bad_alloc.
DuplicateGroups FindDuplicateGroups(const VadodedizDataSource& store,
                                    const DuplicateProgress& progress = {});

// The same groups found record by record with the store's URL search: for
// every record not yet placed, one search over the whole store for records
// in its directory, with a mark per record that keeps it in one group at
// most. Quadratic; kept as the reference the one-pass check is held to.
DuplicateGroups FindDuplicateGroupsBySearch(VadodedizDataSource& store);

// The duplicate view: a list emptied by ClearGridView shows each record of
// each group, in order, and row 1 is selected. Not sorted.
void ShowDuplicateGroups(VadodedizDataSource& store, DisplayOrder& order,
                         const DuplicateGroups& groups);

}  // namespace kestrel
