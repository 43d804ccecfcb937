/*
 * Implements the その他の設定 window, which shows the document's settings in its controls and writes
 * them back on Ok within one undo step. TextFields and FlagFields map each edit or check box to a
 * DocumentSettings member, so ShowFields and ReadFields handle them in one loop each. Each showing
 * fills the controls from the document and reads them into m_snapshot, which キャンセル shows again
 * before closing. The window is placed at FormCreate and its place remembered at every hide;
 * closing gives kUpdated only after Ok stored the settings during that showing.
 */
#include "gui/settings/other_setting_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/document/vadodediz_list.h"
#include "core/settings/document_settings.h"
#include "core/settings/insert_box_list.h"
#include "core/settings/other_setting_check.h"
#include "gui/app/window_positions.h"
#include "gui/settings/insert_box_edit_form.h"
#include "gui/settings/memo_text.h"
#include "gui/util/dialog_frame.h"
#include "gui/util/fonts.h"
#include "gui/util/prompts.h"
#include "gui/util/sjis_qstring.h"
#include "gui/util/waiting_form.h"

namespace kestrel {
namespace {

// Put into the port edit whenever its text holds a non-digit.
const QString kDefaultPort = QStringLiteral("25");

}  // namespace

OtherSettingForm::OtherSettingForm(VadodedizList& document, Prompts& prompts,
                                   WindowPositions& positions, QWidget* mainWindow)
    : QDialog(mainWindow, DialogFrameFlags(DialogFrame::kCloseBox)),
      m_document(document),
      m_prompts(prompts),
      m_positions(positions),
      m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("OtherSettingForm"));
    setWindowTitle(QStringLiteral("その他の設定"));
    setFont(UiFont());
    setModal(true);
    BuildControls();
    setFixedSize(480, 440);

    // Child editor of one insert box, given these prompts so it can refuse an empty name with a
    // message.
    m_editForm = new InsertBoxEditForm(this);
    m_editForm->SetPrompts(&m_prompts);
    m_deleteForm =
        new WaitingForm({QStringLiteral("DeleteInsertBoxForm"), QStringLiteral("掲載場所の削除"),
                         QStringLiteral("削除中．．．"), kDeleteDelayMs},
                        mainWindow ? mainWindow : this);
}

OtherSettingForm::~OtherSettingForm() = default;

void OtherSettingForm::FormCreate() {
    m_positions.Place(this, PlacedWindow::OtherSettingForm, m_mainWindow);
    // The document's settings and insert-box list are reset before being shown, so the controls
    // and the snapshot start from the reset values.
    m_document.Settings().Reset();
    m_document.InsertBoxes().Reset();
    ShowStoredSettings();
    ShowInsertBoxes();
    ReadFields(m_snapshot);
}

int OtherSettingForm::ShowModal() {
    return exec();
}

void OtherSettingForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void OtherSettingForm::hideEvent(QHideEvent* event) {
    m_positions.Remember(PlacedWindow::OtherSettingForm, this);
    QDialog::hideEvent(event);
}

int OtherSettingForm::MailButtonIndex() const {
    // No checked button (id -1) reads as index 0.
    return m_mailButtons->checkedId() < 0 ? 0 : m_mailButtons->checkedId();
}

void OtherSettingForm::SetMailButtonIndex(int index) {
    QAbstractButton* button = m_mailButtons->button(index);
    // An index with no button of that id falls back to button 0.
    if (!button) button = m_mailButtons->button(0);
    button->setChecked(true);
}

