// "変化" of the history window: the runs newest first, and the changes of
// the chosen run since each partner's previous check.
#include <QComboBox>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/history/check_history_store.h"
#include "core/support/sjis_literal.h"
#include "gui/history/check_history_form.h"
#include "gui/history/run_changes_panel.h"

using namespace kestrel;
using kestrel::test::S;
namespace fs = std::filesystem;

namespace {

HistoryCheck Partner(const char* id, const std::string& name, bool found) {
    HistoryCheck c;
    c.entryId = id;
    c.siteUrl = std::string("http://") + id + ".example/";
    c.siteName = name;
    c.readCode = 13;
    c.httpStatus = 200;
    c.found = found;
    if (found) c.linkUrl = "http://neko.example.jp/";
    return c;
}

}  // namespace

class RunChangesPanelTest final : public QObject {
    Q_OBJECT
private slots:
    void TheNewestRunsChangesAndAnEarlierOne() {
        std::string pattern = (fs::temp_directory_path() / "kestrel-changes-XXXXXX").string();
        const fs::path dir = ::mkdtemp(pattern.data());
        const fs::path doc = dir / "links.vaz";
        std::ofstream(doc) << "document";
        {
            std::unique_ptr<CheckHistoryStore> store;
            QCOMPARE(CheckHistoryStore::Open(doc, CheckHistoryStore::Mode::kWrite, store),
                     HistoryOpenResult::kOk);
            // Run one: A found, B missed. Run two, at 2000: A missed, B found.
            const std::int64_t first = store->BeginRun(1000, 0);
            store->AddChecks(
                first, 1000,
                std::vector{Partner("A", S("兎の庭"), true), Partner("B", S("犬の丘"), false)});
            const std::int64_t second = store->BeginRun(2000, 0);
            store->AddChecks(
                second, 2000,
                std::vector{Partner("A", S("兎の庭"), false), Partner("B", S("犬の丘"), true)});
        }
        CheckHistoryForm form(nullptr);
        // No partner is named; the changes panel lists every partner of the chosen run.
        form.Load(doc, "", "");
        RunChangesPanel* panel = form.ChangesPanel();
        // Two runs in the combo. Index 0 is the newest and is chosen on load.
        QCOMPARE(panel->RunCombo()->count(), 2);
        QCOMPARE(panel->RunCombo()->currentIndex(), 0);
        QTableWidget* table = panel->ChangesTable();
        // The newest run gives A "lost", still showing the link it had, then B "found".
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("A"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("兎の庭"));
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("lost"));
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("http://neko.example.jp/"));
        QCOMPARE(table->item(1, 2)->text(), QStringLiteral("found"));
        // The first run: only A was found.
        panel->RunCombo()->setCurrentIndex(1);
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("A"));
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("found"));

        // No history: nothing to choose.
        form.Load(dir / "other.vaz", "", "");
        QCOMPARE(panel->RunCombo()->count(), 0);
        QCOMPARE(table->rowCount(), 0);
        // The error_code keeps a failed cleanup from throwing.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

QTEST_MAIN(RunChangesPanelTest)
#include "run_changes_panel_test.moc"
