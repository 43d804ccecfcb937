/*
 * Tests the record store, which keeps partner records by index and exchanges them through the
 * public DataSet buffer. AddRecord appends and makes the new record current, WriteRecord stores
 * the buffer at an index and cuts long texts, and ReadRecord loads a record back and makes it
 * current. Each search pairs a First call that starts from the beginning with Next calls that go
 * on from the last hit, leaving the hit in DataSet and CurrentIndex. A replaced global operator
 * new can fail a chosen allocation, so that AddRecord can be checked to leave the store
 * consistent.
 */
#include "core/list/vadodediz_data_source.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "core/support/sjis_literal.h"

// Allocation failure injection: when armed, the n-th following allocation
// throws std::bad_alloc.
namespace {
// Countdown of allocations until the failure: -1 disarms it, and 0 fails the very next allocation.
// It is atomic because operator new can be called from any thread.
std::atomic<int> g_failAllocationIn{-1};
}  // namespace

// The replacement pair below allocates with malloc and frees with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    // Each armed call takes one off the countdown. The call that finds 0 throws and leaves -1
    // behind, so exactly one allocation fails.
    int countdown = g_failAllocationIn.load();
    if (countdown >= 0) {
        g_failAllocationIn = countdown - 1;
        if (countdown == 0) throw std::bad_alloc();
    }
    // malloc(0) may return a null pointer, so a zero-byte request asks for one byte, and a null
    // result always means failure.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Both delete forms release with free, to match the malloc above.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace kestrel {
namespace {
using test::S;

// Appends a record with the given texts and numbers.
void Append(VadodedizDataSource& store, const VadodedizDataSet& record) {
    // AddRecord makes the new record current, so WriteRecord at CurrentIndex fills the record just
    // appended.
    ASSERT_EQ(store.AddRecord(), kAddDone);
    store.DataSet = record;
    ASSERT_TRUE(store.WriteRecord(store.CurrentIndex()));
}

VadodedizDataSet WithEntryId(std::string id) {
    VadodedizDataSet r;
    r.EntryId = std::move(id);
    return r;
}

VadodedizDataSet FullRecord(int n) {
    VadodedizDataSet r;
    for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot)
        r.Text(slot) = std::to_string(slot) + "-" + std::to_string(n) + "t";
    r.SiteName = S("日本のサイト") + std::to_string(n);
    r.LinkKind = 5;
    r.LinkState = 2;
    r.TopSub = 1;
    r.CheckEnable = 1;
    r.ThankMail = 1;
    r.WhichHail = 2;
    r.InsertBox1 = 3;
    r.InsertBox2 = 999;
    r.InsertBox3 = 0;
    r.InsertBox4 = 7;
    return r;
}

// Every index found by a First/Next pair, in order.
template <typename First, typename Next>
std::vector<std::int32_t> FindAll(VadodedizDataSource& store, First first, Next next) {
    std::vector<std::int32_t> found;
    // first and next are member-function pointers. The loop records CurrentIndex after each hit
    // and stops at the first result other than kFound.
    for (int r = (store.*first)(); r == kFound; r = (store.*next)())
        found.push_back(store.CurrentIndex());
    return found;
}

std::vector<std::int32_t> FindAllByCondition(VadodedizDataSource& store) {
    return FindAll(store, &VadodedizDataSource::FindByConditionFirst,
                   &VadodedizDataSource::FindByConditionNext);
}

std::vector<std::int32_t> FindAllBySiteUrl(VadodedizDataSource& store) {
    return FindAll(store, &VadodedizDataSource::FindBySiteUrlFirst,
                   &VadodedizDataSource::FindBySiteUrlNext);
}

