#pragma once
// The partner list store: the master copy of every partner record, at most
// 100000 of them. Texts are kept column by column (one compact TextColumn per
// text slot) and the ten numbers record by record, so that a search over one
// field touches one list.
//
// Access goes through the current-record buffer DataSet: read record i into
// it, change it, write it back to record i. Searches leave their hit there.
// Beside that, partners are values reached by their PartnerId (Get, Update,
// Add, Remove): a record keeps its id while it is in the store, and ids are
// never given out twice by one store.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <optional>

#include "core/list/partner.h"
#include "core/list/record_block.h"
#include "core/list/record_change_observer.h"
#include "core/list/text_column.h"
#include "core/list/vadodediz_data_set.h"
#include "core/list/vadodediz_search_condition.h"
#include "core/util/events.h"

namespace kestrel {

// The text slots of a record (VadodedizDataSet::Text, TextAt).
enum TextSlot : int {
    kSlotEntryId = 0,
    kSlotEntryDate = 1,
    kSlotSiteName = 2,
    kSlotCatchCopy = 3,
    kSlotMasterName = 4,
    kSlotSiteUrl = 5,
    kSlotLinkUrl = 6,
    kSlotMailAddress = 7,
    kSlotContactForm = 8,
    kSlotBannerUrl = 9,
    kSlotSummary = 10,
    kSlotCompleteDate = 11,
    kSlotNote = 12,
    kSlotHailDate = 13,
};

// Results of AddRecord.
// kAddEntryIdsExhausted: the entry-ID counter has no unused number left.
enum AddRecordResult : int {
    kAddDone = 0,
    kAddStoreFull = 1,
    kAddOutOfMemory = 3,
    kAddEntryIdsExhausted = 4
};
// Results of the searches.
enum FindResult : int { kFound = 0, kNotFound = 2 };

class VadodedizDataSource final {
public:
    static constexpr std::int32_t kMaxRecords = 100000;
    // The document file keeps at most this many bytes of a text; WriteRecord
    // cuts longer texts at a character boundary.
    static constexpr std::size_t kMaxTextBytes = 255;

    VadodedizDataSource();

    // Called at the fixed points where a long scan lets window events run.
    void SetEventPump(EventPump pump) { m_events = std::move(pump); }
    // Hears every change of the records made through AddRecord, WriteRecord,
    // DeleteRecord(s) and Initialize (may be null). The restoring calls below
    // tell it nothing.
    void SetChangeObserver(RecordChangeObserver* observer) { m_observer = observer; }

    std::int32_t RecordCount() const { return m_recordCount; }
    std::int32_t CurrentIndex() const { return m_currentIndex; }
    std::int32_t SearchInsertBoxId() const { return m_searchInsertBoxId; }
    const std::string& SearchUrl() const { return m_searchUrl; }

    void Initialize();
    void InitializeDataSet();
    int AddRecord();
    bool ReadRecord(std::int32_t index);
    bool ReadSiteUrl(std::int32_t index);
    bool WriteRecord(std::int32_t index);
    bool DeleteRecord(std::int32_t index);
    // Removes several records at once (indices in any order, duplicates and
    // indices out of range ignored); the same end state as deleting them one
    // by one, in one pass over the lists. Returns the number removed.
    // CurrentIndex := the smallest index removed.
    std::int32_t DeleteRecords(std::vector<std::int32_t> indices);

    // Loading a whole list (the document reader), after Initialize: room for
    // count records whose texts take textBytes[slot] bytes in all, then each
    // record appended as it is read, without the DataSet. Results as for
    // AddRecord; CurrentIndex := the record appended.
    using RecordTexts = std::array<std::string_view, VadodedizDataSet::kTextCount>;
    void ReserveForLoad(std::int32_t count,
                        const std::array<std::size_t, VadodedizDataSet::kTextCount>& textBytes);
    int AppendLoadedRecord(const RecordTexts& texts, const VadodedizNumbers& numbers);

