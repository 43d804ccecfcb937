// The "rendered" mark of a check (the page was rendered before the search):
// stored and read back, and a history written before the mark existed is
// read as it is and gets the column when it is next written.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/history/check_history_store.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

class HistoryMigrationTest : public ::testing::Test {
protected:
    HistoryMigrationTest() {
        std::string pattern = (fs::temp_directory_path() / "kestrel-migration-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        doc = dir / "links.vaz";
        std::ofstream(doc) << "x";
    }
    ~HistoryMigrationTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    static HistoryCheck Check(const std::string& id, bool rendered) {
        HistoryCheck c;
        c.entryId = id;
        c.siteUrl = "http://" + id + ".example/";
        c.siteName = id;
        c.state = 2;
        c.kind = 0;
        c.found = true;
        c.rendered = rendered;
        return c;
    }

    void Write(const std::vector<HistoryCheck>& checks) {
        std::unique_ptr<CheckHistoryStore> store;
        ASSERT_EQ(CheckHistoryStore::Open(doc, CheckHistoryStore::Mode::kWrite, store),
                  HistoryOpenResult::kOk);
        const std::int64_t run = store->BeginRun(1000, 0);
        ASSERT_NE(run, 0);
        ASSERT_TRUE(store->AddChecks(run, 1000, checks));
    }

    std::vector<bool> RenderedOf(const std::string& id, CheckHistoryStore::Mode mode) {
        std::unique_ptr<CheckHistoryStore> store;
        EXPECT_EQ(CheckHistoryStore::Open(doc, mode, store), HistoryOpenResult::kOk);
        std::vector<bool> out;
        if (!store) return out;
        for (const HistoryEntryCheck& e : store->ChecksOfEntry(id)) out.push_back(e.check.rendered);
        EXPECT_EQ(store->ReadResult(), HistoryOpenResult::kOk);
        return out;
    }

    // Runs sql on the history file directly.
    void Sql(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(CheckHistoryPath(doc).c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    bool HasRenderedColumn() {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(CheckHistoryPath(doc).c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        const bool has =
            sqlite3_prepare_v2(db, "SELECT rendered FROM checks", -1, &s, nullptr) == SQLITE_OK;
        sqlite3_finalize(s);
        sqlite3_close(db);
        return has;
    }

    fs::path dir;
    fs::path doc;
};

TEST_F(HistoryMigrationTest, TheMarkIsStoredPerCheck) {
    Write({Check("A", true), Check("B", false)});
    EXPECT_EQ(RenderedOf("A", CheckHistoryStore::Mode::kRead), std::vector<bool>{true});
    EXPECT_EQ(RenderedOf("B", CheckHistoryStore::Mode::kRead), std::vector<bool>{false});
}

TEST_F(HistoryMigrationTest, AnOlderHistoryIsReadAsItIsAndGetsTheColumnWhenWritten) {
    Write({Check("A", false)});
    Sql("ALTER TABLE checks DROP COLUMN rendered");
    ASSERT_FALSE(HasRenderedColumn());

    // Reading changes nothing in the file.
    EXPECT_EQ(RenderedOf("A", CheckHistoryStore::Mode::kRead), std::vector<bool>{false});
    EXPECT_FALSE(HasRenderedColumn());

    // The next run adds the column; the old checks count as not rendered.
    Write({Check("A", true)});
    EXPECT_TRUE(HasRenderedColumn());
    EXPECT_EQ(RenderedOf("A", CheckHistoryStore::Mode::kRead), (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace kestrel
