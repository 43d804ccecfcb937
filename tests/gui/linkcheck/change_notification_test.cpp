// The desktop notification after a link check from the menu: only after a
// run whose partners changed, naming them; a long list is cut short.
#include <QTest>

#include <filesystem>

#include "core/history/run_changes.h"
#include "gui/linkcheck/change_notification.h"
#include "linkcheck/link_check_window.h"

using namespace kestrel;
using namespace kestrel::test;
namespace fs = std::filesystem;

class ChangeNotificationTest final : public QObject {
    Q_OBJECT
private slots:
    // A temporary document directory, three runs: both partners found, nothing changed, then P2
    // lost.
    void OnlyARunWithChangesNotifies() {
        std::string pattern = (fs::temp_directory_path() / "kestrel-notify-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so it gets the string's writable buffer.
        const fs::path dir = ::mkdtemp(pattern.data());
        LinkCheckWindow w;
        w.form.SetDocumentPath(QString::fromStdString((dir / "links.vaz").string()));
        w.Show(w.Partners(2));
        w.Run("MenuExecuteLinkCheck");
        QCOMPARE(w.notifications.size(), std::size_t{1});
        QCOMPARE(w.notifications[0].title, QStringLiteral("相互リンクの変化 2 件"));
        QCOMPARE(w.notifications[0].body,
                 QStringLiteral("P1 (08AB0001): found\nP2 (08AB0002): found"));

        w.Run("MenuExecuteLinkCheck");  // nothing changed
        // An unchanged run adds no notification.
        QCOMPARE(w.notifications.size(), std::size_t{1});

        // Serving P2 a page without the back link turns it lost, the only change of the third run.
        w.server.Page("/p2.html", "<p>moved</p>", "text/html");
        w.Run("MenuExecuteLinkCheck");
        QCOMPARE(w.notifications.size(), std::size_t{2});
        QCOMPARE(w.notifications[1].title, QStringLiteral("相互リンクの変化 1 件"));
        QCOMPARE(w.notifications[1].body, QStringLiteral("P2 (08AB0002): lost"));
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing.
        fs::remove_all(dir, ec);
    }

    void ALongListIsCutShort() {
        RunChangeList changes;
        // An empty change list gives an empty title.
        QVERIFY(ChangeNotificationOf(changes).title.isEmpty());
        for (int i = 0; i < 7; ++i)
            changes.rows.push_back({"ID" + std::to_string(i), "S" + std::to_string(i), "",
                                    ChangeKind::kPageError, "", ""});
        const ChangeNotification n = ChangeNotificationOf(changes);
        QCOMPARE(n.title, QStringLiteral("相互リンクの変化 7 件"));
        const QStringList lines = n.body.split(QLatin1Char('\n'));
        // Seven rows give kLines lines plus one summary; ほか 2 件 counts the rest, so kLines is 7 -
        // 2 = 5.
        QCOMPARE(lines.size(), ChangeNotification::kLines + 1);
        QCOMPARE(lines.front(), QStringLiteral("S0 (ID0): page-error"));
        QCOMPARE(lines.back(), QStringLiteral("ほか 2 件"));
    }
};

QTEST_MAIN(ChangeNotificationTest)
#include "change_notification_test.moc"