TEST(VadodedizDataSource, AppendedRecordAndResetBufferDefaults) {
    VadodedizDataSource store;
    ASSERT_EQ(store.AddRecord(), kAddDone);
    EXPECT_EQ(store.CurrentIndex(), 0);
    EXPECT_EQ(store.RecordCount(), 1);
    EXPECT_EQ(store.DataSet, VadodedizDataSet{});  // AddRecord never touches the buffer

    ASSERT_TRUE(store.ReadRecord(0));
    for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot) {
        const bool url = slot == kSlotSiteUrl || slot == kSlotLinkUrl || slot == kSlotContactForm ||
                         slot == kSlotBannerUrl;
        EXPECT_EQ(store.DataSet.Text(slot), url ? "http://" : "") << "slot " << slot;
    }
    // In a new record the first three numbers are -1 and the rest are 0.
    EXPECT_EQ(store.NumbersAt(0), (VadodedizNumbers{-1, -1, -1, 0, 0, 0, {0, 0, 0, 0}}));

    store.InitializeDataSet();
    for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot)
        EXPECT_EQ(store.DataSet.Text(slot), "");
    EXPECT_EQ(store.DataSet.LinkKind, -1);
    EXPECT_EQ(store.DataSet.LinkState, -1);
    EXPECT_EQ(store.DataSet.TopSub, -1);
    EXPECT_EQ(store.DataSet.WhichHail, 0);
}

TEST(VadodedizDataSource, HoldsAtMost100000Records) {
    VadodedizDataSource store;
    for (int i = 0; i < 99999; ++i) ASSERT_EQ(store.AddRecord(), kAddDone);
    ASSERT_EQ(store.AddRecord(), kAddDone);
    // The 100000th record sits at index 99999. The refused add after it keeps both the count and
    // the current index.
    EXPECT_EQ(store.CurrentIndex(), 99999);
    EXPECT_EQ(store.AddRecord(), kAddStoreFull);
    EXPECT_EQ(store.RecordCount(), 100000);
    EXPECT_EQ(store.CurrentIndex(), 99999);

    // Initialize empties the store, so adding works again.
    store.Initialize();
    EXPECT_EQ(store.RecordCount(), 0);
    EXPECT_EQ(store.AddRecord(), kAddDone);
}

TEST(VadodedizDataSource, WriteAndReadRoundTripEveryField) {
    VadodedizDataSource store;
    for (int i = 0; i < 3; ++i) Append(store, FullRecord(i));
    for (int i = 0; i < 3; ++i) {
        store.InitializeDataSet();
        ASSERT_TRUE(store.ReadRecord(i));
        EXPECT_EQ(store.DataSet, FullRecord(i));
        EXPECT_EQ(store.CurrentIndex(), i);
    }
    ASSERT_TRUE(store.ReadRecord(0));
    store.InitializeDataSet();
    // ReadSiteUrl loads only SiteUrl, leaving the cleared SiteName, but still makes record 2
    // current.
    ASSERT_TRUE(store.ReadSiteUrl(2));
    EXPECT_EQ(store.DataSet.SiteUrl, FullRecord(2).SiteUrl);
    EXPECT_EQ(store.DataSet.SiteName, "");
    EXPECT_EQ(store.CurrentIndex(), 2);
}

TEST(VadodedizDataSource, IndicesOutOfRangeChangeNothing) {
    VadodedizDataSource store;
    EXPECT_FALSE(store.DeleteRecord(0));
    Append(store, FullRecord(0));
    Append(store, FullRecord(1));
    ASSERT_TRUE(store.ReadRecord(0));
    const VadodedizDataSet before = store.DataSet;

    // -1 is below the range, 2 is one past the last record, and 100000 is past the capacity. Every
    // call returns false and leaves the buffer, current index and count as they were.
    for (std::int32_t index : {-1, 2, 100000}) {
        EXPECT_FALSE(store.ReadRecord(index));
        EXPECT_FALSE(store.ReadSiteUrl(index));
        EXPECT_FALSE(store.WriteRecord(index));
        EXPECT_FALSE(store.DeleteRecord(index));
        EXPECT_EQ(store.DataSet, before);
        EXPECT_EQ(store.CurrentIndex(), 0);
        EXPECT_EQ(store.RecordCount(), 2);
    }
    // The direct accessors throw std::out_of_range instead, since record 2 and slot 14 do not
    // exist.
    EXPECT_THROW(store.TextAt(0, 2), std::out_of_range);
    EXPECT_THROW(store.TextAt(14, 0), std::out_of_range);
    EXPECT_THROW(store.NumbersAt(-1), std::out_of_range);
}

