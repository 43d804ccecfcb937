// The main window's link check renders a page built by scripts when
// "スクリプトで作られるページも調べる" is on in the INI file, and only then.
// kestrel-render is found on PATH, as it would be beside an installed
// program.
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "gui/linkcheck/link_check_ini.h"
#include "linkcheck/link_check_window.h"

using namespace kestrel;
using namespace kestrel::test;

class RenderPagesCheckTest final : public QObject {
    Q_OBJECT
private slots:
    // The directory of the built renderer goes to the front of PATH, so the window finds
    // kestrel-render there. When PATH is unset, "/usr/bin:/bin" stands in after it.
    void initTestCase() {
        const std::string dir = std::filesystem::path(KESTREL_RENDER_PATH).parent_path();
        const char* path = std::getenv("PATH");
        ::setenv("PATH", (dir + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    }

    void TheSwitchDecidesWhetherAScriptPageIsRendered() {
        for (const bool on : {false, true}) {
            LinkCheckWindow w;
            // The link back exists only once the script runs. A plain fetch of the page finds no
            // link to the user site.
            w.server.Page("/p1.html",
                          S("<html><body><script>document.write(\"" + kLinkBack +
                            "\");</script></body></html>"),
                          "text/html; charset=Shift_JIS");
            w.Show({{.name = "P1", .url = w.server.Url("/p1.html"), .state = kLinkStateNotListed}});
            // The switch is written to the context's INI file before each run, once off and once
            // on.
            QVERIFY(WriteRenderPages(w.t.context.IniPath(), on));
            w.Run("MenuExecuteLinkCheck");
            const std::vector<std::string> expected =
                on ? std::vector<std::string>{"相互リンク点検処理開始...",
                                              "[非掲載]⇒[ 掲載 ] テキスト : (08AB0001) P1",
                                              "　　※ JavaScript で作られたリンクを確認しました",
                                              "相互リンク点検処理終了"}
                   : std::vector<std::string>{"相互リンク点検処理開始...",
                                              "[非掲載]⇒[非掲載] テキスト : (08AB0001) P1",
                                              "相互リンク点検処理終了"};
            QCOMPARE(w.MemoLines(), expected);
            // The state moves to listed only when the rendered page shows the link.
            QCOMPARE(w.State(1), on ? kLinkStateListed : kLinkStateNotListed);
            // With the switch off, the page is fetched once. With it on, the page is fetched a
            // second time to be rendered.
            QCOMPARE(w.server.RequestCount("/p1.html"), on ? 2 : 1);
        }
    }
};

QTEST_MAIN(RenderPagesCheckTest)
#include "render_pages_check_test.moc"
