#pragma once
// What the features of the main window (search, import, export, mail,
// contact, history) may use of it: the open document and the installation's
// settings, the status line, the list they show records in, the window's
// commands by typed id, and the document's events. The features know no
// more of the window than this; the main window is the one host.

#include <QObject>

#include <functional>

#include "gui/app/app_context.h"

class QAction;
class QPushButton;
class QString;
class QWidget;

namespace kestrel {

struct BasicSettings;
struct MainFormGridCommands;
class OtherSettingForm;
class VadodedizGridModel;
class VadodedizGridRows;
class VadodedizList;
class VadodedizStringGrid;

// The window's commands a feature connects to (menu items, with the tool
// buttons that share them).
enum class MainCommand {
    kFileImportCsv,
    kFileImportHtml,
    kFileExportHtml,
    kViewSearch,
    kViewSort,
    kViewDuplicate,
    kViewCheckHistory,
    kOptionSendMail,
    kOptionSequenceWriteBbs,
    kOptionSelectWriteBbs,
    kOptionWebMail,
    kOptionUserBbs,
    kSettingMailFixedDocument,
    kSettingStyle,
};

// The two command buttons of the list area that features run.
enum class MainButton { kMail, kContact };

// What happens to the open document that features react to.
class MainHostEvents final : public QObject {
    Q_OBJECT
signals:
    // The document was emptied (new document, failed open): windows showing
    // texts of the old one clear them.
    void DocumentReset();
    // The other-settings window was made (on first use).
    void OtherSettingCreated(kestrel::OtherSettingForm* form);
};

class MainHost {
public:
    virtual ~MainHost() = default;

    // The window the features' windows stand over.
    virtual QWidget* HostWindow() = 0;
    virtual AppContext& Context() = 0;
    virtual VadodedizList& Document() = 0;
    // What belongs to the installation: custom styles, fixed documents.
    virtual BasicSettings& Basic() = 0;
    virtual MainHostEvents& Events() = 0;

    // Never null for the ids above.
    virtual QAction* Action(MainCommand command) const = 0;
    virtual QPushButton* Button(MainButton button) const = 0;
    // Adds a command to the menu of another one, right below it.
    virtual void AddCommandAfter(QAction* action, MainCommand after) = 0;
    // The commands the grid's letter keys run.
    virtual MainFormGridCommands& GridCommands() = 0;

    // The status bar's one text.
    virtual void SetStatusText(const QString& text) = 0;

    // The list: its rows (over the document's display order), its model (reset around a change of
    // the shown records) and its view; the display command over insert-box row `row` (-1: every
    // record); no filter chosen (after a search); the focus back on the list.
    virtual VadodedizGridRows& Rows() = 0;
    virtual VadodedizGridModel& GridModel() = 0;
    virtual VadodedizStringGrid* StringGrid() const = 0;
    virtual void DisplayRecords(int insertBoxRow) = 0;
    virtual void ClearDisplayFilter() = 0;
    virtual void SetFocusForVisibleList() = 0;

    // What the link-status window's history button runs.
    virtual void SetHistoryRequest(std::function<void()> request) = 0;
};

}  // namespace kestrel