TEST(VadodedizDataSource, WriteCutsLongTextsAtACharacterBoundary) {
    VadodedizDataSource store;
    VadodedizDataSet record;
    std::string wide;
    for (int i = 0; i < 128; ++i) wide += S("あ");  // 256 bytes
    record.Summary = wide;
    record.Note = "a" + wide;                 // 257 bytes, a character straddles byte 255
    record.SiteName = std::string(255, 'x');  // exactly the limit
    Append(store, record);

    // Summary's 128th character would take bytes 255 and 256. The cut stops before that character,
    // at 254 bytes, instead of splitting it.
    EXPECT_EQ(store.TextAt(kSlotSummary, 0).size(), 254u);
    // With the leading a, 127 characters end exactly at byte 255, and all of them are kept.
    EXPECT_EQ(store.TextAt(kSlotNote, 0), "a" + wide.substr(0, 254));
    // A text of exactly 255 bytes is stored whole.
    EXPECT_EQ(store.TextAt(kSlotSiteName, 0), record.SiteName);
}

TEST(VadodedizDataSource, DeletingMovesLaterRecordsDown) {
    VadodedizDataSource store;
    for (int i = 0; i < 3; ++i) Append(store, FullRecord(i));
    ASSERT_TRUE(store.DeleteRecord(0));
    // Deleting index 0 leaves the current index at 0, which now names the former second record.
    EXPECT_EQ(store.CurrentIndex(), 0);
    ASSERT_EQ(store.RecordCount(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(store.ReadRecord(i));
        EXPECT_EQ(store.DataSet, FullRecord(i + 1));
    }
}

TEST(VadodedizDataSource, BatchDeleteEqualsDeletingOneByOne) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        VadodedizDataSource batch, single;
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            Append(batch, FullRecord(i));
            Append(single, FullRecord(i));
        }
        std::vector<std::int32_t> doomed;
        for (int i = 0; i < count; ++i)
            if (random() % 3 == 0) doomed.push_back(i);
        // Deleting one by one from the highest keeps the lower indices valid.
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) single.DeleteRecord(*it);
        // The request is shuffled and padded with -1, count and a duplicate. DeleteRecords must
        // not depend on the order, must skip out-of-range indices, and must delete each record
        // once.
        std::shuffle(doomed.begin(), doomed.end(), random);
        std::vector<std::int32_t> request = doomed;
        request.push_back(-1);                                   // ignored
        request.push_back(count);                                // ignored
        if (!doomed.empty()) request.push_back(doomed.front());  // duplicate, ignored

        // The return value counts only the records actually deleted.
        EXPECT_EQ(batch.DeleteRecords(request), static_cast<std::int32_t>(doomed.size()));
        ASSERT_EQ(batch.RecordCount(), single.RecordCount());
        for (std::int32_t i = 0; i < batch.RecordCount(); ++i) {
            batch.ReadRecord(i);
            single.ReadRecord(i);
            EXPECT_EQ(batch.DataSet, single.DataSet);
        }
    }
}

// Fail the k-th allocation of the first append into a fresh store (one per
// list, when the lists take their room).
class AddRecordOutOfMemory : public testing::TestWithParam<int> {};

TEST_P(AddRecordOutOfMemory, Returns3AndKeepsTheListsInStep) {
    VadodedizDataSource store;
    // Arming and disarming tightly around the one AddRecord call keeps the allocations of the test
    // macros out of the countdown.
    g_failAllocationIn = GetParam();
    const int result = store.AddRecord();
    g_failAllocationIn = -1;
    // The failure is reported as kAddOutOfMemory, and the store stays empty with current index 0.
    EXPECT_EQ(result, kAddOutOfMemory);
    EXPECT_EQ(store.RecordCount(), 0);
    EXPECT_EQ(store.CurrentIndex(), 0);

    // Every list still has one element per record.
    ASSERT_EQ(store.AddRecord(), kAddDone);
    EXPECT_EQ(store.CurrentIndex(), 0);
    Append(store, FullRecord(1));
    EXPECT_EQ(store.CurrentIndex(), 1);
    // The delete and the reads afterwards show the one remaining record at index 0 and nothing at
    // 1. This only holds if every list stayed the same length after the failure.
    ASSERT_TRUE(store.DeleteRecord(0));
    ASSERT_TRUE(store.ReadRecord(0));
    EXPECT_EQ(store.DataSet, FullRecord(1));
    EXPECT_FALSE(store.ReadRecord(1));
}

