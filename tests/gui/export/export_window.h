#pragma once
// A main window for the export tests: partners in the store and the grid,
// the export commands with a browser view that records what it was asked
// (windows with a real web view are tested on X in the *_xvfb_test).

#include <QWidget>

#include <string>
#include <vector>

#include "core/list/vadodediz_data_source.h"
#include "core/support/sjis_literal.h"
#include "fakes/test_context.h"
#include "gui/export/export_commands.h"
#include "gui/export/preview_browser.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/main/main_form.h"

namespace kestrel::test {

class RecordingBrowser final : public PreviewBrowser {
public:
    explicit RecordingBrowser(QWidget* parent) : m_widget(new QWidget(parent)) {}
    QWidget* Widget() override { return m_widget; }
    QUrl Location() const override { return m_location; }
    void Navigate(const QUrl& url) override {
        m_location = url;
        ++navigations;
    }
    void Refresh() override { ++refreshes; }

    int navigations = 0;
    int refreshes = 0;

private:
    QWidget* m_widget;
    QUrl m_location;
};

struct ExportWindow {
    TestContext t;
    MainForm form{t.context};
    ExportCommands* commands = form.findChild<ExportCommands*>();
    RecordingBrowser* browser = nullptr;

    ExportWindow() {
        commands->SetBrowserFactory([this](QWidget* parent) {
            auto made = std::make_unique<RecordingBrowser>(parent);
            browser = made.get();
            return made;
        });
    }

    // Partners with entry IDs in the given order; the grid shows them sorted.
    void Show(const std::vector<std::pair<std::string, std::string>>& idAndName) {
        VadodedizDataSource& store = form.Document().Store();
        for (const auto& [id, name] : idAndName) {
            VadodedizDataSet r;
            r.EntryId = id;
            r.SiteName = S(name);
            r.SiteUrl = "http://" + id + ".example/";
            store.DataSet = r;
            store.AddRecord();
            store.WriteRecord(store.CurrentIndex());
        }
        form.Rows().DisplayRecords(std::nullopt);
    }
};

}  // namespace kestrel::test
