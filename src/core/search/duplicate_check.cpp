/*
 * Finds groups of records whose site URLs give the same directory key, in two ways that must
 * agree: a one-pass hash grouping and a quadratic reference built on the store's URL search. A
 * third function lists the groups in a view. The one-pass check numbers each key when it first
 * appears and counts its members. It then keeps only groups of two or more and fills them, in a
 * second pass, in store order.
 */
#include "core/search/duplicate_check.h"

#include <string>
#include <unordered_map>

#include "core/search/condition_search.h"

namespace kestrel {
namespace {

// Progress is told after this many records.
constexpr std::int32_t kProgressInterval = 1024;

}  // namespace

DuplicateGroups FindDuplicateGroups(const VadodedizDataSource& store,
                                    const DuplicateProgress& progress) {
    const std::int32_t n = store.RecordCount();
    // Group of every record (-1: no directory), groups numbered in the order
    // their first records come.
    std::vector<std::int32_t> groupOf(static_cast<std::size_t>(n), -1);
    std::vector<std::int32_t> sizes;
    std::unordered_map<std::string, std::int32_t> groupOfKey;
    // With room for n keys, the table does not rehash even when every record has its own
    // directory.
    groupOfKey.reserve(static_cast<std::size_t>(n));
    std::string key;
    for (std::int32_t i = 0; i < n; ++i) {
        if (progress && i % kProgressInterval == 0) progress(i);
        // A record whose URL gives no key keeps -1 and joins no group; key is reused from record
        // to record.
        if (!SiteUrlDirectoryKey(store.TextAt(kSlotSiteUrl, i), key)) continue;
        const auto [it, added] =
            groupOfKey.try_emplace(key, static_cast<std::int32_t>(sizes.size()));
        if (added) sizes.push_back(0);
        groupOf[static_cast<std::size_t>(i)] = it->second;
        ++sizes[static_cast<std::size_t>(it->second)];
    }

    // Groups of two or more keep their numbering order in the result.
    std::vector<std::int32_t> slot(sizes.size(), -1);
    DuplicateGroups groups;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        if (sizes[g] < 2) continue;
        slot[g] = static_cast<std::int32_t>(groups.size());
        groups.emplace_back().reserve(static_cast<std::size_t>(sizes[g]));
    }
    // This pass goes in index order, so each group lists its records in store order.
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t g = groupOf[static_cast<std::size_t>(i)];
        if (g >= 0 && slot[static_cast<std::size_t>(g)] >= 0)
            groups[static_cast<std::size_t>(slot[static_cast<std::size_t>(g)])].push_back(i);
    }
    // The final call reports all n records, even when n is not a multiple of 1024.
    if (progress) progress(n);
    return groups;
}

DuplicateGroups FindDuplicateGroupsBySearch(VadodedizDataSource& store) {
    const std::int32_t n = store.RecordCount();
    // '0' marks a record not yet in any group, '1' one already placed.
    std::vector<char> marks(static_cast<std::size_t>(n), '0');
    DuplicateGroups groups;
    for (std::int32_t k = 0; k < n; ++k) {
        if (marks[static_cast<std::size_t>(k)] != '0') continue;
        store.ReadSiteUrl(k);
        store.InitializeSearchCondition();
        store.SearchCondition.SiteUrl = store.DataSet.SiteUrl;
        for (int found = store.FindBySiteUrlFirst(); found == kFound;
             found = store.FindBySiteUrlNext()) {
            const std::int32_t p = store.CurrentIndex();
            // The record itself and records already grouped are skipped, so a record whose search
            // finds only itself never starts a group.
            if (p == k || marks[static_cast<std::size_t>(p)] != '0') continue;
            // A group is opened only when the first partner is found, so groups of one are never
            // recorded.
            if (marks[static_cast<std::size_t>(k)] == '0') {
                store.ReadRecord(k);
                groups.emplace_back().push_back(k);
                marks[static_cast<std::size_t>(k)] = '1';
            }
            store.ReadRecord(p);
            groups.back().push_back(p);
            marks[static_cast<std::size_t>(p)] = '1';
        }
    }
    return groups;
}

void ShowDuplicateGroups(VadodedizDataSource& store, DisplayOrder& order,
                         const DuplicateGroups& groups) {
    for (const auto& group : groups)
        for (const std::int32_t index : group) AppendStoreRecordRow(store, order, index);
    order.SelectFirstRow();
}

}  // namespace kestrel