// Countdowns 0 through 14 fail each allocation of the append in turn, starting from the first.
INSTANTIATE_TEST_SUITE_P(EveryList, AddRecordOutOfMemory, testing::Range(0, 15));

// ---- condition search ----

struct EntryIdRangeCase {
    const char* low;
    const char* high;
    const char* id;
    bool matches;
};

void PrintTo(const EntryIdRangeCase& c, std::ostream* os) {
    *os << c.low << ".." << c.high << " on " << c.id;
}

class EntryIdCriterion : public testing::TestWithParam<EntryIdRangeCase> {};

TEST_P(EntryIdCriterion, MatchesAsExpected) {
    const EntryIdRangeCase& c = GetParam();
    VadodedizDataSource store;
    Append(store, WithEntryId(c.id));
    store.InitializeSearchCondition();
    store.SearchCondition.EntryIdLow = c.low;
    store.SearchCondition.EntryIdHigh = c.high;
    // Only EntryIdLow and EntryIdHigh are set. As the cases show, the text before the ID's
    // trailing digits must equal the low bound's, and the ID's number must lie between the two
    // bounds' numbers, inclusive.
    EXPECT_EQ(store.FindByConditionFirst() == kFound, c.matches)
        << c.low << ".." << c.high << " on " << c.id;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryIdCriterion,
    testing::Values(EntryIdRangeCase{"08AB0010", "08AB0020", "08AB0015", true},
                    EntryIdRangeCase{"08AB0010", "08AB0020", "08AB0010", true},
                    EntryIdRangeCase{"08AB0010", "08AB0020", "08AB0020", true},
                    EntryIdRangeCase{"08AB0010", "08AB0020", "08AC0015", false},
                    EntryIdRangeCase{"08AB0010", "08AB0020", "08AB0009", false},
                    EntryIdRangeCase{"08AB0010", "08AB0020", "08AB", false},
                    EntryIdRangeCase{"08AB0010", "08AB0020", "", false},
                    // The high bound's prefix is not compared, only its number.
                    EntryIdRangeCase{"08AB0010", "ZZ20", "08AB0015", true},
                    // A high bound without digits counts as 0.
                    EntryIdRangeCase{"08AB0010", "ZZ", "08AB0015", false},
                    // A low bound without digits: only the prefix counts.
                    EntryIdRangeCase{"08AB", "whatever", "08AB99999", true},
                    EntryIdRangeCase{"08AB", "whatever", "08AB", true},
                    EntryIdRangeCase{"08AB", "whatever", "08ABC1", false},
                    // A low bound of digits only: no prefix test.
                    EntryIdRangeCase{"10", "20", "XY15", true},
                    EntryIdRangeCase{"10", "20", "XY21", false},
                    // Without a high bound the ID must be equal.
                    EntryIdRangeCase{"08AB0010", "", "08AB0010", true},
                    EntryIdRangeCase{"08AB0010", "", "08AB00100", false},
                    // Long digit runs saturate instead of overflowing.
                    EntryIdRangeCase{"A1", "A99999999999999999999999", "A123456789012345678901",
                                     true}));

struct DateRangeCase {
    const char* low;
    const char* high;
    const char* date;
    bool matches;
};

void PrintTo(const DateRangeCase& c, std::ostream* os) {
    *os << c.low << ".." << c.high << " on " << c.date;
}

class DateCriterion : public testing::TestWithParam<DateRangeCase> {};

