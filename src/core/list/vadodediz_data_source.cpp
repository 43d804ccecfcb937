/*
 * Keeps every partner record column by column: one TextColumn per text slot, plus parallel lists
 * of numbers and ids, each holding RecordCount elements. Records pass through the DataSet buffer:
 * ReadRecord copies a row into it, WriteRecord writes it back, and every search leaves its hit
 * there and in m_currentIndex. PartnerId lookups give the same rows as Partner values. Each change
 * of rows is reported to the observer, and a RecordBlock moves groups of rows out of the store and
 * back to their former indices.
 */
#include "core/list/vadodediz_data_source.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "core/text/sjis.h"
#include "core/url/url_utils.h"

namespace kestrel {
namespace {

// Scans let window events run after this many records that did not match.
constexpr int kConditionPumpInterval = 52;
constexpr int kSiteUrlPumpInterval = 102;

// The text that a new record's URL fields start with.
const std::string kHttp = "http://";

// The four URL slots, which AddRecord fills with kHttp.
bool IsUrlSlot(int slot) {
    return slot == kSlotSiteUrl || slot == kSlotLinkUrl || slot == kSlotContactForm ||
           slot == kSlotBannerUrl;
}

// A URL with its character references and escapes decoded, or the text
// itself when decoding fails. Texts without "&" or "%" decode to themselves.
std::string DecodedOrSelf(std::string_view url) {
    // With no "&" or "%" there is nothing to decode, so the decoder is not called.
    if (url.find_first_of("&%") == std::string_view::npos) return std::string(url);
    FlagText decoded = DecodeUrlReferences(url);
    return decoded.ok ? std::move(decoded.text) : std::string(url);
}

// The texts of a record in slot order, as views into it.
template <typename Record>
VadodedizDataSource::RecordTexts SlotTexts(const Record& record) {
    // The views point into record, so they hold only while record lives and stays unchanged.
    VadodedizDataSource::RecordTexts texts;
    std::size_t slot = 0;
    EachPartnerText(record, [&](const std::string& text) { texts[slot++] = text; });
    return texts;
}

// Passing 0 matches any record that has an unset place.
bool HasInsertBox(const VadodedizNumbers& n, std::int32_t id) {
    return n.InsertBox[0] == id || n.InsertBox[1] == id || n.InsertBox[2] == id ||
           n.InsertBox[3] == id;
}

// A date criterion: an empty field fails; without a high bound the field must
// equal the low text, otherwise low <= field <= high in byte order.
bool MatchRange(std::string_view field, const std::string& low, const std::string& high) {
    // Example: with low "B" and high "D", a field of "C" matches and "E" fails; with high empty,
    // only "B" matches.
    if (field.empty()) return false;
    if (high.empty()) return field == low;
    return low <= field && field <= high;
}

}  // namespace

// The condition of a scan, with the parts that do not depend on the record
// worked out once.
struct VadodedizDataSource::PreparedCondition {
    // Points at SearchCondition, so a prepared condition serves one scan only.
    const VadodedizSearchCondition* c = nullptr;
    bool entryIdRange = false;  // EntryIdHigh is set
    std::string entryIdPrefix;  // RemoveTailNumber(EntryIdLow)
    bool entryIdLowHasNumber = false;
    std::int64_t entryIdLowNumber = 0;
    // Stays 0 when EntryIdHigh does not end in digits.
    std::int64_t entryIdHighNumber = 0;
    // (slot, criterion) pairs of the "contains" texts that are set.
    std::vector<std::pair<int, const std::string*>> contains;
};

VadodedizDataSource::VadodedizDataSource() {
    Initialize();
}

// The observer hears of the clear before any record is dropped.
void VadodedizDataSource::Initialize() {
    if (m_observer) m_observer->StoreCleared();
    m_recordCount = 0;
    m_searchInsertBoxId = 0;
    m_currentIndex = 0;
    InitializeDataSet();
    ClearRecords();
}

// Assigning fresh lists gives their memory back; an empty store counts as sorted by id.
void VadodedizDataSource::ClearRecords() {
    for (auto& column : m_texts) column.Clear();
    m_numbers = std::vector<VadodedizNumbers>();
    m_ids = std::vector<PartnerId>();
    m_idsSorted = true;
}

void VadodedizDataSource::ReserveLists() {
    // Room for the largest store from the first record on: growing a list
    // would move all its elements into fresh memory, while untouched room
    // costs address space only.
    for (auto& column : m_texts) column.Reserve(kMaxRecords);
    m_numbers.reserve(kMaxRecords);
    m_ids.reserve(kMaxRecords);
}

void VadodedizDataSource::InitializeDataSet() {
    DataSet = VadodedizDataSet{};
}

int VadodedizDataSource::RoomForOneMore() {
    // Returns kAddStoreFull, kAddOutOfMemory or kAddDone; only kAddDone lets the caller append.
    if (m_recordCount >= kMaxRecords) return kAddStoreFull;
    try {
        // Lists with less room than kMaxRecords, as in a new store or one loaded through
        // ReserveForLoad, get the full room once; after that this is a single comparison.
        if (m_numbers.capacity() < static_cast<std::size_t>(kMaxRecords)) ReserveLists();
    } catch (const std::bad_alloc&) {
        return kAddOutOfMemory;
    }
    return kAddDone;
}

int VadodedizDataSource::AddRecord() {
    // Returns the same codes as RoomForOneMore and AppendLoadedRecord.
    if (const int room = RoomForOneMore(); room != kAddDone) return room;
    RecordTexts texts;
    // Only the URL slots start as kHttp and the other texts start empty; the numbers take the
    // VadodedizNumbers defaults (codes -1, everything else 0).
    for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot)
        if (IsUrlSlot(slot)) texts[static_cast<std::size_t>(slot)] = kHttp;
    return AppendLoadedRecord(texts, VadodedizNumbers{});
}

