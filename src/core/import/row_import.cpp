/*
 * Imports rows into the store. Each row's cells go through the column choices into record texts,
 * and its top page URL is cut to its directory. A SiteDirectoryIndex, built once from the store,
 * tells whether a partner in that directory is already known. Known partners are completed (empty
 * fields filled, insert boxes and TopSub merged); otherwise a record is added with a fresh entry
 * ID and its key enters the index, so later rows of the same pass find it. ImportRowsFrom pulls
 * rows from a callback, stops at the first full, exhausted or failed row, and runs the event pump
 * every kPumpInterval rows.
 */
#include "core/import/row_import.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "core/text/sjis.h"
#include "core/url/url_utils.h"

namespace kestrel {
namespace {

constexpr int kPumpInterval = 102;

// A URL with its references and escapes decoded, as the store's directory
// search compares them.
std::string DecodedOrSelf(std::string_view url) {
    // Without '&' or '%' there is nothing to decode, so the text is copied as it is.
    if (url.find_first_of("&%") == std::string_view::npos) return std::string(url);
    FlagText decoded = DecodeUrlReferences(url);
    // A failed decode keeps the raw text as the key instead of losing it.
    return decoded.ok ? std::move(decoded.text) : std::string(url);
}

// An empty span counts as all empty too, so a row of no cells is skipped.
bool AllEmpty(std::span<const std::string> cells) {
    return std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); });
}

}  // namespace