TEST_P(DateCriterion, MatchesInByteOrderForEachDateField) {
    const DateRangeCase& c = GetParam();
    struct Field {
        std::string VadodedizDataSet::*record;
        std::string VadodedizSearchCondition::*low;
        std::string VadodedizSearchCondition::*high;
    };
    // The same range cases run against each of the three date fields, each in a fresh store with
    // only that field set.
    for (const Field& f :
         {Field{&VadodedizDataSet::EntryDate, &VadodedizSearchCondition::EntryDateLow,
                &VadodedizSearchCondition::EntryDateHigh},
          Field{&VadodedizDataSet::CompleteDate, &VadodedizSearchCondition::CompleteDateLow,
                &VadodedizSearchCondition::CompleteDateHigh},
          Field{&VadodedizDataSet::HailDate, &VadodedizSearchCondition::HailDateLow,
                &VadodedizSearchCondition::HailDateHigh}}) {
        VadodedizDataSource store;
        VadodedizDataSet record;
        record.*f.record = c.date;
        Append(store, record);
        store.InitializeSearchCondition();
        store.SearchCondition.*f.low = c.low;
        store.SearchCondition.*f.high = c.high;
        // Dates compare as bytes, not as dates. "2008/6/15" fails because its '6' sorts after the
        // '1' in the same position of "2008/12/31", and an empty date sorts before any low bound.
        EXPECT_EQ(store.FindByConditionFirst() == kFound, c.matches)
            << c.low << ".." << c.high << " on " << c.date;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateCriterion,
    testing::Values(DateRangeCase{"2008/01/01", "2008/12/31", "2008/06/15", true},
                    DateRangeCase{"2008/01/01", "2008/12/31", "2008/6/15", false},
                    DateRangeCase{"2008/01/01", "2008/12/31", "", false},
                    DateRangeCase{"2008/01/01", "2008/12/31", "2008/12/31", true},
                    DateRangeCase{"2008/01/01", "2008/12/31", "2009/01/01", false},
                    DateRangeCase{"2008/01/01", "", "2008/01/01", true},
                    DateRangeCase{"2008/01/01", "", "2008/01/02", false}));

TEST(VadodedizDataSource, HighTextsAloneAreNoCriterion) {
    VadodedizDataSource store;
    Append(store, WithEntryId("08AB0001"));
    store.InitializeSearchCondition();
    store.SearchCondition.EntryIdHigh = "x";
    store.SearchCondition.EntryDateHigh = "x";
    store.SearchCondition.CompleteDateHigh = "x";
    store.SearchCondition.HailDateHigh = "x";
    store.SearchCondition.LinkKind = 3;  // a value without its flag
    // Neither high bounds nor an unflagged value count as a condition. FindByConditionFirst then
    // finds nothing, rather than every record.
    EXPECT_FALSE(store.IsSearchConditionSet());
    EXPECT_EQ(store.FindByConditionFirst(), kNotFound);

    // With the condition's reset value, UseThankMail matches this record's default ThankMail.
    store.SearchCondition.UseThankMail = true;
    EXPECT_TRUE(store.IsSearchConditionSet());
    EXPECT_EQ(store.FindByConditionFirst(), kFound);
}

TEST(VadodedizDataSource, TextCriteriaMatchSubstringsOnCharacterBoundaries) {
    VadodedizDataSource store;
    VadodedizDataSet a;
    a.SiteName = "xxabyy";
    Append(store, a);
    VadodedizDataSet b;
    b.SiteName = S("表");  // 0x95 0x5C: the second byte is a backslash
    Append(store, b);
    VadodedizDataSet c;
    c.SiteName = S("表") + "\\";
    Append(store, c);

    store.InitializeSearchCondition();
    store.SearchCondition.SiteName = "ab";
    // Matching is by substring and is case-sensitive: ab finds record 0, and AB finds nothing.
    EXPECT_EQ(FindAllByCondition(store), (std::vector<std::int32_t>{0}));
    store.SearchCondition.SiteName = "AB";
    EXPECT_EQ(FindAllByCondition(store), (std::vector<std::int32_t>{}));
    store.SearchCondition.SiteName = "\\";
    // A backslash finds only record 2. In record 1 that byte is the second half of a character,
    // and matches start only on character boundaries.
    EXPECT_EQ(FindAllByCondition(store), (std::vector<std::int32_t>{2}));
}

TEST(VadodedizDataSource, EveryTextCriterionTestsItsOwnField) {
    using Criterion = std::string VadodedizSearchCondition::*;
    // SiteUrl is left out here, because it is compared after decoding and is tested separately.
    const std::pair<int, Criterion> fields[] = {
        {kSlotSiteName, &VadodedizSearchCondition::SiteName},
        {kSlotCatchCopy, &VadodedizSearchCondition::CatchCopy},
        {kSlotMasterName, &VadodedizSearchCondition::MasterName},
        {kSlotLinkUrl, &VadodedizSearchCondition::LinkUrl},
        {kSlotMailAddress, &VadodedizSearchCondition::MailAddress},
        {kSlotContactForm, &VadodedizSearchCondition::ContactForm},
        {kSlotBannerUrl, &VadodedizSearchCondition::BannerUrl},
        {kSlotSummary, &VadodedizSearchCondition::Summary},
        {kSlotNote, &VadodedizSearchCondition::Note},
    };
    VadodedizDataSource store;
    for (const auto& [slot, criterion] : fields) {
        VadodedizDataSet record;
        // Record i carries the needle in slot i only, between two-byte characters, so criterion i
        // must find record i and no other.
        record.Text(slot) = S("前needle後");
        Append(store, record);
    }
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        store.InitializeSearchCondition();
        store.SearchCondition.*fields[i].second = "needle";
        EXPECT_EQ(FindAllByCondition(store), (std::vector<std::int32_t>{std::int32_t(i)}));
    }
}