void VadodedizDataSource::ReserveForLoad(
    std::int32_t count, const std::array<std::size_t, VadodedizDataSet::kTextCount>& textBytes) {
    // count is the number of records to be loaded, and textBytes holds each slot's total bytes;
    // ReserveBytes adds this room to the bytes the column already holds.
    for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot) {
        m_texts[slot].Reserve(static_cast<std::size_t>(count));
        m_texts[slot].ReserveBytes(textBytes[static_cast<std::size_t>(slot)]);
    }
    m_numbers.reserve(static_cast<std::size_t>(count));
    m_ids.reserve(static_cast<std::size_t>(count));
}

int VadodedizDataSource::AppendLoadedRecord(const RecordTexts& texts,
                                            const VadodedizNumbers& numbers) {
    if (m_recordCount >= kMaxRecords) return kAddStoreFull;
    int appended = 0;
    try {
        for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot) {
            const std::string_view text = texts[static_cast<std::size_t>(slot)];
            // Texts longer than kMaxTextBytes are cut, as in WriteFields, so that a loaded record
            // already fits the document file.
            if (text.size() > kMaxTextBytes)
                m_texts[slot].Append(SjisCut(text, kMaxTextBytes));
            else
                m_texts[slot].Append(text);
            ++appended;
        }
        // The numbers go in before the id; if the id fails, the numbers come out again, so both
        // lists stay of equal length.
        m_numbers.push_back(numbers);
        try {
            m_ids.push_back(PartnerId{m_nextId});
        } catch (const std::bad_alloc&) {
            m_numbers.pop_back();
            throw;
        }
    } catch (const std::bad_alloc&) {
        // Append leaves a column unchanged when it throws; undo the others
        // so that every list keeps RecordCount elements.
        for (int slot = 0; slot < appended; ++slot) m_texts[slot].Erase(m_texts[slot].Size() - 1);
        return kAddOutOfMemory;
    }
    // The id counter and the count move only once every list has taken the record; the new record
    // becomes current.
    ++m_nextId;
    m_currentIndex = m_recordCount;
    ++m_recordCount;
    // The observer is told after the record is in place, with the index it holds.
    if (m_observer) m_observer->RecordAdded(*this, m_currentIndex);
    return kAddDone;
}

