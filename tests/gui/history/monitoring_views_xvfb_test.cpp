// The monitoring views on a real X server: the history window with a run's
// changes and the schedule window are shown, exposed and painted.
#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/history/check_history_store.h"
#include "core/support/sjis_literal.h"
#include "gui/history/check_history_form.h"
#include "gui/history/run_changes_panel.h"
#include "gui/schedule/schedule_form.h"

using namespace kestrel;
using kestrel::test::S;
namespace fs = std::filesystem;

class MonitoringViewsXvfbTest final : public QObject {
    Q_OBJECT
private slots:
    void TheChangesAndTheScheduleAreShown() {
        // A fresh temp folder. The configuration folder is pointed inside it, so the schedule
        // window reads no existing settings.
        std::string pattern = (fs::temp_directory_path() / "kestrel-monxvfb-XXXXXX").string();
        const fs::path dir = ::mkdtemp(pattern.data());
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "config").string()));
        const fs::path doc = dir / "links.vaz";
        std::ofstream(doc) << "document";
        {
            std::unique_ptr<CheckHistoryStore> store;
            QCOMPARE(CheckHistoryStore::Open(doc, CheckHistoryStore::Mode::kWrite, store),
                     HistoryOpenResult::kOk);
            // One partner in two runs, at times 1000 and 2000: found with its link, then missed.
            // state and kind keep their defaults.
            HistoryCheck c;
            c.entryId = "08AB0001";
            c.siteUrl = "http://a.example/";
            c.siteName = S("兎の庭");
            c.readCode = 13;
            c.httpStatus = 200;
            c.found = true;
            c.linkUrl = "http://neko.example.jp/";
            store->AddChecks(store->BeginRun(1000, 0), 1000, std::vector{c});
            c.found = false;
            c.linkUrl.clear();
            store->AddChecks(store->BeginRun(2000, 0), 2000, std::vector{c});
        }
        CheckHistoryForm form(nullptr);
        form.Load(doc, "08AB0001", S("兎の庭"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTableWidget* changes = form.ChangesPanel()->ChangesTable();
        // The second run loses the link, giving one change row with "lost" in column 2.
        QCOMPARE(changes->rowCount(), 1);
        QCOMPARE(changes->item(0, 2)->text(), QStringLiteral("lost"));
        QVERIFY(changes->isVisible());
        // grab renders the window, and a non-null image shows it painted.
        QVERIFY(!form.grab().toImage().isNull());

        SystemdUser none;
        // Its available callback returns false, so the schedule window is shown for the case where
        // that is not available.
        none.available = [] { return false; };
        ScheduleForm schedule(&form, none);
        schedule.Load(doc);
        schedule.show();
        QVERIFY(QTest::qWaitForWindowExposed(&schedule));
        QVERIFY(!schedule.grab().toImage().isNull());
        // Both windows are closed before the folder they use is removed.
        schedule.close();
        form.close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

QTEST_MAIN(MonitoringViewsXvfbTest)
#include "monitoring_views_xvfb_test.moc"