TEST(VadodedizDataSource, ValueCriteriaNeedTheirFlags) {
    VadodedizDataSource store;
    Append(store, FullRecord(0));  // LinkKind 5, LinkState 2, TopSub 1, boxes 3, 999, 0, 7
    Append(store, VadodedizDataSet{});
    struct Case {
        void (*set)(VadodedizSearchCondition&);
        std::vector<std::int32_t> found;
    };
    // An insert-box criterion matches when any of the four boxes holds the value. 7 is record 0's
    // fourth box, 0 is in both records and 4 is in neither. Several flagged criteria must all
    // match.
    const Case cases[] = {
        {[](VadodedizSearchCondition& c) { c.UseLinkKind = true, c.LinkKind = 5; }, {0}},
        {[](VadodedizSearchCondition& c) { c.UseLinkKind = true; }, {1}},  // reset value -1
        {[](VadodedizSearchCondition& c) { c.UseLinkState = true, c.LinkState = 2; }, {0}},
        {[](VadodedizSearchCondition& c) { c.UseTopSub = true, c.TopSub = 1; }, {0}},
        {[](VadodedizSearchCondition& c) { c.UseCheckEnable = true, c.CheckEnable = 1; }, {0}},
        {[](VadodedizSearchCondition& c) { c.UseThankMail = true; }, {1}},
        {[](VadodedizSearchCondition& c) { c.UseWhichHail = true, c.WhichHail = 2; }, {0}},
        {[](VadodedizSearchCondition& c) { c.UseInsertBox = true, c.InsertBox = 7; }, {0}},
        {[](VadodedizSearchCondition& c) { c.UseInsertBox = true, c.InsertBox = 0; }, {0, 1}},
        {[](VadodedizSearchCondition& c) { c.UseInsertBox = true, c.InsertBox = 4; }, {}},
        {[](VadodedizSearchCondition& c) {
             c.UseLinkState = true, c.LinkState = 2, c.UseInsertBox = true, c.InsertBox = 0;
         },
         {0}},
    };
    for (const Case& c : cases) {
        store.InitializeSearchCondition();
        c.set(store.SearchCondition);
        EXPECT_EQ(FindAllByCondition(store), c.found);
    }
}

TEST(VadodedizDataSource, SiteUrlCriterionComparesDecodedUrls) {
    VadodedizDataSource store;
    for (const char* url : {"http://a.example/~user/index.html", "http://a.example/%7Euser/",
                            "http://a.example/&#126;user/x", "http://b.example/user/",
                            "http://a.example/%zz/~user/"}) {
        VadodedizDataSet record;
        record.SiteUrl = url;
        Append(store, record);
    }
    store.InitializeSearchCondition();
    store.SearchCondition.SiteUrl = "/%7Euser/";
    // %7E and &#126; are decoded to ~ on both sides before the substring test. Records 0 to 2
    // match, and so does the later /~user/ of record 4, while record 3 lacks it.
    EXPECT_EQ(FindAllByCondition(store), (std::vector<std::int32_t>{0, 1, 2, 4}));
    // SearchUrl exposes the decoded criterion.
    EXPECT_EQ(store.SearchUrl(), "/~user/");
    // An undecodable criterion is used as it stands.
    store.SearchCondition.SiteUrl = "%zz";
    // Left undecoded, "%zz" matches only the record that contains it literally.
    EXPECT_EQ(FindAllByCondition(store), (std::vector<std::int32_t>{4}));
}

