#pragma once
// What the partner list shows: which partners, in which order, and which
// rows are selected. Ids only; the texts stay in the store and are read when
// somebody asks for a cell. Position p (0-based) is the list's row p + 1, row
// 0 being the header. A position may show no partner (kNoPartner): a row
// added and not yet given a record, or one whose record was deleted.
//
// The window's grid, the CLI and the searches all work on this; the grid
// adds the drawing and rows being edited on top.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/list/grid_selection.h"
#include "core/list/partner.h"
#include "core/list/vadodediz_data_source.h"
#include "core/util/events.h"

namespace kestrel {

class DisplayOrder final {
public:
    static constexpr int kMaxShown = VadodedizDataSource::kMaxRecords;

    int Count() const { return static_cast<int>(m_ids.size()); }
    bool Empty() const { return m_ids.empty(); }
    // kNoPartner outside 0..Count() - 1.
    PartnerId At(int position) const;
    std::span<const PartnerId> Ids() const { return m_ids; }
    // The store index shown at position; -1 when it shows no record.
    std::int32_t IndexAt(const VadodedizDataSource& store, int position) const {
        return store.IndexOf(At(position));
    }
    // The same for a list row (header = row 0).
    std::int32_t IndexOfRow(const VadodedizDataSource& store, int row) const {
        return IndexAt(store, row - 1);
    }

    // ---- changes; each moves Revision() on ----
    void Clear();
    // New positions show no partner; at most kMaxShown.
    void Resize(int count);
    void Reserve(int count);
    // False (nothing changed) when the list is full.
    bool Append(PartnerId id);
    void Set(int position, PartnerId id);
    // Removes positions first..last (clamped to the list).
    void Erase(int first, int last);
    void Assign(std::vector<PartnerId> ids);
    // Puts position from[k] at position k (from is a permutation).
    void Permute(std::span<const int> from);

    // Counts the changes above, so that a view that keeps something per
    // row notices when the order changed under it.
    std::uint64_t Revision() const { return m_revision; }

    // The list reset: nothing shown, current and cursor row 1, no row under
    // the mouse, the after-double-click flag off.
    void Reset();
    // The list reset before it is filled anew: Reset, with the selection
    // released and on row 1.
    void Restart();
    // Row 1 alone selected, with the cursor on it.
    void SelectFirstRow();
    // The rows of the selection that show partners, clamped to the list:
    // {first, last}, first > last when there are none.
    std::pair<int, int> SelectedRows() const;

    GridSelection Selection;

private:
    std::vector<PartnerId> m_ids;
    std::uint64_t m_revision = 0;
};

// Shows every record of the store, in store order, after what is shown.
void ShowAllPartners(const VadodedizDataSource& store, DisplayOrder& order);
// Shows every record listed in the insert box (0: every record with an empty
// insert-box field), in store order, after what is shown.
void ShowInsertBoxPartners(VadodedizDataSource& store, DisplayOrder& order,
                           std::int32_t insertBoxId);
// Sorts what is shown by entry ID (byte order); equal IDs keep their order.
// Lets events run every 5001 comparisons.
void SortByEntryId(const VadodedizDataSource& store, DisplayOrder& order,
                   const EventPump& pump = {});
// The display command's work: reset, show all records (nullopt) or those of
// one insert box, select row 1, sort by entry ID.
void DisplayPartners(VadodedizDataSource& store, DisplayOrder& order,
                     std::optional<std::int32_t> insertBoxId, const EventPump& pump = {});

}  // namespace kestrel