    // ---- partners by id ----
    // The id of record index (kNoPartner outside the store) and back (-1
    // when the id names no record of the store).
    PartnerId IdAt(std::int32_t index) const;
    std::int32_t IndexOf(PartnerId id) const;
    bool Contains(PartnerId id) const { return IndexOf(id) >= 0; }
    Partner PartnerAt(std::int32_t index) const;
    std::optional<Partner> Get(PartnerId id) const;
    // Writes the partner into its record (texts cut as WriteRecord cuts
    // them); false when the id names no record. The DataSet is not used.
    bool Update(PartnerId id, const Partner& partner);
    // Appends a record: result as AddRecord, and the new record's id.
    struct Added {
        int result = kAddDone;
        PartnerId id;
    };
    Added Add(const Partner& partner);
    bool Remove(PartnerId id);

    // ---- restoring, for taking changes back ----
    // Copies the records at block.indices (ascending, distinct, in range)
    // into block; the store is unchanged.
    void CopyRecords(RecordBlock& block) const;
    // Removes the records at block.indices and keeps them in block.
    void TakeRecords(RecordBlock& block);
    // Puts the records of block back at its indices in one pass (the
    // records that were there move up) and leaves block with its indices
    // only. False (nothing changed) when the indices do not fit the store.
    bool PutRecords(RecordBlock& block);
    // One text or the numbers of a record, set as they are given.
    void SetText(int slot, std::int32_t index, std::string_view text);
    void SetNumbers(std::int32_t index, const VadodedizNumbers& numbers);

    int FindByInsertBoxFirst(std::int32_t insertBoxId);
    int FindByInsertBoxNext();
    int GetInsertBoxSlot(std::int32_t insertBoxId) const;

    void InitializeSearchCondition();
    bool IsSearchConditionSet() const;
    int FindByConditionFirst();
    int FindByConditionNext();
    int FindBySiteUrlFirst();
    int FindBySiteUrlNext();

    // Direct read access for bulk work (grid fill, export): no copy into
    // DataSet. The text stays valid until the store next changes.
    std::string_view TextAt(int slot, std::int32_t index) const;
    const VadodedizNumbers& NumbersAt(std::int32_t index) const;

    // The current-record buffer and the search condition.
    VadodedizDataSet DataSet;
    VadodedizSearchCondition SearchCondition;

private:
    void ClearRecords();
    void ReserveLists();
    // Room for one more record: kAddDone, kAddStoreFull or kAddOutOfMemory.
    int RoomForOneMore();
    // Writes the texts and numbers of record index, as WriteRecord does.
    void WriteFields(std::int32_t index, const RecordTexts& texts, const VadodedizNumbers& numbers);
    struct PreparedCondition;
    PreparedCondition PrepareCondition() const;
    bool MatchCondition(const PreparedCondition& condition, std::int32_t index) const;
    bool MatchSiteUrl(std::int32_t index) const;
    int ScanCondition(std::int32_t from);
    int ScanSiteUrl(std::int32_t from);

    std::int32_t m_recordCount = 0;
    std::int32_t m_searchInsertBoxId = 0;
    std::int32_t m_currentIndex = 0;
    TextColumn m_texts[VadodedizDataSet::kTextCount];
    std::vector<VadodedizNumbers> m_numbers;
    // The record ids, ascending with the index (records are only appended at
    // the end and put back where they were). m_idsSorted falls to false if
    // a restore ever broke that, and IndexOf then searches.
    std::vector<PartnerId> m_ids;
    std::uint32_t m_nextId = 1;
    bool m_idsSorted = true;
    std::string m_searchUrl;
    EventPump m_events;
    RecordChangeObserver* m_observer = nullptr;
};

// The directory of a top-page URL as the URL search compares it: the URL cut
// after its last "/" (only "http:"/"https:" URLs whose directory is longer
// than 8 bytes), with character references and percent escapes decoded.
// False (key empty) when the URL has no such directory.
bool SiteUrlDirectoryKey(std::string_view url, std::string& key);

// The trailing decimal digits of text as a number (saturated at the largest
// int64 for very long digit runs); false when there are none.
bool GetTailNumber(std::string_view text, std::int64_t& number);
// text without its trailing decimal digits.
std::string RemoveTailNumber(std::string_view text);

}  // namespace kestrel