const std::vector<OtherSettingForm::TextField>& OtherSettingForm::TextFields() {
    // Built once; the third value marks the SMTP fields, the only ones ReadMailControls copies.
    static const std::vector<TextField> fields = {
        {&OtherSettingForm::m_bbsIdEdit, &DocumentSettings::BBSId, false},
        {&OtherSettingForm::m_bbsPasswordEdit, &DocumentSettings::BBSPassword, false},
        {&OtherSettingForm::m_webMailIdEdit, &DocumentSettings::WebMailId, false},
        {&OtherSettingForm::m_webMailPasswordEdit, &DocumentSettings::WebMailPassword, false},
        {&OtherSettingForm::m_hostEdit, &DocumentSettings::SmtpHost, true},
        {&OtherSettingForm::m_userIdEdit, &DocumentSettings::SmtpUserId, true},
        {&OtherSettingForm::m_mailAddressEdit, &DocumentSettings::SmtpMailAddress, true},
        {&OtherSettingForm::m_portEdit, &DocumentSettings::SmtpPort, true},
        {&OtherSettingForm::m_smtpPasswordEdit, &DocumentSettings::SmtpPassword, true},
    };
    return fields;
}

const std::vector<OtherSettingForm::FlagField>& OtherSettingForm::FlagFields() {
    static const std::vector<FlagField> fields = {
        {&OtherSettingForm::m_openWindowCheckBox, &DocumentSettings::OpenWindowCreateNewRecord},
        {&OtherSettingForm::m_wideSiteNameCheckBox, &DocumentSettings::WideDispSiteName},
        {&OtherSettingForm::m_fold1CheckBox, &DocumentSettings::FoldInsertBox1},
        {&OtherSettingForm::m_fold2CheckBox, &DocumentSettings::FoldInsertBox2},
        {&OtherSettingForm::m_fold3CheckBox, &DocumentSettings::FoldInsertBox3},
    };
    return fields;
}

void OtherSettingForm::ShowFields(const DocumentSettings& s) {
    for (const TextField& f : TextFields()) (this->*f.edit)->setText(SjisToQString(s.*f.value));
    for (const FlagField& f : FlagFields()) (this->*f.box)->setChecked(s.*f.value);
    SetMailButtonIndex(s.MailButtonIndex);
    QStringList signature;
    // Each stored line is converted on its own and the lines are joined with LF, so a two-line
    // signature shows as two memo lines.
    for (const std::string& line : s.SignatureLines) signature.append(SjisToMemo(line));
    m_subscriptionMemo->clear();
    m_subscriptionMemo->setPlainText(signature.join(QLatin1Char('\n')));
}

void OtherSettingForm::ReadFields(DocumentSettings& s) const {
    for (const TextField& f : TextFields()) s.*f.value = QStringToSjis((this->*f.edit)->text());
    for (const FlagField& f : FlagFields()) s.*f.value = (this->*f.box)->isChecked();
    s.MailButtonIndex = MailButtonIndex();
    // An empty memo stores no signature lines.
    s.SignatureLines = MemoToSjisLines(m_subscriptionMemo->toPlainText());
}

void OtherSettingForm::ShowStoredEntryIdAndDirectory() {
    const DocumentSettings& s = m_document.Settings();
    m_workDirectoryEdit->setText(SjisToQString(s.WorkDirectory));
    m_entryIdNumLengthEdit->setText(QString::number(s.EntryIdDigits));
    m_entryIdSymbolEdit->setText(SjisToQString(s.EntryIdSymbol));
}

void OtherSettingForm::FormShow() {
    // The document's values into the controls, then the snapshot of them
    // that "キャンセル" goes back to.
    ShowStoredSettings();
    ReadFields(m_snapshot);
    ShowCheckJobs();
    ShowRenderPages();

    m_insertBoxNameEdit->clear();
    m_insertBoxUrlEdit->clear();
    ShowInsertBoxes();
    // Cleared at each showing so reject gives kCancelled until Ok stores the settings; the preset
    // result agrees with it.
    m_updated = false;
    setResult(kCancelled);
}

void OtherSettingForm::ShowStoredSettings() {
    ShowStoredEntryIdAndDirectory();
    ShowFields(m_document.Settings());
}

