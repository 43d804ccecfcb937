// Partners by id in the store: ids stay with their records whatever happens
// before them, Get/Update/Add/Remove, Update cuts texts as WriteRecord does
// (and the undo history hears it), and records taken out and put back keep
// their ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/document/undo_history.h"
#include "core/document/vadodediz_list.h"
#include "core/list/partner.h"
#include "core/list/record_block.h"
#include "core/list/vadodediz_data_source.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;

// A partner with every field set, told apart by n.
Partner FullPartner(int n) {
    // FullPartner(n) always builds the same partner for the same n, so a fresh call serves as the
    // expected value for the record added from it.
    const std::string k = std::to_string(n);
    Partner p;
    // The serial is n padded to five characters; n = 1 gives 26AB00001.
    p.EntryId = "26AB" + std::string(5 - k.size(), '0') + k;
    // n % 9 + 1 keeps the day between 1 and 9, so the single leading 0 gives a two-digit day.
    p.EntryDate = "2026/01/0" + std::to_string(n % 9 + 1);
    p.SiteName = S("猫の森") + k;
    p.CatchCopy = S("ねこ");
    p.MasterName = "Taro" + k;
    p.SiteUrl = "http://p" + k + ".example/";
    p.LinkUrl = "http://p" + k + ".example/links.html";
    p.MailAddress = "m" + k + "@p.example";
    p.ContactForm = "http://p" + k + ".example/bbs/";
    p.BannerUrl = "http://p" + k + ".example/b.gif";
    p.Summary = S("説明") + k;
    p.CompleteDate = "2026/02/03";
    p.Note = S("メモ") + k;
    p.HailDate = "2026/01/31";
    p.State = kLinkStateListed;
    p.Kind = kLinkKindBanner;
    p.Page = kTopSubSub;
    p.CheckEnable = 1;
    p.ThankMail = 1;
    p.WhichHail = 2;
    // The first insert box carries n, so the partners' numbers differ as well as their texts.
    p.InsertBox = {n, 0, 3, 0};
    return p;
}

// Adds FullPartner(1) through FullPartner(count) in order and returns their ids; ids[k] belongs to
// partner k + 1.
std::vector<PartnerId> AddPartners(VadodedizDataSource& store, int count) {
    std::vector<PartnerId> ids;
    for (int n = 1; n <= count; ++n) {
        const VadodedizDataSource::Added added = store.Add(FullPartner(n));
        EXPECT_EQ(added.result, kAddDone);
        // A successful Add yields an id that tests true. The refused Add in AddRefusesAFullStore
        // yields one that tests false.
        EXPECT_TRUE(added.id);
        ids.push_back(added.id);
    }
    return ids;
}

// Every id of `ids` that is still in the store names the record of its
// partner; every other one names none.
void ExpectIdsFindTheirPartners(const VadodedizDataSource& store, const std::vector<PartnerId>& ids,
                                const std::vector<int>& gone) {
    // Starts below every index, so the first live id may sit at 0 and each later one must sit
    // further on. Deletes keep the survivors in their order.
    std::int32_t lastIndex = -1;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const int n = static_cast<int>(k) + 1;
        SCOPED_TRACE("partner " + std::to_string(n));
        // gone holds 0-based store indices, matching k, while n is the 1-based partner number.
        if (std::find(gone.begin(), gone.end(), static_cast<int>(k)) != gone.end()) {
            EXPECT_EQ(store.IndexOf(ids[k]), -1);
            EXPECT_FALSE(store.Contains(ids[k]));
            EXPECT_FALSE(store.Get(ids[k]).has_value());
            continue;
        }
        const std::int32_t index = store.IndexOf(ids[k]);
        ASSERT_GE(index, 0);
        EXPECT_GT(index, lastIndex);  // store order kept
        lastIndex = index;
        EXPECT_EQ(store.IdAt(index), ids[k]);
        // The text read by index and the record read by id must agree.
        EXPECT_EQ(store.TextAt(kSlotEntryId, index), FullPartner(n).EntryId);
        const std::optional<Partner> got = store.Get(ids[k]);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, FullPartner(n));
    }
}

