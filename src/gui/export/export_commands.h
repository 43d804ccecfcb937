#pragma once
// The main window's export commands: "スタイルの設定" (menu and tool button,
// the style window) and "エクスポートHTML(&E)" (menu and tool button, the
// export window with its code window). Owns the windows, created on first
// use, and the preview file, which is written with the empty page when the
// commands are set up and deleted when they go (at program end). When the
// main window starts a new document, the two windows' texts are emptied.

#include <QObject>

#include <memory>

#include "gui/export/preview_browser.h"

namespace kestrel {

class ExportCreateHtmlForm;
class ExportForm;
class ExportPreviewFile;
class MainHost;
class StyleSettingForm;

class ExportCommands final : public QObject {
    Q_OBJECT
public:
    // Enables and connects the two commands of mainForm (its child).
    explicit ExportCommands(MainHost& host);
    ~ExportCommands() override;

    // The browser view of the code window: a Qt WebEngine view unless
    // replaced (before the code window is first made).
    void SetBrowserFactory(PreviewBrowserFactory factory) { m_browserFactory = std::move(factory); }

    StyleSettingForm* StyleSetting();
    ExportForm* Export();
    ExportCreateHtmlForm* CreateHtml();
    ExportPreviewFile& PreviewFile() { return *m_previewFile; }

public slots:
    void MenuSettingStyleClick();
    void MenuFileExportHtmlClick();
    void DocumentReset();

private:
    MainHost& m_host;
    std::unique_ptr<ExportPreviewFile> m_previewFile;
    PreviewBrowserFactory m_browserFactory;
    StyleSettingForm* m_styleSettingForm = nullptr;
    ExportForm* m_exportForm = nullptr;
    // The code window holds a web view and so is no child widget of the
    // export window: these commands own it.
    std::unique_ptr<ExportCreateHtmlForm> m_createHtmlForm;
};

}  // namespace kestrel