void OtherSettingForm::OtherSettingOkButtonClick() {
    const OtherSettingCheck check = CheckOtherSettings(
        QStringToSjis(m_entryIdNumLengthEdit->text()), QStringToSjis(m_entryIdSymbolEdit->text()),
        QStringToSjis(m_portEdit->text()));
    // An empty port edit is given the port the check returned, even when the check then fails.
    if (m_portEdit->text().isEmpty()) m_portEdit->setText(SjisToQString(check.port));
    if (!check.Ok()) {
        m_prompts.Error(this, SjisToQString(OtherSettingErrorText(check.errors)));
        return;
    }

    // Runs before the undo step; it may clear the work directory in the document and the edit, and
    // StoreControls then copies the cleared edit.
    CheckWorkDirectory();
    {
        const UndoStepScope step(m_document, {UndoStepKind::kOtherSettings, 0});
        // The digit count the check parsed is stored, not the edit's text.
        m_document.Settings().EntryIdDigits = check.entryIdDigits;
        StoreControls();
    }
    StoreCheckJobs();
    StoreRenderPages();
    // Sent after every store, before the window closes.
    emit SettingsStored();
    m_updated = true;
    // reject now closes with kUpdated, since m_updated is set.
    reject();
}

void OtherSettingForm::CheckWorkDirectory() {
    const QString path = m_workDirectoryEdit->text();
    // Nothing to ask for an empty path or an existing directory.
    if (path.isEmpty() || QFileInfo(path).isDir()) return;
    const Answer answer =
        m_prompts.Message(this, MessageLook::Plain, QStringLiteral("ディレクトリを作成しますか？"),
                          MessageButtons::YesNo);
    if (answer == Answer::Yes) {
        // One directory only: its parent must exist.
        if (QDir().mkdir(path)) return;
        m_prompts.Information(this, QStringLiteral("ディレクトリを作成できませんでした！"));
    }
    // After No or a failed mkdir the work directory is cleared in both the document and the edit.
    m_document.Settings().WorkDirectory.clear();
    m_workDirectoryEdit->clear();
}

void OtherSettingForm::StoreControls() {
    DocumentSettings& s = m_document.Settings();
    s.WorkDirectory = QStringToSjis(m_workDirectoryEdit->text());
    s.EntryIdSymbol = QStringToSjis(m_entryIdSymbolEdit->text());
    ReadFields(s);
}

void OtherSettingForm::ReadMailControls(DocumentSettings& s) const {
    for (const TextField& f : TextFields()) {
        // Only fields marked as mail, plus the signature; in CurrentMailSettings every other
        // member keeps its default value.
        if (f.mail) s.*f.value = QStringToSjis((this->*f.edit)->text());
    }
    s.SignatureLines = MemoToSjisLines(m_subscriptionMemo->toPlainText());
}

DocumentSettings OtherSettingForm::CurrentMailSettings() const {
    DocumentSettings s;
    ReadMailControls(s);
    return s;
}

void OtherSettingForm::SetTestSendMailEnabled(bool enabled) {
    m_testSendMailButton->setEnabled(enabled);
}

void OtherSettingForm::OtherSettingCancelButtonClick() {
    // The entry ID and directory come from the document again, the other fields from the snapshot;
    // the check jobs and render pages are restored before closing.
    ShowStoredEntryIdAndDirectory();
    ShowFields(m_snapshot);
    RestoreCheckJobs();
    RestoreRenderPages();
    reject();
}

void OtherSettingForm::reject() {
    // Every close, the close box and Escape included, goes through here.
    done(m_updated ? kUpdated : kCancelled);
}

void OtherSettingForm::WorkDirectorySelectButtonClick() {
    const QString folder = m_prompts.FolderName(
        this, QStringLiteral("ディレクトリを選択してください。"), m_workDirectoryEdit->text());
    // The chosen folder is shown with the platform's separators; an empty choice leaves the edit
    // unchanged.
    if (!folder.isEmpty()) m_workDirectoryEdit->setText(QDir::toNativeSeparators(folder));
}

void OtherSettingForm::PortEditChange() {
    const QString text = m_portEdit->text();
    for (const QChar c : text) {
        // Any non-digit replaces the whole text with 25, e.g. typing a letter after 587 gives 25;
        // an empty text is left as it is.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            m_portEdit->setText(kDefaultPort);
            // Marked modified by hand, since setText clears the modified flag.
            m_portEdit->setModified(true);
            return;
        }
    }
}

}  // namespace kestrel