bool VadodedizDataSource::ReadRecord(std::int32_t index) {
    if (index < 0 || index >= m_recordCount) return false;
    for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot)
        DataSet.Text(slot) = m_texts[slot].At(index);
    kestrel::SetNumbers(DataSet, m_numbers[index]);
    m_currentIndex = index;
    return true;
}

// Copies only the site URL into DataSet and leaves the rest of the buffer as it was.
bool VadodedizDataSource::ReadSiteUrl(std::int32_t index) {
    if (index < 0 || index >= m_recordCount) return false;
    DataSet.SiteUrl = m_texts[kSlotSiteUrl].At(index);
    m_currentIndex = index;
    return true;
}

void VadodedizDataSource::WriteFields(std::int32_t index, const RecordTexts& texts,
                                      const VadodedizNumbers& numbers) {
    // RecordWriting comes before any column changes and RecordWritten after all of them, so the
    // observer can read the record both as it was and as it is.
    if (m_observer) m_observer->RecordWriting(*this, index);
    for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot) {
        const std::string_view text = texts[static_cast<std::size_t>(slot)];
        // The document file cannot keep more; cut here so that the store and
        // a saved and reopened document agree.
        if (text.size() > kMaxTextBytes)
            m_texts[slot].Set(index, SjisCut(text, kMaxTextBytes));
        else
            m_texts[slot].Set(index, text);
    }
    m_numbers[index] = numbers;
    if (m_observer) m_observer->RecordWritten(*this, index);
}

bool VadodedizDataSource::WriteRecord(std::int32_t index) {
    if (index < 0 || index >= m_recordCount) return false;
    // Writes DataSet, so ReadRecord or field assignments must have filled it first.
    WriteFields(index, SlotTexts(DataSet), NumbersOf(DataSet));
    m_currentIndex = index;
    return true;
}

bool VadodedizDataSource::DeleteRecord(std::int32_t index) {
    // The observer is called before the lists change, while the record can still be read.
    if (m_recordCount < 1 || index < 0 || index >= m_recordCount) return false;
    if (m_observer) m_observer->RecordsDeleting(*this, std::span(&index, 1));
    for (auto& column : m_texts) column.Erase(index);
    m_numbers.erase(m_numbers.begin() + index);
    m_ids.erase(m_ids.begin() + index);
    // m_currentIndex stays at index, which now names the record after the removed one, or equals
    // RecordCount when the last record went.
    m_currentIndex = index;
    --m_recordCount;
    return true;
}

std::int32_t VadodedizDataSource::DeleteRecords(std::vector<std::int32_t> indices) {
    // Example: {5, 2, 9, 2, -1} with 6 records becomes {2, 5}; out-of-range entries are dropped
    // silently.
    std::erase_if(indices, [this](std::int32_t i) { return i < 0 || i >= m_recordCount; });
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    if (indices.empty()) return 0;
    if (m_observer) m_observer->RecordsDeleting(*this, indices);

    // Compact every list in one pass: keep the elements whose index is not listed.
    auto compact = [&indices, this](auto& list) {
        std::size_t next = 0;  // position in indices
        std::size_t out = static_cast<std::size_t>(indices.front());
        for (std::size_t i = out; i < static_cast<std::size_t>(m_recordCount); ++i) {
            if (next < indices.size() && static_cast<std::size_t>(indices[next]) == i) {
                ++next;
                continue;
            }
            list[out++] = std::move(list[i]);
        }
        list.resize(out);
    };
    for (auto& column : m_texts) column.EraseSorted(indices);
    compact(m_numbers);
    compact(m_ids);

    const auto removed = static_cast<std::int32_t>(indices.size());
    m_recordCount -= removed;
    // The current index becomes the first place that was removed.
    m_currentIndex = indices.front();
    return removed;
}

