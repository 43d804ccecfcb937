/*
 * Keeps the list's shown partner IDs in a vector capped at kMaxShown, plus the grid selection. A
 * revision counter goes up on every change except Reserve. The free functions fill it from the
 * store. DisplayPartners restarts the order and appends every record or those of one insert box.
 * It then puts the cursor on row 1, stable-sorts by entry ID through Permute and makes the cursor
 * row current. Positions are 0-based and selection rows 1-based, so the row helpers and
 * SelectedRows shift by one.
 */
#include "core/list/display_order.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace kestrel {
namespace {

// The entry-ID sort lets window events run when its comparison counter
// exceeds this.
constexpr int kSortPumpInterval = 5000;

}  // namespace

PartnerId DisplayOrder::At(int position) const {
    // Out-of-range positions give kNoPartner instead of failing.
    if (position < 0 || position >= Count()) return kNoPartner;
    return m_ids[static_cast<std::size_t>(position)];
}

void DisplayOrder::Clear() {
    m_ids.clear();
    ++m_revision;
}

void DisplayOrder::Resize(int count) {
    // A negative count empties the list; growth beyond kMaxShown is cut off.
    m_ids.resize(static_cast<std::size_t>(std::clamp(count, 0, kMaxShown)), kNoPartner);
    ++m_revision;
}

void DisplayOrder::Reserve(int count) {
    // Changes no position, so the revision stays.
    m_ids.reserve(static_cast<std::size_t>(std::clamp(count, 0, kMaxShown)));
}

bool DisplayOrder::Append(PartnerId id) {
    if (Count() >= kMaxShown) return false;
    m_ids.push_back(id);
    ++m_revision;
    return true;
}

void DisplayOrder::Set(int position, PartnerId id) {
    if (position < 0 || position >= Count()) return;
    m_ids[static_cast<std::size_t>(position)] = id;
    ++m_revision;
}

void DisplayOrder::Erase(int first, int last) {
    first = std::max(first, 0);
    // Count 3 with Erase(1, 10) removes positions 1 and 2; on an empty list last becomes -1 and
    // nothing happens.
    last = std::min(last, Count() - 1);
    if (first > last) return;
    m_ids.erase(m_ids.begin() + first, m_ids.begin() + last + 1);
    ++m_revision;
}

void DisplayOrder::Assign(std::vector<PartnerId> ids) {
    // Excess IDs beyond kMaxShown are dropped.
    if (std::ssize(ids) > kMaxShown) ids.resize(static_cast<std::size_t>(kMaxShown));
    m_ids = std::move(ids);
    ++m_revision;
}

void DisplayOrder::Permute(std::span<const int> from) {
    std::vector<PartnerId> sorted;
    sorted.reserve(from.size());
    // At turns a bad position into kNoPartner; the new length is from.size().
    for (int position : from) sorted.push_back(At(position));
    m_ids = std::move(sorted);
    ++m_revision;
}

void DisplayOrder::Reset() {
    // Clear already moves the revision on.
    Clear();
    Selection.CurrentRow = 1;
    Selection.CursorRow = 1;
    Selection.MouseRow = 0;
    Selection.AfterDoubleClick = false;
}

void DisplayOrder::Restart() {
    Reset();
    Selection.Release();
    // Keeps the current anchor column while moving to row 1.
    Selection.Reset(1, Selection.AnchorColumn);
}

void DisplayOrder::SelectFirstRow() {
    Selection.CursorRow = 1;
    Selection.Reset(1, Selection.AnchorColumn);
}

std::pair<int, int> DisplayOrder::SelectedRows() const {
    // Selection rows 0..7 over 5 shown rows give {1, 5}; an empty list gives {1, 0}.
    return {std::max(1, Selection.StartRow), std::min(Count(), Selection.EndRow)};
}

void ShowAllPartners(const VadodedizDataSource& store, DisplayOrder& order) {
    const std::int32_t count = store.RecordCount();
    // Starts from what is already shown; Assign then cuts the total to kMaxShown.
    std::vector<PartnerId> ids(order.Ids().begin(), order.Ids().end());
    ids.reserve(ids.size() + static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) ids.push_back(store.IdAt(i));
    order.Assign(std::move(ids));
}

void ShowInsertBoxPartners(VadodedizDataSource& store, DisplayOrder& order,
                           std::int32_t insertBoxId) {
    // Walks the store's find cursor while it reports kFound.
    for (int found = store.FindByInsertBoxFirst(insertBoxId); found == kFound;
         found = store.FindByInsertBoxNext()) {
        // A full list ends the search; the records found so far stay shown.
        if (!order.Append(store.IdAt(store.CurrentIndex()))) return;
    }
}

void SortByEntryId(const VadodedizDataSource& store, DisplayOrder& order, const EventPump& pump) {
    const int shown = order.Count();
    // Zero or one row is already in order.
    if (shown < 2) return;
    // Sort (entry ID, position) keys, which sit together in memory (short IDs
    // stay inside the strings), rather than looking each ID up again.
    struct Key {
        std::string id;
        int position;
    };
    std::vector<Key> keys(static_cast<std::size_t>(shown));
    for (int p = 0; p < shown; ++p) {
        const std::int32_t index = order.IndexAt(store, p);
        keys[static_cast<std::size_t>(p)] =
            Key{index >= 0 ? std::string(store.TextAt(kSlotEntryId, index)) : std::string(), p};
    }
    int comparisons = 0;
    std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        // The counter goes past 5000 on the 5001st comparison, then restarts from zero.
        if (++comparisons > kSortPumpInterval) {
            comparisons = 0;
            RunPendingEvents(pump);
        }
        return a.id < b.id;
    });
    // from[p] is the old position of the key now at p: IDs "b", "a", "c" sort to a(1), b(0), c(2),
    // giving {1, 0, 2}.
    std::vector<int> from(static_cast<std::size_t>(shown));
    for (int p = 0; p < shown; ++p)
        from[static_cast<std::size_t>(p)] = keys[static_cast<std::size_t>(p)].position;
    order.Permute(from);
}

void DisplayPartners(VadodedizDataSource& store, DisplayOrder& order,
                     std::optional<std::int32_t> insertBoxId, const EventPump& pump) {
    // Restart empties the order first, so filling starts from nothing.
    order.Restart();
    if (insertBoxId)
        ShowInsertBoxPartners(store, order, *insertBoxId);
    else
        ShowAllPartners(store, order);
    order.SelectFirstRow();
    SortByEntryId(store, order, pump);
    // The sort moved no cursor, so the current row becomes row 1.
    order.Selection.CurrentRow = order.Selection.CursorRow;
}

}  // namespace kestrel
