// "点検履歴" shows what search engines see of the page of the chosen check:
// the newest check's at first, another row's when it is chosen, nothing for a
// check that did not read its page.
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/history/check_history_store.h"
#include "core/support/sjis_literal.h"
#include "gui/history/check_facts_panel.h"
#include "gui/history/check_history_form.h"

using namespace kestrel;
using kestrel::test::S;
namespace fs = std::filesystem;

namespace {

// Makes a fresh directory under the system temp folder. mkdtemp fills in the XXXXXX in place,
// which is why it gets the string's mutable buffer. The destructor removes the whole tree and
// passes an error_code, so a failed removal does not throw during cleanup.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "kestrel-facts-win-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Builds one check of partner 08AB0001. With read true it has read code 13, HTTP 200, the link
// found, a final URL that differs from the site URL, robots "disallowed" and anchor text. With
// read false it has read code 10, HTTP 503, nothing found and no page facts at all.
HistoryCheck Check(bool read) {
    HistoryCheck c;
    c.entryId = "08AB0001";
    c.siteUrl = "http://a.example/old.html";
    c.siteName = S("兎の庭");
    c.state = 2;
    c.kind = 0;
    c.readCode = read ? 13 : 10;
    c.httpStatus = read ? 200 : 503;
    c.found = read;
    if (read) {
        c.linkUrl = "http://neko.example.jp/";
        c.finalUrl = "http://a.example/new.html";
        c.robotsTxt = "disallowed";
        c.anchorText = S("猫の森 へ");
    }
    return c;
}

}  // namespace

class CheckFactsWindowTest final : public QObject {
    Q_OBJECT
private slots:
    void TheChosenCheckShowsWhatSearchEnginesSee();
};

void CheckFactsWindowTest::TheChosenCheckShowsWhatSearchEnginesSee() {
    TempDir dir;
    const fs::path doc = dir.path / "links.vaz";
    std::ofstream(doc) << "document";
    {
        // The store lives in its own block, so it is destroyed before the form opens the same
        // history file.
        std::unique_ptr<CheckHistoryStore> store;
        QCOMPARE(CheckHistoryStore::Open(doc, CheckHistoryStore::Mode::kWrite, store),
                 HistoryOpenResult::kOk);
        HistoryCheck canonical = Check(true);
        canonical.canonicalUrl = S("http://a.example/正規.html");
        canonical.robotsTxt = "allowed";
        // Three runs, oldest first, each 60 seconds after the last: the canonical check, the
        // unread check, then a plain read check. Shown newest first, they become rows 0 (plain), 1
        // (unread) and 2 (canonical).
        const std::vector<std::vector<HistoryCheck>> runs = {
            {canonical}, {Check(false)}, {Check(true)}};
        std::int64_t t = 1700000000;
        for (const std::vector<HistoryCheck>& checks : runs) {
            const std::int64_t id = store->BeginRun(t, 0);
            QVERIFY(store->AddChecks(id, t, checks));
            t += 60;
        }
    }
    CheckHistoryForm form(nullptr);
    form.Load(doc, "08AB0001", S("兎の庭"));
    CheckFactsPanel* facts = form.FactsPanel();
    QVERIFY(facts);
    QTableWidget* entry = form.EntryTable();
    QCOMPARE(entry->rowCount(), 3);
    // The newest check first.
    QCOMPARE(facts->FinalUrlEdit()->text(), QStringLiteral("http://a.example/new.html"));
    // The newest check has no canonical URL, shown as "なし". Its robots value "disallowed" is shown
    // as "クロール禁止".
    QCOMPARE(facts->CanonicalUrlEdit()->text(), QStringLiteral("なし"));
    QCOMPARE(facts->RobotsTxtEdit()->text(), QStringLiteral("クロール禁止"));
    QCOMPARE(facts->AnchorTextEdit()->text(), QStringLiteral("猫の森 へ"));
    QVERIFY(facts->AnchorTextEdit()->isReadOnly());
    // A check that did not read the page: nothing.
    entry->setCurrentCell(1, 0);
    QCOMPARE(facts->FinalUrlEdit()->text(), QString());
    QCOMPARE(facts->CanonicalUrlEdit()->text(), QString());
    QCOMPARE(facts->RobotsTxtEdit()->text(), QString());
    QCOMPARE(facts->AnchorTextEdit()->text(), QString());
    // Row 2 is the oldest run, the one with the canonical URL. Choosing column 3 shows that any
    // cell of the row selects its check.
    entry->setCurrentCell(2, 3);
    QCOMPARE(facts->CanonicalUrlEdit()->text(), QStringLiteral("http://a.example/正規.html"));
    QCOMPARE(facts->RobotsTxtEdit()->text(), QStringLiteral("クロール可"));
    // Another partner without checks empties the fields.
    form.Load(doc, "08AB0009", S("誰か"));
    QCOMPARE(entry->rowCount(), 0);
    QCOMPARE(facts->FinalUrlEdit()->text(), QString());
    // The label function also works on its own: "unknown" gets an explanation, and an empty value
    // gets an empty label.
    QCOMPARE(RobotsTxtVerdictLabel("unknown"), QStringLiteral("不明（robots.txt を読めません）"));
    QCOMPARE(RobotsTxtVerdictLabel(""), QString());
}

QTEST_MAIN(CheckFactsWindowTest)
#include "check_facts_window_test.moc"