TEST(VadodedizDataSource, ConditionSearchLetsEventsRunEvery52Misses) {
    VadodedizDataSource store;
    int pumps = 0;
    store.SetEventPump([&pumps] { ++pumps; });
    for (int i = 0; i < 200; ++i) Append(store, WithEntryId(i == 150 ? "hit" : "miss"));
    store.InitializeSearchCondition();
    store.SearchCondition.EntryIdLow = "hit";
    ASSERT_EQ(store.FindByConditionFirst(), kFound);
    // The hit is left both in CurrentIndex and in the buffer.
    EXPECT_EQ(store.CurrentIndex(), 150);
    EXPECT_EQ(store.DataSet.EntryId, "hit");
    // The expected counts follow 1 + misses / 52. The 150 misses before the hit give 3 calls, and
    // the 49 records after it give 1.
    EXPECT_EQ(pumps, 1 + 150 / 52);
    pumps = 0;
    EXPECT_EQ(store.FindByConditionNext(), kNotFound);
    EXPECT_EQ(pumps, 1 + 49 / 52);
}

TEST(VadodedizDataSource, SearchesOnAnEmptyStoreOrWithoutConditionFindNothing) {
    VadodedizDataSource store;
    store.InitializeSearchCondition();
    store.SearchCondition.SiteName = "a";
    store.SearchCondition.SiteUrl = "http://a.example/x/";
    // An empty store finds nothing for any of the searches.
    EXPECT_EQ(store.FindByConditionFirst(), kNotFound);
    EXPECT_EQ(store.FindBySiteUrlFirst(), kNotFound);
    EXPECT_EQ(store.FindByInsertBoxFirst(0), kNotFound);
    Append(store, VadodedizDataSet{});
    store.InitializeSearchCondition();
    // After InitializeSearchCondition no criterion is set, so even a record that is present is not
    // found.
    EXPECT_EQ(store.FindByConditionFirst(), kNotFound);
    EXPECT_EQ(store.FindBySiteUrlFirst(), kNotFound);
}

// ---- URL directory search ----

TEST(VadodedizDataSource, SiteUrlSearchComparesDirectories) {
    VadodedizDataSource store;
    const char* urls[] = {
        "http://a.example/dir/index.html",  // 0 same directory
        "http://a.example/dir/",            // 1 same directory
        "http://a.example",                 // 2 no "/" after the host
        "http://a.example/dir/sub/x.html",  // 3 deeper directory
        "HTTP://a.example/dir/y.html",      // 4 upper-case scheme
        "http://a.example/%64ir/z.html",    // 5 same directory once decoded
        "http://a.example/",                // 6 the host's root
    };
    for (const char* url : urls) {
        VadodedizDataSet record;
        record.SiteUrl = url;
        Append(store, record);
    }
    struct Case {
        const char* search;
        std::vector<std::int32_t> found;
    };
    // A criterion matches records whose URL has the same directory, meaning the part up to the
    // last slash after the host, after percent-decoding. So dir/other.htm and dir/ both find 0, 1
    // and 5 but not the deeper 3. A URL without a slash after the host matches nothing, the scheme
    // is compared as written, and a criterion without a host finds nothing.
    const Case cases[] = {
        {"http://a.example/dir/other.htm", {0, 1, 5}},
        {"http://a.example/dir/", {0, 1, 5}},
        {"http://a.example", {}},
        {"http://a.example/", {6}},
        {"HTTP://a.example/dir/q.html", {4}},
        {"ftp://a.example/dir/", {}},
        {"http://", {}},
    };
    for (const Case& c : cases) {
        store.InitializeSearchCondition();
        store.SearchCondition.SiteUrl = c.search;
        EXPECT_EQ(FindAllBySiteUrl(store), c.found) << c.search;
    }
}