std::string FormatImportDate(std::chrono::year_month_day day) {
    char text[16];
    // The year is taken mod 10000 to keep it to four digits; 2024-03-05 gives "2024/03/05".
    std::snprintf(text, sizeof text, "%04d/%02u/%02u", static_cast<int>(day.year()) % 10000,
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

// ---- SiteDirectoryIndex ----

std::string SiteDirectoryIndex::KeyOf(std::string_view url) {
    const FlagText directory = GetUrlDirectory(url);
    // A URL without a directory has the empty key, which AddKey and FindKey both treat as none.
    if (!directory.ok) return {};
    return DecodedOrSelf(directory.text);
}

SiteDirectoryIndex::SiteDirectoryIndex(const VadodedizDataSource& store) {
    // The reserve leaves room for records that the pass adds later through AddKey.
    m_first.reserve(static_cast<std::size_t>(store.RecordCount()) + 1024);
    for (std::int32_t i = 0; i < store.RecordCount(); ++i) Add(store.TextAt(kSlotSiteUrl, i), i);
}

void SiteDirectoryIndex::AddKey(std::string key, std::int32_t index) {
    // try_emplace keeps an existing entry, so the lowest index wins, as with the first-record
    // search.
    if (!key.empty()) m_first.try_emplace(std::move(key), index);
}

std::int32_t SiteDirectoryIndex::Find(std::string_view url) const {
    return FindKey(KeyOf(url));
}

std::int32_t SiteDirectoryIndex::FindKey(const std::string& key) const {
    if (key.empty()) return -1;
    const auto it = m_first.find(key);
    return it == m_first.end() ? -1 : it->second;
}

// ---- RowImporter ----

RowImporter::RowImporter(ImportTarget target, const ImportChoices& choices,
                         const ImportSettings& settings)
    : m_target(target),
      m_choices(choices),
      m_settings(settings),
      m_index(target.store),
      m_today(FormatImportDate(target.today)) {
    for (std::size_t k = 0; k < 4; ++k) {
        // A row that names no box gives a negative id, which becomes 0, the value that Complete
        // treats as an empty box.
        const int id = target.insertBoxes.IdOfRow(settings.InsertBoxRows[k]);
        m_insertBoxIds[k] = id < 0 ? 0 : id;
    }
}

RowImporter::RowValues RowImporter::ValuesOf(std::span<const std::string> cells) const {
    RowValues values;
    std::string note;
    bool firstNote = true;
    for (std::size_t k = 0; k < m_choices.size(); ++k) {
        const std::int32_t field = m_choices[k];
        // Choices without a cell of their own read an empty value.
        const std::string_view cell =
            k < cells.size() ? std::string_view(cells[k]) : std::string_view();
        if (field == kImportNote) {
            // 備考 cells are joined in column order, even when empty: "a" and "" give "a" followed
            // by kNoteSeparator.
            if (!firstNote) note += kNoteSeparator;
            note += cell;
            firstNote = false;
            values.hasNote = true;
            continue;
        }
        const ImportFieldRule& rule = ImportRuleOf(field);
        if (rule.slot < 0) continue;
        // A later column with the same field would overwrite an earlier one here.
        values.texts[static_cast<std::size_t>(rule.slot)] = ApplyImportRule(field, cell);
    }
    if (values.hasNote)
        values.texts[kSlotNote] = note.size() > kNoteCutTo ? SjisCut(note, kNoteCutTo) : note;
    return values;
}

RowImporter::RowResult RowImporter::Import(std::span<const std::string> cells) {
    if (cells.size() > static_cast<std::size_t>(kImportColumns))
        cells = cells.first(kImportColumns);
    // Checked before any lookup, so an empty row uses no entry ID and changes no counts.
    if (AllEmpty(cells)) return RowResult::kSkipped;
    RowValues values = ValuesOf(cells);

    std::string& siteUrl = values.texts[kSlotSiteUrl];
    FlagText directory = GetUrlDirectory(siteUrl);
    std::string key;
    if (directory.ok) {
        // The stored top page becomes the directory itself; a URL without one is kept as it came,
        // with an empty key, so it always adds a record.
        siteUrl = std::move(directory.text);
        key = SiteDirectoryIndex::KeyOf(siteUrl);
        const std::int32_t known = m_index.FindKey(key);
        if (known >= 0) return Complete(known, values);
    }
    return AddNew(values, std::move(key));
}

RowImporter::RowResult RowImporter::AddNew(RowValues& values, std::string key) {
    VadodedizDataSource& store = m_target.store;
    // A further record would repeat an entry ID already given out.
    if (!m_target.entryIds.CanIssue()) return RowResult::kEntryIdsExhausted;
    const int added = store.AddRecord();
    if (added == kAddStoreFull) return RowResult::kFull;
    if (added != kAddDone) return RowResult::kFailed;
    const std::int32_t index = store.CurrentIndex();

    store.InitializeDataSet();
    VadodedizDataSet& set = store.DataSet;
    // Slots are copied from 1 up; slot 0 keeps what InitializeDataSet left there.
    for (int slot = 1; slot < VadodedizDataSet::kTextCount; ++slot)
        set.Text(slot) = std::move(values.texts[static_cast<std::size_t>(slot)]);
    set.EntryId = m_target.entryIds.Issue(static_cast<int>(m_target.today.year()));
    // The entry date falls back to today when no column gave one or its value failed the date
    // filter.
    if (set.EntryDate.empty()) set.EntryDate = m_today;
    set.InsertBox1 = m_insertBoxIds[0];
    set.InsertBox2 = m_insertBoxIds[1];
    set.InsertBox3 = m_insertBoxIds[2];
    set.InsertBox4 = m_insertBoxIds[3];
    set.ThankMail = m_settings.ThankMail ? 1 : 0;
    set.LinkKind = m_settings.LinkKind;
    set.TopSub = m_settings.TopSub;
    set.WhichHail = m_settings.WhichHail;
    set.LinkState = kLinkStateUnclear;
    set.CheckEnable = 1;
    store.WriteRecord(index);
    // The stored top page is the row's directory (or the row's URL when it
    // has none, which then has no key either).
    m_index.AddKey(std::move(key), index);
    ++m_counts.added;
    return RowResult::kAdded;
}

RowImporter::RowResult RowImporter::Complete(std::int32_t index, const RowValues& values) {
    VadodedizDataSource& store = m_target.store;
    // A failed read ends the whole pass as kFailed.
    if (!store.ReadRecord(index)) return RowResult::kFailed;
    VadodedizDataSet& set = store.DataSet;
    auto fill = [&values, &set](int slot) {
        std::string& stored = set.Text(slot);
        const std::string& value = values.texts[static_cast<std::size_t>(slot)];
        if (stored.empty() && !value.empty()) stored = value;
    };
    auto fillUrl = [&values, &set](int slot) {
        std::string& stored = set.Text(slot);
        const std::string& value = values.texts[static_cast<std::size_t>(slot)];
        // URL slots count as empty by IsUrlMissing, not only by length; the site URL and entry
        // date are never changed.
        if (IsUrlMissing(stored) && !value.empty()) stored = value;
    };
    for (const int slot : {kSlotSiteName, kSlotCatchCopy, kSlotMasterName, kSlotMailAddress,
                           kSlotHailDate, kSlotCompleteDate, kSlotSummary, kSlotNote})
        fill(slot);
    for (const int slot : {kSlotLinkUrl, kSlotBannerUrl, kSlotContactForm}) fillUrl(slot);
    std::int32_t* boxes[4] = {&set.InsertBox1, &set.InsertBox2, &set.InsertBox3, &set.InsertBox4};
    for (std::size_t k = 0; k < 4; ++k)
        if (*boxes[k] == 0) *boxes[k] = m_insertBoxIds[k];
    // Merges the stored TopSub with the setting by OR-ing them offset by one: stored 0 with
    // setting 1 gives (1|2)-1 = 2, stored 1 with setting 1 stays 1, and stored -1 takes the
    // setting.
    set.TopSub = ((set.TopSub + 1) | (m_settings.TopSub + 1)) - 1;
    store.WriteRecord(index);
    ++m_counts.completed;
    return RowResult::kCompleted;
}

ImportOutcome ImportRowsFrom(ImportTarget target,
                             const std::function<bool(std::vector<std::string>&)>& next,
                             const ImportChoices& choices, const ImportSettings& settings,
                             const EventPump& pump) {
    ImportOutcome outcome;
    try {
        RowImporter importer(target, choices, settings);
        int sincePump = 0;
        std::vector<std::string> row;
        while (next(row)) {
            const RowImporter::RowResult r = importer.Import(row);
            // Copied after each row, so a pass that stops early still reports every row handled
            // before it.
            outcome.counts = importer.Counts();
            if (r == RowImporter::RowResult::kFull) {
                outcome.result = ImportResult::kFull;
                return outcome;
            }
            if (r == RowImporter::RowResult::kEntryIdsExhausted) {
                outcome.result = ImportResult::kEntryIdsExhausted;
                return outcome;
            }
            if (r == RowImporter::RowResult::kFailed) {
                outcome.result = ImportResult::kFailed;
                return outcome;
            }
            if (++sincePump >= kPumpInterval) {
                sincePump = 0;
                RunPendingEvents(pump);
            }
        }
    } catch (const std::bad_alloc&) {
        outcome.result = ImportResult::kFailed;
    } catch (const std::length_error&) {
        outcome.result = ImportResult::kFailed;
    }
    return outcome;
}

ImportOutcome ImportRows(ImportTarget target, std::span<const std::vector<std::string>> rows,
                         const ImportChoices& choices, const ImportSettings& settings,
                         const EventPump& pump) {
    std::size_t i = 0;
    return ImportRowsFrom(
        target,
        [&rows, &i](std::vector<std::string>& row) {
            if (i >= rows.size()) return false;
            // Each row is copied out of the span, since the importer reads it through the filled
            // vector.
            row = rows[i++];
            return true;
        },
        choices, settings, pump);
}

int ImportDisplayRow(const ImportSettings& settings, const InsertBoxList& boxes) {
    for (const int row : settings.InsertBoxRows)
        if (row > 0 && row < boxes.RowCount()) return row;
    return 0;
}

}  // namespace kestrel