TEST(PartnerStore, IdsStayWithTheirRecordsThroughDeletes) {
    struct Case {
        const char* name;
        std::vector<int> gone;  // store indices at the start, 0-based
        int how;  // 0 DeleteRecord one by one (highest first), 1 DeleteRecords, 2 Remove
    };
    const std::vector<Case> cases = {
        {"the first record", {0}, 0},
        {"a middle record", {3}, 0},
        {"the last record", {5}, 0},
        {"several at once", {0, 2, 4}, 1},
        {"every record", {0, 1, 2, 3, 4, 5}, 1},
        {"by id", {1, 4}, 2},
        {"the first by id", {0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VadodedizDataSource store;
        const std::vector<PartnerId> ids = AddPartners(store, 6);
        switch (c.how) {
            case 0:
                // Highest index first, so the indices still to delete keep pointing at their
                // records.
                for (auto it = c.gone.rbegin(); it != c.gone.rend(); ++it)
                    ASSERT_TRUE(store.DeleteRecord(*it));
                break;
            case 1:
                // DeleteRecords returns how many records it deleted; here that is every one asked
                // for.
                ASSERT_EQ(store.DeleteRecords({c.gone.begin(), c.gone.end()}),
                          static_cast<std::int32_t>(c.gone.size()));
                break;
            default:
                for (int k : c.gone) ASSERT_TRUE(store.Remove(ids[static_cast<std::size_t>(k)]));
                break;
        }
        EXPECT_EQ(store.RecordCount(), 6 - static_cast<std::int32_t>(c.gone.size()));
        ExpectIdsFindTheirPartners(store, ids, c.gone);

        // A removed id is not given out again.
        const PartnerId fresh = store.Add(FullPartner(7)).id;
        EXPECT_TRUE(fresh);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), fresh), 0);
        EXPECT_EQ(store.IndexOf(fresh), store.RecordCount() - 1);
        ExpectIdsFindTheirPartners(store, ids, c.gone);
    }
}

TEST(PartnerStore, GetUpdateAddRemove) {
    VadodedizDataSource store;
    // On an empty store every lookup fails quietly. IdAt past the end gives kNoPartner, IndexOf
    // gives -1, and Update and Remove return false.
    EXPECT_EQ(store.IdAt(0), kNoPartner);
    EXPECT_EQ(store.IndexOf(kNoPartner), -1);
    EXPECT_FALSE(store.Get(kNoPartner).has_value());
    EXPECT_FALSE(store.Update(kNoPartner, FullPartner(1)));
    EXPECT_FALSE(store.Remove(kNoPartner));

    const std::vector<PartnerId> ids = AddPartners(store, 3);
    // Ids grow in the order the records were added.
    EXPECT_TRUE(ids[0] < ids[1] && ids[1] < ids[2]);
    EXPECT_EQ(store.PartnerAt(1), FullPartner(2));
    // The record reads the same through the DataSet.
    ASSERT_TRUE(store.ReadRecord(1));
    EXPECT_EQ(store.DataSet, ToDataSet(FullPartner(2)));
    EXPECT_EQ(ToPartner(store.DataSet), FullPartner(2));

    Partner changed = FullPartner(2);
    changed.SiteName = S("犬の丘");
    changed.State = kLinkStateNotListed;
    changed.InsertBox = {0, 0, 0, 9};
    changed.ThankMail = 0;
    store.DataSet = VadodedizDataSet{};  // Update does not use the buffer
    ASSERT_TRUE(store.Update(ids[1], changed));
    EXPECT_EQ(store.Get(ids[1]), changed);
    // The new numbers reach the per-index view too: the fourth insert box is now 9.
    EXPECT_EQ(store.NumbersAt(1).InsertBox[3], 9);
    EXPECT_EQ(store.Get(ids[0]), FullPartner(1));
    EXPECT_EQ(store.Get(ids[2]), FullPartner(3));
    EXPECT_EQ(store.DataSet, VadodedizDataSet{});

    ASSERT_TRUE(store.Remove(ids[1]));
    // Removing or updating an id that is already removed fails and changes nothing.
    EXPECT_FALSE(store.Remove(ids[1]));
    EXPECT_FALSE(store.Update(ids[1], changed));
    EXPECT_EQ(store.RecordCount(), 2);
    // The third record moves down to index 1 but keeps its id.
    EXPECT_EQ(store.IndexOf(ids[2]), 1);
    EXPECT_EQ(store.Get(ids[2]), FullPartner(3));
}