TEST(VadodedizDataSource, SiteUrlSearchLetsEventsRunEvery102Misses) {
    VadodedizDataSource store;
    int pumps = 0;
    store.SetEventPump([&pumps] { ++pumps; });
    for (int i = 0; i < 300; ++i) {
        VadodedizDataSet record;
        record.SiteUrl = i == 250 ? "http://a.example/d/" : "http://b.example/d/";
        Append(store, record);
    }
    store.InitializeSearchCondition();
    store.SearchCondition.SiteUrl = "http://a.example/d/x.html";
    ASSERT_EQ(store.FindBySiteUrlFirst(), kFound);
    EXPECT_EQ(store.CurrentIndex(), 250);
    // There are 250 misses before the hit, so the pump runs 1 + 250 / 102 = 3 times.
    EXPECT_EQ(pumps, 1 + 250 / 102);
}

// ---- insert-box search ----

TEST(VadodedizDataSource, InsertBoxSearchFindsEverySlotInIndexOrder) {
    VadodedizDataSource store;
    const std::array<std::int32_t, 4> boxes[] = {
        {1, 3, 0, 0}, {0, 0, 0, 0}, {2, 2, 2, 3}, {1, 2, 4, 5}, {3, 0, 0, 0},
    };
    for (const auto& b : boxes) {
        VadodedizDataSet record;
        record.InsertBox1 = b[0], record.InsertBox2 = b[1], record.InsertBox3 = b[2],
        record.InsertBox4 = b[3];
        Append(store, record);
    }
    auto find = [&store](std::int32_t id) {
        std::vector<std::int32_t> found;
        // FindByInsertBoxFirst starts over with a new id, and FindByInsertBoxNext goes on with the
        // same id. A record matches when any of its boxes equals the id, and it is listed once in
        // index order even when several boxes do, as record 0 shows for id 0.
        for (int r = store.FindByInsertBoxFirst(id); r == kFound; r = store.FindByInsertBoxNext())
            found.push_back(store.CurrentIndex());
        return found;
    };
    EXPECT_EQ(find(3), (std::vector<std::int32_t>{0, 2, 4}));
    // The id searched last is kept.
    EXPECT_EQ(store.SearchInsertBoxId(), 3);
    EXPECT_EQ(find(0), (std::vector<std::int32_t>{0, 1, 4}));
    EXPECT_EQ(find(9), (std::vector<std::int32_t>{}));

    ASSERT_TRUE(store.ReadRecord(2));
    // GetInsertBoxSlot gives the 0-based position of the first box holding the id in record 2,
    // which was just read. Id 2 is in slot 0 and two more, id 3 is in slot 3, and id 7 is nowhere,
    // which gives -1.
    EXPECT_EQ(store.GetInsertBoxSlot(2), 0);
    EXPECT_EQ(store.GetInsertBoxSlot(3), 3);
    EXPECT_EQ(store.GetInsertBoxSlot(7), -1);
}

// ---- entry-ID numbers ----

TEST(TailNumber, SplitsTrailingDigits) {
    struct Case {
        const char* text;
        bool found;
        std::int64_t number;
        const char* prefix;
    };
    // Runs of digits too long for int64 saturate at 9223372036854775807, while leading zeros add
    // nothing, so a long zero run ending in 1 still gives 1.
    const Case cases[] = {
        {"08AB00012", true, 12, "08AB"},
        {"08AB", false, 0, "08AB"},
        {"12345", true, 12345, ""},
        {"", false, 0, ""},
        {"A0", true, 0, "A"},
        {"A9223372036854775807", true, 9223372036854775807, "A"},
        {"A9223372036854775808", true, 9223372036854775807, "A"},
        {"A99999999999999999999999", true, 9223372036854775807, "A"},
        {"A00000000000000000000000001", true, 1, "A"},
    };
    for (const Case& c : cases) {
        std::int64_t number = -1;
        // GetTailNumber returns whether the text ends in digits and sets number to their value, or
        // to 0 when there are none. RemoveTailNumber returns what comes before those digits.
        EXPECT_EQ(GetTailNumber(c.text, number), c.found) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(RemoveTailNumber(c.text), c.prefix) << c.text;
    }
}

}  // namespace
}  // namespace kestrel
