// Saving never loses the document: kestrel-cli killed at random moments while
// it saves a large list leaves a whole document behind, old or new, and the
// next save succeeds. A failed save says which file and exits 3.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "core/document/vadodediz_document.h"
#include "core/support/document_holders.h"
#include "core/support/local_http_server.h"
#include "core/support/sjis_literal.h"
#include "e2e/cli_runner.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::DocumentHolders;
using test::LocalHttpServer;
using test::S;

constexpr int kRecords = 20000;

class CliSaveTest : public ::testing::Test {
protected:
    CliSaveTest() : dir("cli_save") {
        // Every request answers the other way round, so that each run changes
        // the first partner's state and saves the document.
        server.Route("/p.html", [this](const httplib::Request&, httplib::Response& res) {
            if (onRequest) onRequest();
            const bool link = (requests.fetch_add(1) % 2) == 0;
            res.set_content(link ? "<a href='http://neko.example.jp/'>neko</a>" : "<p>none</p>",
                            "text/html; charset=Shift_JIS");
        });
        fs::create_directories(dir / "docs");
        path = dir / "docs" / "links.vaz";
    }

    void WriteDocument() {
        DocumentHolders doc;
        doc.Site.SiteName = "neko";
        doc.Site.SiteUrl = "http://neko.example.jp/";
        VadodedizDataSet r;
        r.LinkUrl = "http://";
        r.LinkState = 0;
        r.LinkKind = 0;
        r.CheckEnable = 1;
        r.TopSub = 0;
        r.Summary = S("相互リンクの相手先サイトの紹介文がここに入ります。");
        r.Note = std::string(120, 'n');
        for (int i = 0; i < kRecords; ++i) {
            r.EntryId = "08AB" + std::to_string(100000 + i);
            r.SiteName = "site " + std::to_string(i);
            r.SiteUrl = i == 0 ? server.Url("/p.html") : "http://host" + std::to_string(i) + ".example.jp/";
            doc.Add(r);
        }
        ASSERT_EQ(WriteVadodedizDocument(path, doc.Parts(), nullptr), DocumentResult::kOk);
    }

    // The document reads back whole; its first partner's state.
    int ReadState() {
        DocumentHolders again;
        EXPECT_EQ(ReadVadodedizDocument(path, again.Parts(), nullptr), DocumentResult::kOk);
        EXPECT_EQ(again.Store.RecordCount(), kRecords);
        if (again.Store.RecordCount() == 0) return -99;
        again.Store.ReadRecord(0);
        return again.Store.DataSet.LinkState;
    }

    ScratchDir dir;
    LocalHttpServer server;
    std::atomic<int> requests{0};
    std::function<void()> onRequest;
    fs::path path;
};

TEST_F(CliSaveTest, AKillAtAnyMomentLeavesAWholeDocumentAndTheNextSaveWorks) {
    WriteDocument();
    const std::vector<std::string> args = {"check", path.string(), "--rows", "1-1"};

    // One undisturbed run tells how long a run with its save takes.
    const auto start = std::chrono::steady_clock::now();
    const RunResult first = RunCli(args, dir);
    const auto span = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(ReadState(), 2) << first.out << first.err;

    std::mt19937 random(20261214);
    std::uniform_int_distribution<long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(span).count() * 13 / 10);
    int killed = 0;
    for (int round = 0; round < 24; ++round) {
        std::atomic<pid_t> pid{0};
        const long delay = moment(random);
        std::thread killer([&pid, delay] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(delay);
            while (pid.load() == 0 && std::chrono::steady_clock::now() < until + std::chrono::seconds(5))
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_until(until);
            if (const pid_t p = pid.load()) {
                ::kill(p, SIGKILL);
            }
        });
        const RunResult r = RunCli(args, dir, &pid);
        killer.join();
        if (r.exitCode != 0) ++killed;
        const int state = ReadState();
        ASSERT_TRUE(state == 2 || state == 3) << "round " << round << ": state " << state;
        ASSERT_FALSE(fs::exists(dir / "docs" / kDocumentBackupName));
    }
    EXPECT_GT(killed, 0);

    // The next save works and holds what the last answer said.
    const RunResult last = RunCli(args, dir);
    EXPECT_EQ(last.exitCode, 0) << last.err;
    const bool linked = (requests.load() - 1) % 2 == 0;
    EXPECT_EQ(ReadState(), linked ? 2 : 3);
}

TEST_F(CliSaveTest, AFailedSaveNamesTheFileExitsThreeAndKeepsTheOldDocument) {
    WriteDocument();
    const std::string old = ReadBytes(path);
    // The document's folder goes away while the partner is checked.
    onRequest = [this] { fs::rename(dir / "docs", dir / "moved"); };
    const RunResult r = RunCli({"check", path.string(), "--rows", "1-1"}, dir);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("cannot write " + path.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(dir / "moved" / "links.vaz"), old);
}

TEST_F(CliSaveTest, AnUnreadableDocumentNamesTheBackupBesideIt) {
    test::WriteBytes(path, "cut short");
    test::WriteBytes(dir / "docs" / kDocumentBackupName, "the older version's backup");
    const RunResult r = RunCli({"dump", path.string()}, dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find((dir / "docs" / kDocumentBackupName).string()), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kestrel