// Replaces what the block held with copies of the rows at its indices, in index order; the indices
// must be in range, since At checks nothing.
void VadodedizDataSource::CopyRecords(RecordBlock& block) const {
    const std::size_t count = block.indices.size();
    for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot) {
        TextColumn& column = block.texts[slot];
        column = TextColumn{};
        column.Reserve(count);
        for (std::int32_t index : block.indices) column.Append(m_texts[slot].At(index));
    }
    block.numbers.clear();
    block.numbers.reserve(count);
    for (std::int32_t index : block.indices) block.numbers.push_back(m_numbers[index]);
    block.ids.clear();
    block.ids.reserve(count);
    for (std::int32_t index : block.indices) block.ids.push_back(m_ids[index]);
}

void VadodedizDataSource::TakeRecords(RecordBlock& block) {
    if (block.indices.empty()) return;
    // The copy comes first because it reads the rows at their old indices.
    CopyRecords(block);
    for (auto& column : m_texts) column.EraseSorted(block.indices);
    std::size_t next = 0;
    std::size_t out = static_cast<std::size_t>(block.indices.front());
    // The same one-pass compaction as in DeleteRecords, with numbers and ids moved together so
    // that they stay paired.
    for (std::size_t i = out; i < m_numbers.size(); ++i) {
        if (next < block.indices.size() && static_cast<std::size_t>(block.indices[next]) == i) {
            ++next;
            continue;
        }
        m_ids[out] = m_ids[i];
        m_numbers[out++] = m_numbers[i];
    }
    m_numbers.resize(out);
    m_ids.resize(out);
    m_recordCount -= static_cast<std::int32_t>(block.indices.size());
    m_currentIndex = block.indices.front();
}

// Puts the block's rows back at its indices and returns false, changing nothing, when they cannot
// all fit.
bool VadodedizDataSource::PutRecords(RecordBlock& block) {
    const std::vector<std::int32_t>& indices = block.indices;
    if (indices.empty()) return true;
    const auto count = static_cast<std::int64_t>(m_recordCount) + std::ssize(indices);
    // The result may hold at most kMaxRecords rows, every index must lie within it, and there must
    // be one set of numbers per index.
    if (count > kMaxRecords || block.numbers.size() != indices.size() || indices.front() < 0 ||
        indices.back() >= count)
        return false;
    if (m_numbers.capacity() < static_cast<std::size_t>(kMaxRecords)) ReserveLists();
    for (int slot = 0; slot < VadodedizDataSet::kTextCount; ++slot)
        m_texts[slot].InsertSorted(indices, block.texts[slot]);
    // Growing first leaves the old rows at 0..RecordCount-1, and the back-to-front pass then
    // spreads them out without overwriting any row still to be moved.
    m_numbers.resize(static_cast<std::size_t>(count));
    m_ids.resize(static_cast<std::size_t>(count));
    // A block without ids (made by hand) gets fresh ones.
    if (block.ids.size() != indices.size()) {
        block.ids.clear();
        for (std::size_t k = 0; k < indices.size(); ++k) block.ids.push_back(PartnerId{m_nextId++});
    }
    // Example: rows [a, b, c] with indices {1, 3} give count 5, and the pass fills [a, X, b, Y,
    // c], where X and Y are the block's rows.
    std::size_t next = indices.size();
    std::size_t old = static_cast<std::size_t>(m_recordCount);
    for (std::size_t i = static_cast<std::size_t>(count); i-- > 0;) {
        if (next > 0 && static_cast<std::size_t>(indices[next - 1]) == i) {
            --next;
            m_numbers[i] = block.numbers[next];
            m_ids[i] = block.ids[next];
        } else {
            --old;
            m_numbers[i] = m_numbers[old];
            m_ids[i] = m_ids[old];
        }
    }
    // Only the neighbours of each inserted row can break the ascending order of ids, so these are
    // the only pairs checked; once cleared, the flag makes IndexOf search linearly.
    for (std::int32_t index : indices) {
        const auto i = static_cast<std::size_t>(index);
        if ((i > 0 && !(m_ids[i - 1] < m_ids[i])) ||
            (i + 1 < m_ids.size() && !(m_ids[i] < m_ids[i + 1])))
            m_idsSorted = false;
    }
    m_recordCount = static_cast<std::int32_t>(count);
    m_currentIndex = indices.front();
    // The indices stay, so the same block can take these rows out again.
    block.DropRecords();
    return true;
}

