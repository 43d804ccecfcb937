#pragma once
// A main window for the link-check tests: partners in the store and the
// grid, a user site, an Internet object with short time limits and a
// connectivity probe the test controls, a fixed clock and a local HTTP server
// on 127.0.0.1 serving the partners' pages.

#include <QPlainTextEdit>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/check/check_texts.h"
#include "core/list/vadodediz_data_source.h"
#include "core/support/link_check_fixture.h"
#include "fakes/test_context.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/linkcheck/link_check_form.h"
#include "gui/linkcheck/link_check_services.h"
#include "gui/main/main_form.h"

namespace kestrel::test {

// The run's network test; notes the thread that made it.
class SwitchableProbe final : public ConnectivityProbe {
public:
    bool CanReachNetwork() override {
        thread = std::this_thread::get_id();
        return reachable;
    }
    bool reachable = true;
    std::thread::id thread;
};

// The page of a partner that links back to the user site by its name.
inline const std::string kLinkBack = "<a href='http://neko.example.jp/'>猫の森</a>";

struct LinkCheckWindow {
    TestContext t;
    MainForm form{t.context};
    LocalHttpServer server;
    std::shared_ptr<SwitchableProbe> probe = std::make_shared<SwitchableProbe>();
    std::vector<ChangeNotification> notifications;

    LinkCheckWindow() {
        auto net = std::make_unique<Internet>(ShortCheckLimits());
        net->SetConnectivityProbe(probe);
        form.LinkCheck().SetInternet(std::move(net));
        form.LinkCheck().SetClock([] { return LocalNoon(2026, 12, 14); });
        // Never the desktop's own notifications: they are kept here.
        form.LinkCheck().SetNotifier(
            [this](const ChangeNotification& n) { notifications.push_back(n); });
        form.Document().Site().SiteName = S("猫の森");
        form.Document().Site().SiteUrl = "http://neko.example.jp/";
    }

    // Partners "P1".."Pn", each with its own page linking back.
    std::vector<test::Partner> Partners(int n) {
        std::vector<test::Partner> partners;
        for (int i = 1; i <= n; ++i) {
            const std::string path = "/p" + std::to_string(i) + ".html";
            server.Page(path, S(kLinkBack), "text/html; charset=Shift_JIS");
            partners.push_back({.name = "P" + std::to_string(i), .url = server.Url(path)});
        }
        return partners;
    }

    // Puts the partners into the store (entry IDs 08AB0001 ...) and shows
    // them all in the grid.
    void Show(const std::vector<test::Partner>& partners,
              const std::vector<int>& insertBoxes = {}) {
        VadodedizDataSource& store = form.Document().Store();
        for (std::size_t i = 0; i < partners.size(); ++i) {
            const test::Partner& p = partners[i];
            VadodedizDataSet r;
            r.EntryId =
                "08AB" + std::string(4 - std::to_string(i + 1).size(), '0') + std::to_string(i + 1);
            r.SiteName = S(p.name);
            r.SiteUrl = p.url;
            r.LinkUrl = p.linkUrl;
            r.LinkState = p.state;
            r.LinkKind = p.kind;
            r.TopSub = p.topSub;
            r.CheckEnable = p.checkEnable;
            if (i < insertBoxes.size()) r.InsertBox1 = insertBoxes[i];
            store.DataSet = r;
            store.AddRecord();
            store.WriteRecord(store.CurrentIndex());
        }
        Display(std::nullopt);
    }
    void Display(std::optional<std::int32_t> insertBox) {
        form.GridModel().Reset([&] { form.Rows().DisplayRecords(insertBox); });
    }

    LinkCheckForm* Progress() { return form.LinkCheckWindow(); }

    // Runs the command; its window's timer slot is called at once instead of
    // after a second. While the run goes on (on the job's worker thread),
    // watch runs every millisecond in the progress window's event loop.
    void Run(const char* command, const std::function<void()>& watch = {}) {
        RunBy([this, command] { form.Command(QString::fromLatin1(command))->trigger(); }, watch);
    }
    // The same, started by start (a tool button's click, say).
    void RunBy(const std::function<void()>& start, const std::function<void()>& watch = {}) {
        LinkCheckForm* progress = Progress();
        QTimer poll;
        if (watch) {
            poll.setInterval(1);
            QObject::connect(&poll, &QTimer::timeout, watch);
        }
        QTimer::singleShot(0, progress, [&poll, progress, watch] {
            if (watch) poll.start();
            progress->Timer1Timer();
        });
        start();
        poll.stop();
    }

    std::vector<std::string> MemoLines() const {
        std::vector<std::string> lines;
        const QString text = form.ResultMemo()->toPlainText();
        if (text.isEmpty()) return lines;
        for (const QString& line : text.split(QLatin1Char('\n')))
            lines.push_back(line.toStdString());
        return lines;
    }
    std::int32_t State(int row) { return form.Rows().NumberCell(kColLinkState, row); }
};

}  // namespace kestrel::test
