#pragma once
// The other-settings window (その他の設定): every per-document setting besides
// the user site, on four tabs: "全般" (work directory, logins), "zevoリスト"
// (entry-ID format, display options, mail-button function), "メール" (SMTP
// account, signature) and "掲載場所" (the insert boxes).
//
// The window edits the open document's settings and insert boxes; deleting
// an insert box clears its ID in the document's records and grid rows. "更新"
// checks the fields, then stores them and returns 1; "キャンセル" puts the
// controls back as they were when the window was shown. Changes of the
// insert-box list take effect at once, mark the document as changed and make
// the window return 1 however it is closed.
//
// Split by area: other_setting_form.cpp (showing, storing, cancelling, the
// general fields), other_setting_form_layout.cpp (the controls) and
// other_setting_form_insert_boxes.cpp (the insert-box tab).

#include <QDialog>
#include <QString>
#include <QStringList>

#include "core/settings/document_settings.h"

#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace kestrel {

class InsertBoxEditForm;
class Prompts;
class VadodedizList;
class WaitingForm;
class WindowPositions;

class OtherSettingForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kUpdated = 1;
    static constexpr int kCancelled = 2;
    static constexpr int kNameColumnWidth = 158;
    static constexpr int kUrlColumnWidth = 232;
    // The deletion's waiting window starts the work this long after it appears.
    static constexpr int kDeleteDelayMs = 200;

    OtherSettingForm(VadodedizList& document, Prompts& prompts, WindowPositions& positions,
                     QWidget* mainWindow);
    ~OtherSettingForm() override;

    // Places the window from the position table, puts the settings (the work
    // directory excepted) and the insert boxes back to the defaults of a new
    // document and shows them. Called once, at program start.
    void FormCreate();

    // Shows the window modally; 1 when anything was stored or the insert
    // boxes changed, else 2.
    int ShowModal();

    // The handlers, public so that tests can drive them.
    void FormShow();
    void OtherSettingOkButtonClick();
    void OtherSettingCancelButtonClick();
    void WorkDirectorySelectButtonClick();
    void PortEditChange();
    void InsertBoxAddButtonClick();
    void InsertBoxEditButtonClick();
    void InsertBoxDeleteButtonClick();

    // The INI file that keeps "同時接続数" (CheckJobsSpinBox) and
    // "スクリプトで作られるページも調べる" (RenderPagesCheckBox); without one
    // the control shows the default and stores nothing.
    void SetCheckJobsIni(const QString& iniPath);

    // The insert-box grid shows the list again (row 0 "なし").
    void ShowInsertBoxes();

    bool IsUpdated() const { return m_updated; }
    // The mail settings as the "メール" tab shows them now, stored or not.
    DocumentSettings CurrentMailSettings() const;
    // "テスト送信" works once a handler listens to TestSendMailRequested.
    void SetTestSendMailEnabled(bool enabled);
    // The mail-button function chosen in MailButtonRadioGroup (0-4).
    int MailButtonIndex() const;
    void SetMailButtonIndex(int index);

    QTabWidget* Tabs() const { return m_tabs; }
    QTableWidget* InsertBoxGrid() const { return m_insertBoxGrid; }
    InsertBoxEditForm* EditForm() const { return m_editForm; }
    WaitingForm* DeleteForm() const { return m_deleteForm; }

signals:
    // The insert-box list changed: the document is changed from now on.
    void DocumentChanged();
    // "更新" stored the settings: the main window refills its display filter
    // and sets the grid's column widths from the display options.
    void SettingsStored();
    // "テスト送信" was pressed.
    void TestSendMailRequested();