PartnerId VadodedizDataSource::IdAt(std::int32_t index) const {
    // Out of range gives kNoPartner rather than throwing.
    if (index < 0 || index >= m_recordCount) return kNoPartner;
    return m_ids[static_cast<std::size_t>(index)];
}

std::int32_t VadodedizDataSource::IndexOf(PartnerId id) const {
    if (!id) return -1;
    // Appending only ever adds increasing ids and removing keeps order, so a binary search holds
    // until PutRecords clears m_idsSorted.
    if (m_idsSorted) {
        const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
        return it != m_ids.end() && *it == id ? static_cast<std::int32_t>(it - m_ids.begin()) : -1;
    }
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it != m_ids.end() ? static_cast<std::int32_t>(it - m_ids.begin()) : -1;
}

Partner VadodedizDataSource::PartnerAt(std::int32_t index) const {
    // NumbersAt checks the index first, so a bad index throws before any unchecked At reads a
    // text.
    const VadodedizNumbers& numbers = NumbersAt(index);
    Partner p;
    int slot = 0;
    EachPartnerText(p, [&](std::string& text) { text = m_texts[slot++].At(index); });
    kestrel::SetNumbers(p, numbers);
    return p;
}

std::optional<Partner> VadodedizDataSource::Get(PartnerId id) const {
    const std::int32_t index = IndexOf(id);
    // An id of 0 or one no longer in the store gives nullopt.
    if (index < 0) return std::nullopt;
    return PartnerAt(index);
}

bool VadodedizDataSource::Update(PartnerId id, const Partner& partner) {
    const std::int32_t index = IndexOf(id);
    if (index < 0) return false;
    // Takes the same path as WriteRecord, observer calls included, but leaves DataSet and
    // m_currentIndex as they are.
    WriteFields(index, SlotTexts(partner), NumbersOf(partner));
    return true;
}

VadodedizDataSource::Added VadodedizDataSource::Add(const Partner& partner) {
    if (const int room = RoomForOneMore(); room != kAddDone) return {room, kNoPartner};
    // AppendLoadedRecord checks the store limit again and cuts long texts.
    const int result = AppendLoadedRecord(SlotTexts(partner), NumbersOf(partner));
    if (result != kAddDone) return {result, kNoPartner};
    // The new record was just appended, so its id is the last one.
    return {kAddDone, m_ids.back()};
}

bool VadodedizDataSource::Remove(PartnerId id) {
    // An unknown id makes IndexOf give -1, which DeleteRecord turns down.
    return DeleteRecord(IndexOf(id));
}

// Unlike WriteFields, this and SetNumbers check no index and tell the observer nothing; index must
// lie in 0..RecordCount-1.
void VadodedizDataSource::SetText(int slot, std::int32_t index, std::string_view text) {
    m_texts[slot].Set(static_cast<std::size_t>(index), text);
}

void VadodedizDataSource::SetNumbers(std::int32_t index, const VadodedizNumbers& numbers) {
    m_numbers[static_cast<std::size_t>(index)] = numbers;
}

std::string_view VadodedizDataSource::TextAt(int slot, std::int32_t index) const {
    // Unlike the internal reads, this checks both slot and index and throws std::out_of_range.
    if (slot < 0 || slot >= VadodedizDataSet::kTextCount || index < 0 || index >= m_recordCount)
        throw std::out_of_range("VadodedizDataSource::TextAt");
    return m_texts[slot].At(index);
}

