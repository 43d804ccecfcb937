// The history keeps what search engines see of each checked page (final and
// canonical address, robots.txt verdict, anchor text), and a history made
// before it kept them stays readable and gets them when next written.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/history/check_history_store.h"
#include "core/support/document_holders.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::S;

std::unique_ptr<CheckHistoryStore> OpenOk(const fs::path& doc, CheckHistoryStore::Mode mode) {
    std::unique_ptr<CheckHistoryStore> store;
    EXPECT_EQ(CheckHistoryStore::Open(doc, mode, store), HistoryOpenResult::kOk);
    return store;
}

// Fills the four facts (final URL, canonical URL, robots.txt verdict, anchor text) as well as the
// older fields. A test can then tell a fact that was lost from one that was never written.
HistoryCheck WithFacts(const std::string& id) {
    HistoryCheck c;
    c.entryId = id;
    c.siteUrl = "http://a.example/old.html";
    c.siteName = S("犬の丘");
    c.state = 2;
    c.kind = 0;
    c.readCode = 13;
    c.httpStatus = 200;
    c.found = true;
    c.linkUrl = "http://neko.example.jp/";
    c.finalUrl = "http://a.example/new.html";
    c.canonicalUrl = S("http://a.example/正規.html");
    c.robotsTxt = "disallowed";
    c.anchorText = S("猫の森 へ");
    return c;
}

// Begins a run and adds the checks without ending the run; the checks are readable all the same.
void AddRun(CheckHistoryStore& store, std::int64_t started,
            const std::vector<HistoryCheck>& checks) {
    const std::int64_t id = store.BeginRun(started, 0);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(store.AddChecks(id, started, checks));
}

// The columns of the checks table.
std::vector<std::string> CheckColumns(const fs::path& file) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(
        sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('checks')", -1, &s, nullptr),
        SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

bool HasColumn(const fs::path& file, const std::string& name) {
    const std::vector<std::string> columns = CheckColumns(file);
    return std::find(columns.begin(), columns.end(), name) != columns.end();
}

TEST(CheckHistoryFactsTest, TheFourFactsComeBackAsWritten) {
    test::ScratchDir dir("history_facts");
    const fs::path doc = dir.Path() / "links.vaz";
    {
        auto store = OpenOk(doc, CheckHistoryStore::Mode::kWrite);
        // Only the id, read code and status are set; the four facts stay at their default values.
        HistoryCheck notRead;
        notRead.entryId = "B";
        notRead.readCode = 9;
        notRead.httpStatus = 404;
        AddRun(*store, 1000, {WithFacts("A"), notRead});
    }
    auto store = OpenOk(doc, CheckHistoryStore::Mode::kRead);
    const std::vector<HistoryEntryCheck> a = store->ChecksOfEntry("A");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].check.finalUrl, "http://a.example/new.html");
    EXPECT_EQ(a[0].check.canonicalUrl, S("http://a.example/正規.html"));
    EXPECT_EQ(a[0].check.robotsTxt, "disallowed");
    EXPECT_EQ(a[0].check.anchorText, S("猫の森 へ"));
    const std::vector<HistoryEntryCheck> b = store->ChecksOfEntry("B");
    ASSERT_EQ(b.size(), 1u);
    // A check written without facts comes back with them as empty strings.
    EXPECT_EQ(b[0].check.finalUrl, "");
    EXPECT_EQ(b[0].check.robotsTxt, "");
}

TEST(CheckHistoryFactsTest, AnOlderHistoryIsReadAsItIsAndGainsTheColumnsWhenWritten) {
    test::ScratchDir dir("history_facts");
    const fs::path doc = dir.Path() / "links.vaz";
    const fs::path file = CheckHistoryPath(doc);
    {
        HistoryCheck old = WithFacts("A");
        auto store = OpenOk(doc, CheckHistoryStore::Mode::kWrite);
        AddRun(*store, 1000, {old});
    }
    // The history as a version before these columns made it.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // Dropping the four fact columns gives the layout of a history made before they existed.
        for (const char* column : {"final_url", "canonical_url", "robots_txt", "anchor_text"}) {
            const std::string sql = std::string("ALTER TABLE checks DROP COLUMN ") + column;
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db);
        }
        sqlite3_close(db);
    }
    ASSERT_FALSE(HasColumn(file, "final_url"));

    {  // Reading changes nothing and gives the facts as empty.
        auto store = OpenOk(doc, CheckHistoryStore::Mode::kRead);
        const std::vector<HistoryEntryCheck> a = store->ChecksOfEntry("A");
        ASSERT_EQ(a.size(), 1u);
        // The missing columns do not make the read fail or report the history as broken.
        EXPECT_EQ(store->ReadResult(), HistoryOpenResult::kOk);
        EXPECT_TRUE(a[0].check.found);
        EXPECT_EQ(a[0].check.linkUrl, "http://neko.example.jp/");
        EXPECT_EQ(a[0].check.finalUrl, "");
        EXPECT_EQ(a[0].check.anchorText, "");
    }
    // The read open did not add the columns; only a write does.
    EXPECT_FALSE(HasColumn(file, "final_url"));

    {  // Writing adds them; the old checks keep theirs empty.
        auto store = OpenOk(doc, CheckHistoryStore::Mode::kWrite);
        AddRun(*store, 2000, {WithFacts("A")});
    }
    for (const char* column : {"final_url", "canonical_url", "robots_txt", "anchor_text"})
        EXPECT_TRUE(HasColumn(file, column)) << column;
    auto store = OpenOk(doc, CheckHistoryStore::Mode::kRead);
    const std::vector<HistoryEntryCheck> a = store->ChecksOfEntry("A");
    // Checks come back newest first. a[0] is the run started at 2000, which was written with
    // facts, and a[1] is the older run from before the columns, whose facts read as empty.
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].check.robotsTxt, "disallowed");
    EXPECT_EQ(a[0].check.anchorText, S("猫の森 へ"));
    EXPECT_EQ(a[1].check.robotsTxt, "");
    EXPECT_EQ(a[1].check.canonicalUrl, "");
}

}  // namespace
}  // namespace kestrel