TEST(PartnerStore, AddRefusesAFullStore) {
    VadodedizDataSource store;
    // AddRecord appends an empty record; kMaxRecords of them leave no room.
    for (std::int32_t i = 0; i < VadodedizDataSource::kMaxRecords; ++i)
        ASSERT_EQ(store.AddRecord(), kAddDone);
    const VadodedizDataSource::Added added = store.Add(FullPartner(1));
    // A refused Add reports kAddStoreFull, gives an id that tests false, and leaves the count at
    // the limit.
    EXPECT_EQ(added.result, kAddStoreFull);
    EXPECT_FALSE(added.id);
    EXPECT_EQ(store.RecordCount(), VadodedizDataSource::kMaxRecords);
}

TEST(PartnerStore, UpdateAndAddCutLongTextsAsWriteRecordDoes) {
    // 254 ASCII bytes and a two-byte character: the character does not fit.
    const std::string tooLong = std::string(254, 'a') + S("猫") + "tail";
    VadodedizDataSource store;
    const PartnerId id = store.Add(FullPartner(1)).id;
    // Loading record 0 first keeps its other fields; only Note and SiteUrl change before the
    // write-back.
    store.ReadRecord(0);
    store.DataSet.Note = tooLong;
    // 307 ASCII bytes, cut to exactly kMaxTextBytes because every byte is a whole character.
    store.DataSet.SiteUrl = "http://" + std::string(300, 'x');
    store.WriteRecord(0);
    const Partner written = store.PartnerAt(0);
    ASSERT_LE(written.Note.size(), VadodedizDataSource::kMaxTextBytes);
    EXPECT_EQ(written.Note, std::string(254, 'a'));

    Partner p = FullPartner(1);
    // The first Update restores short texts, so the second Update is what must cut Note and
    // SiteUrl to the results WriteRecord gave.
    ASSERT_TRUE(store.Update(id, p));
    p.Note = tooLong;
    p.SiteUrl = "http://" + std::string(300, 'x');
    ASSERT_TRUE(store.Update(id, p));
    EXPECT_EQ(store.Get(id)->Note, written.Note);
    EXPECT_EQ(store.Get(id)->SiteUrl, written.SiteUrl);
    EXPECT_EQ(store.Get(id)->SiteUrl.size(), VadodedizDataSource::kMaxTextBytes);

    // Add applies the same cut to a Partner with long texts.
    const PartnerId added = store.Add(p).id;
    EXPECT_EQ(store.Get(added)->Note, written.Note);
}

TEST(PartnerStore, TheUndoHistoryHearsUpdateAddAndRemove) {
    VadodedizList list;
    VadodedizDataSource& store = list.Store();
    const std::vector<PartnerId> ids = AddPartners(store, 3);
    // Clearing the history and the modified flag after the setup leaves only the steps below to
    // undo.
    list.History().Clear();
    list.SetModified(false);

    Partner changed = FullPartner(2);
    changed.Note = std::string(300, 'n');
    changed.State = kLinkStateUnclear;
    {
        // The Update made while step is in scope is what the Undo below takes back.
        UndoStepScope step(list, {UndoStepKind::kEdit, 0});
        ASSERT_TRUE(store.Update(ids[1], changed));
    }
    const Partner cut = *store.Get(ids[1]);
    // The 300-byte note is stored cut to kMaxTextBytes, and that cut value is what Redo must bring
    // back.
    EXPECT_EQ(cut.Note, std::string(VadodedizDataSource::kMaxTextBytes, 'n'));
    ASSERT_TRUE(list.History().CanUndo());
    ASSERT_TRUE(list.Undo());
    // Undo restores FullPartner(2) exactly. Redo then brings back the cut record, not the 300-byte
    // note.
    EXPECT_EQ(store.Get(ids[1]), FullPartner(2));
    ASSERT_TRUE(list.Redo());
    EXPECT_EQ(store.Get(ids[1]), cut);

    PartnerId added;
    {
        UndoStepScope step(list, {UndoStepKind::kNewRecord, 0});
        added = store.Add(FullPartner(9)).id;
    }
    EXPECT_EQ(store.RecordCount(), 4);
    // Undoing the new-record step removes the appended record and its id.
    ASSERT_TRUE(list.Undo());
    EXPECT_EQ(store.RecordCount(), 3);
    EXPECT_FALSE(store.Contains(added));

    {
        UndoStepScope step(list, {UndoStepKind::kDelete, 1});
        ASSERT_TRUE(store.Remove(ids[0]));
    }
    EXPECT_FALSE(store.Contains(ids[0]));
    ASSERT_TRUE(list.Undo());
    // Back under its old id, where it was.
    EXPECT_EQ(store.IndexOf(ids[0]), 0);
    EXPECT_EQ(store.Get(ids[0]), FullPartner(1));
    // The records after it move back to their old indices.
    EXPECT_EQ(store.IndexOf(ids[1]), 1);
    EXPECT_EQ(store.IndexOf(ids[2]), 2);
}