const VadodedizNumbers& VadodedizDataSource::NumbersAt(std::int32_t index) const {
    if (index < 0 || index >= m_recordCount)
        throw std::out_of_range("VadodedizDataSource::NumbersAt");
    return m_numbers[index];
}

// ---- insert-box search ----

int VadodedizDataSource::FindByInsertBoxFirst(std::int32_t insertBoxId) {
    // On an empty store the id is not stored, and FindByInsertBoxNext then returns at once.
    if (m_recordCount <= 0) return kNotFound;
    m_searchInsertBoxId = insertBoxId;
    for (std::int32_t i = 0; i < m_recordCount; ++i) {
        if (HasInsertBox(m_numbers[i], insertBoxId)) {
            // Loads the hit into DataSet and makes it current, which is where FindByInsertBoxNext
            // goes on from.
            ReadRecord(i);
            return kFound;
        }
    }
    return kNotFound;
}

int VadodedizDataSource::FindByInsertBoxNext() {
    // Goes on after the current record with the id from the last First call, so a ReadRecord in
    // between moves its starting point.
    if (m_currentIndex + 1 >= m_recordCount) return kNotFound;
    for (std::int32_t i = std::max(m_currentIndex + 1, 0); i < m_recordCount; ++i) {
        if (HasInsertBox(m_numbers[i], m_searchInsertBoxId)) {
            ReadRecord(i);
            return kFound;
        }
    }
    return kNotFound;
}

int VadodedizDataSource::GetInsertBoxSlot(std::int32_t insertBoxId) const {
    // Looks at DataSet, the record last read or written, not at the store; returns the place 0..3
    // or -1.
    const std::int32_t slots[4] = {DataSet.InsertBox1, DataSet.InsertBox2, DataSet.InsertBox3,
                                   DataSet.InsertBox4};
    for (int i = 0; i < 4; ++i)
        if (slots[i] == insertBoxId) return i;
    return -1;
}

// ---- condition search ----

void VadodedizDataSource::InitializeSearchCondition() {
    SearchCondition = VadodedizSearchCondition{};
    // Also drops the URL criterion that a First search worked out.
    m_searchUrl.clear();
}

bool VadodedizDataSource::IsSearchConditionSet() const {
    return IsConditionSet(SearchCondition);
}

// Only the low bounds and the Use flags count: a condition with just a high bound set is not a
// search.
bool IsConditionSet(const VadodedizSearchCondition& c) {
    for (const std::string* text :
         {&c.EntryIdLow, &c.EntryDateLow, &c.SiteName, &c.CatchCopy, &c.MasterName, &c.SiteUrl,
          &c.LinkUrl, &c.MailAddress, &c.ContactForm, &c.BannerUrl, &c.Summary, &c.CompleteDateLow,
          &c.Note, &c.HailDateLow}) {
        if (!text->empty()) return true;
    }
    return c.UseLinkKind || c.UseLinkState || c.UseTopSub || c.UseCheckEnable || c.UseThankMail ||
           c.UseWhichHail || c.UseInsertBox;
}

VadodedizDataSource::PreparedCondition VadodedizDataSource::PrepareCondition() const {
    const VadodedizSearchCondition& c = SearchCondition;
    PreparedCondition p;
    p.c = &c;
    // A range needs both bounds; with only the low one, the entry ID must match exactly.
    if (!c.EntryIdLow.empty() && !c.EntryIdHigh.empty()) {
        p.entryIdRange = true;
        p.entryIdPrefix = RemoveTailNumber(c.EntryIdLow);
        p.entryIdLowHasNumber = GetTailNumber(c.EntryIdLow, p.entryIdLowNumber);
        if (!GetTailNumber(c.EntryIdHigh, p.entryIdHighNumber)) p.entryIdHighNumber = 0;
    }
    // The site URL is left out here, because it is matched through m_searchUrl after decoding.
    const std::pair<int, const std::string*> texts[] = {
        {kSlotSiteName, &c.SiteName},
        {kSlotCatchCopy, &c.CatchCopy},
        {kSlotMasterName, &c.MasterName},
        {kSlotLinkUrl, &c.LinkUrl},
        {kSlotMailAddress, &c.MailAddress},
        {kSlotContactForm, &c.ContactForm},
        {kSlotBannerUrl, &c.BannerUrl},
        {kSlotSummary, &c.Summary},
        {kSlotNote, &c.Note},
    };
    for (const auto& t : texts)
        if (!t.second->empty()) p.contains.push_back(t);
    return p;
}