public slots:
    // Every way of closing ends here: 1 when updated, else 2.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The controls that "キャンセル" puts back.
    // The fields kept in step between the controls and the settings: one
    // table drives showing, storing, the snapshot and its restoring.
    struct TextField {
        QLineEdit* OtherSettingForm::*edit;
        std::string DocumentSettings::*value;
        bool mail;  // on the "メール" tab
    };
    struct FlagField {
        QCheckBox* OtherSettingForm::*box;
        bool DocumentSettings::*value;
    };
    static const std::vector<TextField>& TextFields();
    static const std::vector<FlagField>& FlagFields();

    void BuildControls();
    QWidget* BuildGeneralTab();
    QWidget* BuildListTab();
    QWidget* BuildMailTab();
    QWidget* BuildInsertBoxTab();

    // The table's fields from the settings into the controls, and back.
    void ShowFields(const DocumentSettings& s);
    void ReadFields(DocumentSettings& s) const;
    void ShowStoredEntryIdAndDirectory();
    // Every control from the document's settings.
    void ShowStoredSettings();
    // Step 3 of "更新": asks to create a missing work directory; empties the
    // stored directory and the field when it is not made.
    void CheckWorkDirectory();
    void StoreControls();
    // The "メール" tab's fields into s.
    void ReadMailControls(DocumentSettings& s) const;

    // "同時接続数" from the INI file, back to what was shown, into the file
    // (other_setting_form_check_jobs.cpp).
    void ShowCheckJobs();
    void RestoreCheckJobs();
    void StoreCheckJobs();
    // "スクリプトで作られるページも調べる" the same way, in the same INI file
    // (other_setting_form_render_pages.cpp).
    void ShowRenderPages();
    void RestoreRenderPages();
    void StoreRenderPages();

    void SetInsertBoxButtonsEnabled(bool enabled);
    // The selected rows of the insert-box grid; top -1 when none.
    void SelectedRows(int& top, int& bottom) const;
    void InsertBoxesChanged();

    VadodedizList& m_document;
    Prompts& m_prompts;
    WindowPositions& m_positions;
    QWidget* m_mainWindow;
    // The fields as shown when the window opened; "キャンセル" goes back to them.
    DocumentSettings m_snapshot;
    bool m_updated = false;

    QTabWidget* m_tabs = nullptr;
    // "全般"
    QLineEdit* m_workDirectoryEdit = nullptr;
    QPushButton* m_workDirectorySelectButton = nullptr;
    QLineEdit* m_bbsIdEdit = nullptr;
    QLineEdit* m_bbsPasswordEdit = nullptr;
    QLineEdit* m_webMailIdEdit = nullptr;
    QLineEdit* m_webMailPasswordEdit = nullptr;
    // "zevoリスト"
    QLineEdit* m_entryIdSymbolEdit = nullptr;
    QLineEdit* m_entryIdNumLengthEdit = nullptr;
    QCheckBox* m_openWindowCheckBox = nullptr;
    QCheckBox* m_wideSiteNameCheckBox = nullptr;
    QCheckBox* m_fold1CheckBox = nullptr;
    QCheckBox* m_fold2CheckBox = nullptr;
    QCheckBox* m_fold3CheckBox = nullptr;
    QSpinBox* m_checkJobsSpinBox = nullptr;
    QString m_checkJobsIniPath;
    int m_shownCheckJobs = 0;
    QCheckBox* m_renderPagesCheckBox = nullptr;
    bool m_shownRenderPages = false;
    QGroupBox* m_mailButtonRadioGroup = nullptr;
    QButtonGroup* m_mailButtons = nullptr;
    // "メール"
    QLineEdit* m_hostEdit = nullptr;
    QLineEdit* m_userIdEdit = nullptr;
    QLineEdit* m_mailAddressEdit = nullptr;
    QLineEdit* m_portEdit = nullptr;
    QLineEdit* m_smtpPasswordEdit = nullptr;
    QPlainTextEdit* m_subscriptionMemo = nullptr;
    QPushButton* m_testSendMailButton = nullptr;
    // "掲載場所"
    QTableWidget* m_insertBoxGrid = nullptr;
    QLineEdit* m_insertBoxNameEdit = nullptr;
    QLineEdit* m_insertBoxUrlEdit = nullptr;
    QPushButton* m_insertBoxAddButton = nullptr;
    QPushButton* m_insertBoxEditButton = nullptr;
    QPushButton* m_insertBoxDeleteButton = nullptr;

    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

    InsertBoxEditForm* m_editForm = nullptr;
    WaitingForm* m_deleteForm = nullptr;
};

}  // namespace kestrel
