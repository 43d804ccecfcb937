#pragma once
// The row import shared by the CSV and the HTML link import: rows of at most
// 16 cells, the field choice of every column and the settings for all add
// new partners to the store or complete partners it already holds.
//
// A row's top page URL is cut to its directory (GetUrlDirectory); a partner
// whose top page lies in the same directory is known and only gets what it
// is missing. Otherwise a new record is added with the next entry ID. A row
// whose cells are all empty changes nothing.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/import/import_fields.h"
#include "core/list/entry_id.h"
#include "core/list/vadodediz_data_source.h"
#include "core/settings/insert_box_list.h"
#include "core/util/events.h"

namespace kestrel {

// The settings for all ("一括設定"); the reset values of the windows.
struct ImportSettings {
    bool ThankMail = true;
    std::int32_t WhichHail = 0;  // -1 when typed text left no choice
    std::int32_t TopSub = 0;
    std::int32_t LinkKind = 0;
    // Rows of the insert-box list (0 = なし) for 掲載場所１ .. ４.
    std::array<int, 4> InsertBoxRows{0, 0, 0, 0};
};

// The outcome of an import pass.
enum class ImportResult : int {
    kAllProcessed = 0,       // every data line (row) was handled
    kFull = 1,               // stopped because the list is full
    kFailed = 2,             // an error interrupted the pass
    kEntryIdsExhausted = 3,  // stopped: a new partner's entry ID would repeat one
};
// Every result but kFailed keeps the rows handled before it in the store.

struct ImportCounts {
    int added = 0;
    int completed = 0;
};

struct ImportOutcome {
    ImportResult result = ImportResult::kAllProcessed;
    ImportCounts counts;

    // The pass added or completed a record.
    bool Changed() const { return counts.added + counts.completed > 0; }
};

// Finds known partners by the directory of their top page without a scan:
// the same match as VadodedizDataSource::FindBySiteUrlFirst (directories
// compared with references and escapes decoded, the first record wins).
class SiteDirectoryIndex final {
public:
    explicit SiteDirectoryIndex(const VadodedizDataSource& store);
    // The first record whose top page lies in the directory of url; -1 when none.
    std::int32_t Find(std::string_view url) const;
    // The same by a key (KeyOf); -1 for an empty key.
    std::int32_t FindKey(const std::string& key) const;
    // Records index under its top page's directory unless one is there already.
    void Add(std::string_view siteUrl, std::int32_t index) { AddKey(KeyOf(siteUrl), index); }
    void AddKey(std::string key, std::int32_t index);

    // The key of url: its directory, decoded; empty when it has none.
    static std::string KeyOf(std::string_view url);

private:
    std::unordered_map<std::string, std::int32_t> m_first;
};

// What a row import needs of the open document.
struct ImportTarget {
    VadodedizDataSource& store;
    const InsertBoxList& insertBoxes;
    EntryIdIssuer entryIds;  // gives every record added its ID
    std::chrono::year_month_day today;
};

class RowImporter final {
public:
    enum class RowResult { kAdded, kCompleted, kSkipped, kFull, kEntryIdsExhausted, kFailed };

    RowImporter(ImportTarget target, const ImportChoices& choices, const ImportSettings& settings);

    // Imports one row (cells beyond the 16th are ignored).
    RowResult Import(std::span<const std::string> cells);
    const ImportCounts& Counts() const { return m_counts; }

private:
    struct RowValues {
        std::array<std::string, VadodedizDataSet::kTextCount> texts;
        bool hasNote = false;
    };
    RowValues ValuesOf(std::span<const std::string> cells) const;
    // key: the directory key of the row's top page (empty when it has none).
    RowResult AddNew(RowValues& values, std::string key);
    RowResult Complete(std::int32_t index, const RowValues& values);

    ImportTarget m_target;
    ImportChoices m_choices;
    ImportSettings m_settings;
    std::array<std::int32_t, 4> m_insertBoxIds{};
    SiteDirectoryIndex m_index;
    std::string m_today;
    ImportCounts m_counts;
};

// Runs the row import over rows; the event pump runs every few rows.
ImportOutcome ImportRows(ImportTarget target, std::span<const std::vector<std::string>> rows,
                         const ImportChoices& choices, const ImportSettings& settings,
                         const EventPump& pump = {});
// The same over rows made one at a time: next(row) fills row and returns
// false after the last one.
ImportOutcome ImportRowsFrom(ImportTarget target,
                             const std::function<bool(std::vector<std::string>&)>& next,
                             const ImportChoices& choices, const ImportSettings& settings,
                             const EventPump& pump = {});

// "YYYY/MM/DD".
std::string FormatImportDate(std::chrono::year_month_day day);

// The insert-box row (0 = なし) the main list shows after an import: the first
// of the four insert-box settings that names a box.
int ImportDisplayRow(const ImportSettings& settings, const InsertBoxList& boxes);

}  // namespace kestrel