bool VadodedizDataSource::MatchCondition(const PreparedCondition& p, std::int32_t i) const {
    const VadodedizSearchCondition& c = *p.c;

    // Texts first that most searches use, so that most records fail early.
    for (const auto& [slot, criterion] : p.contains)
        if (!SjisContains(m_texts[slot].At(i), *criterion)) return false;

    // Example: with low "A10" and high "A20", "A15" matches, "B15" fails on its prefix, and "A"
    // fails for lack of a number; the high bound's prefix is never compared.
    if (!c.EntryIdLow.empty()) {
        const std::string_view id = m_texts[kSlotEntryId].At(i);
        if (id.empty()) return false;
        if (!p.entryIdRange) {
            if (id != c.EntryIdLow) return false;
        } else {
            if (!p.entryIdPrefix.empty() && RemoveTailNumber(id) != p.entryIdPrefix) return false;
            if (p.entryIdLowHasNumber) {
                std::int64_t number = 0;
                if (!GetTailNumber(id, number)) return false;
                if (number < p.entryIdLowNumber || number > p.entryIdHighNumber) return false;
            }
        }
    }

    if (!c.EntryDateLow.empty() &&
        !MatchRange(m_texts[kSlotEntryDate].At(i), c.EntryDateLow, c.EntryDateHigh))
        return false;
    if (!c.CompleteDateLow.empty() &&
        !MatchRange(m_texts[kSlotCompleteDate].At(i), c.CompleteDateLow, c.CompleteDateHigh))
        return false;
    if (!c.HailDateLow.empty() &&
        !MatchRange(m_texts[kSlotHailDate].At(i), c.HailDateLow, c.HailDateHigh))
        return false;

    // Both sides are decoded, so an escaped URL and a plain one match.
    if (!m_searchUrl.empty() &&
        !SjisContains(DecodedOrSelf(m_texts[kSlotSiteUrl].At(i)), m_searchUrl))
        return false;

    const VadodedizNumbers& n = m_numbers[i];
    // Each number is compared only when its Use flag is set.
    if (c.UseLinkKind && n.LinkKind != c.LinkKind) return false;
    if (c.UseLinkState && n.LinkState != c.LinkState) return false;
    if (c.UseTopSub && n.TopSub != c.TopSub) return false;
    if (c.UseCheckEnable && n.CheckEnable != c.CheckEnable) return false;
    if (c.UseThankMail && n.ThankMail != c.ThankMail) return false;
    if (c.UseWhichHail && n.WhichHail != c.WhichHail) return false;
    if (c.UseInsertBox && !HasInsertBox(n, c.InsertBox)) return false;
    return true;
}

int VadodedizDataSource::ScanCondition(std::int32_t from) {
    // Prepared once per scan, not once per record.
    const PreparedCondition condition = PrepareCondition();
    int misses = 0;
    for (std::int32_t i = from; i < m_recordCount; ++i) {
        if (MatchCondition(condition, i)) {
            ReadRecord(i);
            return kFound;
        }
        // Events run after every kConditionPumpInterval records that do not match, so the window
        // stays responsive during a long scan.
        if (++misses >= kConditionPumpInterval) {
            misses = 0;
            RunPendingEvents(m_events);
        }
    }
    return kNotFound;
}