TEST(PartnerStore, RecordsPutBackKeepTheirIds) {
    struct Case {
        const char* name;
        // Store indices of the records taken out, ascending as listed.
        std::vector<std::int32_t> taken;
        std::vector<std::int32_t> putAt;  // empty: where they were
        int addedBetween;                 // records appended after the take
    };
    const std::vector<Case> cases = {
        {"one in the middle", {2}, {}, 0},
        {"the first and the last", {0, 5}, {}, 0},
        {"several, new records appended meanwhile", {1, 3, 4}, {}, 2},
        {"put back elsewhere: the ids fall out of order", {0}, {4}, 0},
        {"two moved to the front", {4, 5}, {0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VadodedizDataSource store;
        const std::vector<PartnerId> ids = AddPartners(store, 6);
        RecordBlock block;
        block.indices = c.taken;
        // TakeRecords removes the records at block.indices and fills block.ids with their ids in
        // the same order. While out, those ids are not found.
        store.TakeRecords(block);
        ASSERT_EQ(block.ids.size(), c.taken.size());
        for (std::size_t k = 0; k < c.taken.size(); ++k) {
            EXPECT_EQ(block.ids[k], ids[static_cast<std::size_t>(c.taken[k])]);
            EXPECT_FALSE(store.Contains(block.ids[k]));
        }
        std::vector<PartnerId> added;
        // Records added while the block is out go to the end and get new ids.
        for (int n = 0; n < c.addedBetween; ++n) added.push_back(store.Add(FullPartner(20 + n)).id);

        if (!c.putAt.empty()) block.indices = c.putAt;
        // The target indices are copied before PutRecords, so the check below does not read the
        // block after the call.
        const std::vector<std::int32_t> at = block.indices;
        // PutRecords inserts each record of the block at its index in block.indices, under the id
        // it had.
        ASSERT_TRUE(store.PutRecords(block));
        EXPECT_EQ(store.RecordCount(), 6 + c.addedBetween);
        // Every id is found, at the index its record now holds.
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const std::int32_t index = store.IndexOf(ids[k]);
            ASSERT_GE(index, 0) << k;
            EXPECT_EQ(store.IdAt(index), ids[k]);
            EXPECT_EQ(store.Get(ids[k]), FullPartner(static_cast<int>(k) + 1)) << k;
        }
        for (std::size_t k = 0; k < at.size(); ++k)
            EXPECT_EQ(store.IndexOf(ids[static_cast<std::size_t>(c.taken[k])]), at[k]);
        for (std::size_t n = 0; n < added.size(); ++n)
            EXPECT_EQ(store.Get(added[n]), FullPartner(20 + static_cast<int>(n)));
        // Only when nothing moved and nothing was added does the original order come back exactly.
        if (c.putAt.empty() && c.addedBetween == 0) {
            for (std::int32_t i = 0; i < 6; ++i)
                EXPECT_EQ(store.IdAt(i), ids[static_cast<std::size_t>(i)]);
        }

        // Deleting after the restore still finds the rest.
        ASSERT_TRUE(store.Remove(ids[2]));
        // After ids[2] is removed, every other id is still found, whatever order the restore left.
        for (std::size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(store.Contains(ids[k]), k != 2) << k;
        // And new ids stay new.
        const PartnerId fresh = store.Add(FullPartner(30)).id;
        EXPECT_EQ(std::count(ids.begin(), ids.end(), fresh), 0);
        EXPECT_EQ(std::count(added.begin(), added.end(), fresh), 0);
        // A fresh id is new to the store, and its record is last.
        EXPECT_EQ(store.IndexOf(fresh), store.RecordCount() - 1);
    }
}

}  // namespace
}  // namespace kestrel