int VadodedizDataSource::FindByConditionFirst() {
    // Events run before the checks, even when the search ends at once.
    RunPendingEvents(m_events);
    if (!IsSearchConditionSet() || m_recordCount <= 0) return kNotFound;
    // m_searchUrl is shared with the URL directory search, so the Next of each search must follow
    // the First of the same kind.
    m_searchUrl = DecodedOrSelf(SearchCondition.SiteUrl);
    return ScanCondition(0);
}

int VadodedizDataSource::FindByConditionNext() {
    RunPendingEvents(m_events);
    if (!IsSearchConditionSet() || m_currentIndex + 1 >= m_recordCount) return kNotFound;
    // The condition is prepared again, so changes to SearchCondition since the First call take
    // effect.
    return ScanCondition(std::max(m_currentIndex + 1, 0));
}

// ---- URL directory search ----

bool SiteUrlDirectoryKey(std::string_view url, std::string& key) {
    // Returns false with an empty key when the URL has no directory or the directory decodes to
    // nothing.
    const FlagText directory = GetUrlDirectory(url);
    if (!directory.ok) {
        key.clear();
        return false;
    }
    key = DecodedOrSelf(directory.text);
    return !key.empty();
}

bool VadodedizDataSource::MatchSiteUrl(std::int32_t i) const {
    if (m_searchUrl.empty()) return false;
    std::string key;
    // An exact match of directory keys, not the containment test that the condition search uses.
    return SiteUrlDirectoryKey(m_texts[kSlotSiteUrl].At(i), key) && key == m_searchUrl;
}

int VadodedizDataSource::ScanSiteUrl(std::int32_t from) {
    int misses = 0;
    for (std::int32_t i = from; i < m_recordCount; ++i) {
        if (MatchSiteUrl(i)) {
            ReadRecord(i);
            return kFound;
        }
        if (++misses >= kSiteUrlPumpInterval) {
            misses = 0;
            RunPendingEvents(m_events);
        }
    }
    return kNotFound;
}

int VadodedizDataSource::FindBySiteUrlFirst() {
    RunPendingEvents(m_events);
    if (!IsSearchConditionSet() || m_recordCount <= 0) return kNotFound;
    // m_searchUrl becomes the criterion's directory key, which FindBySiteUrlNext reuses.
    if (!SiteUrlDirectoryKey(SearchCondition.SiteUrl, m_searchUrl)) return kNotFound;
    return ScanSiteUrl(0);
}

int VadodedizDataSource::FindBySiteUrlNext() {
    RunPendingEvents(m_events);
    if (!IsSearchConditionSet() || m_currentIndex + 1 >= m_recordCount) return kNotFound;
    return ScanSiteUrl(std::max(m_currentIndex + 1, 0));
}

// ---- entry-ID numbers ----

bool GetTailNumber(std::string_view text, std::int64_t& number) {
    // Example: "ab0123" is read from the right as 3, then 23, then 123, and the 0 adds nothing, so
    // the result is true with 123; "ab" gives false with 0.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    number = 0;
    bool found = false;
    bool saturated = false;
    std::int64_t scale = 1;  // 10^position while it fits, else 0
    for (std::size_t i = text.size(); i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9'; --i) {
        found = true;
        const std::int64_t digit = text[i - 1] - '0';
        // Zeros add nothing and so cannot overflow, however far to the left they stand.
        if (digit != 0 && !saturated) {
            // A digit past the int64 range pins the result at its maximum instead of wrapping.
            if (scale == 0 || number > kMax - digit * scale) {
                number = kMax;
                saturated = true;
            } else {
                number += digit * scale;
            }
        }
        // scale becomes 0 once 10 to the next power would not fit, and from then on any nonzero
        // digit saturates.
        scale = (scale != 0 && scale <= kMax / 10) ? scale * 10 : 0;
    }
    return found;
}

// Example: "site0042" gives "site", and a text made only of digits gives "".
std::string RemoveTailNumber(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] >= '0' && text[end - 1] <= '9') --end;
    return std::string(text.substr(0, end));
}

}  // namespace kestrel
