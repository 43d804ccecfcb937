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
    m_document.Settings().Reset();
    m_document.InsertBoxes().Reset();
    ShowStoredSettings();
    ShowInsertBoxes();
    m_snapshot = TakeSnapshot();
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
    return m_mailButtons->checkedId() < 0 ? 0 : m_mailButtons->checkedId();
}

void OtherSettingForm::SetMailButtonIndex(int index) {
    QAbstractButton* button = m_mailButtons->button(index);
    if (!button) button = m_mailButtons->button(0);
    button->setChecked(true);
}

OtherSettingForm::Snapshot OtherSettingForm::TakeSnapshot() const {
    Snapshot s;
    s.bbsId = m_bbsIdEdit->text();
    s.bbsPassword = m_bbsPasswordEdit->text();
    s.webMailId = m_webMailIdEdit->text();
    s.webMailPassword = m_webMailPasswordEdit->text();
    s.openWindow = m_openWindowCheckBox->isChecked();
    s.wideSiteName = m_wideSiteNameCheckBox->isChecked();
    s.fold1 = m_fold1CheckBox->isChecked();
    s.fold2 = m_fold2CheckBox->isChecked();
    s.fold3 = m_fold3CheckBox->isChecked();
    s.mailButton = MailButtonIndex();
    s.host = m_hostEdit->text();
    s.userId = m_userIdEdit->text();
    s.mailAddress = m_mailAddressEdit->text();
    s.port = m_portEdit->text();
    s.smtpPassword = m_smtpPasswordEdit->text();
    const QString signature = m_subscriptionMemo->toPlainText();
    if (!signature.isEmpty()) s.signature = signature.split(QLatin1Char('\n'));
    return s;
}

void OtherSettingForm::RestoreSnapshot(const Snapshot& s) {
    m_bbsIdEdit->setText(s.bbsId);
    m_bbsPasswordEdit->setText(s.bbsPassword);
    m_webMailIdEdit->setText(s.webMailId);
    m_webMailPasswordEdit->setText(s.webMailPassword);
    m_openWindowCheckBox->setChecked(s.openWindow);
    m_wideSiteNameCheckBox->setChecked(s.wideSiteName);
    m_fold1CheckBox->setChecked(s.fold1);
    m_fold2CheckBox->setChecked(s.fold2);
    m_fold3CheckBox->setChecked(s.fold3);
    SetMailButtonIndex(s.mailButton);
    m_hostEdit->setText(s.host);
    m_userIdEdit->setText(s.userId);
    m_mailAddressEdit->setText(s.mailAddress);
    m_portEdit->setText(s.port);
    m_smtpPasswordEdit->setText(s.smtpPassword);
    m_subscriptionMemo->clear();
    m_subscriptionMemo->setPlainText(s.signature.join(QLatin1Char('\n')));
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
    m_snapshot = TakeSnapshot();
    ShowCheckJobs();

    m_insertBoxNameEdit->clear();
    m_insertBoxUrlEdit->clear();
    ShowInsertBoxes();
    m_updated = false;
    setResult(kCancelled);
}

void OtherSettingForm::ShowStoredSettings() {
    const DocumentSettings& s = m_document.Settings();
    ShowStoredEntryIdAndDirectory();
    Snapshot stored;
    stored.bbsId = SjisToQString(s.BBSId);
    stored.bbsPassword = SjisToQString(s.BBSPassword);
    stored.webMailId = SjisToQString(s.WebMailId);
    stored.webMailPassword = SjisToQString(s.WebMailPassword);
    stored.openWindow = s.OpenWindowCreateNewRecord;
    stored.wideSiteName = s.WideDispSiteName;
    stored.fold1 = s.FoldInsertBox1;
    stored.fold2 = s.FoldInsertBox2;
    stored.fold3 = s.FoldInsertBox3;
    stored.mailButton = s.MailButtonIndex;
    stored.host = SjisToQString(s.SmtpHost);
    stored.userId = SjisToQString(s.SmtpUserId);
    stored.mailAddress = SjisToQString(s.SmtpMailAddress);
    stored.port = SjisToQString(s.SmtpPort);
    stored.smtpPassword = SjisToQString(s.SmtpPassword);
    for (const std::string& line : s.SignatureLines) stored.signature.append(SjisToMemo(line));
    RestoreSnapshot(stored);
}

void OtherSettingForm::OtherSettingOkButtonClick() {
    const OtherSettingCheck check = CheckOtherSettings(
        QStringToSjis(m_entryIdNumLengthEdit->text()), QStringToSjis(m_entryIdSymbolEdit->text()),
        QStringToSjis(m_portEdit->text()));
    if (m_portEdit->text().isEmpty()) m_portEdit->setText(SjisToQString(check.port));
    if (!check.Ok()) {
        m_prompts.Error(this, SjisToQString(OtherSettingErrorText(check.errors)));
        return;
    }

    CheckWorkDirectory();
    m_document.Settings().EntryIdDigits = check.entryIdDigits;
    StoreControls();
    StoreCheckJobs();
    emit SettingsStored();
    m_updated = true;
    reject();
}

void OtherSettingForm::CheckWorkDirectory() {
    const QString path = m_workDirectoryEdit->text();
    if (path.isEmpty() || QFileInfo(path).isDir()) return;
    const Answer answer =
        m_prompts.Message(this, MessageLook::Plain, QStringLiteral("ディレクトリを作成しますか？"),
                          MessageButtons::YesNo);
    if (answer == Answer::Yes) {
        // One directory only: its parent must exist.
        if (QDir().mkdir(path)) return;
        m_prompts.Information(this, QStringLiteral("ディレクトリを作成できませんでした！"));
    }
    m_document.Settings().WorkDirectory.clear();
    m_workDirectoryEdit->clear();
}

void OtherSettingForm::StoreControls() {
    DocumentSettings& s = m_document.Settings();
    s.WorkDirectory = QStringToSjis(m_workDirectoryEdit->text());
    s.EntryIdSymbol = QStringToSjis(m_entryIdSymbolEdit->text());
    s.BBSId = QStringToSjis(m_bbsIdEdit->text());
    s.BBSPassword = QStringToSjis(m_bbsPasswordEdit->text());
    s.WebMailId = QStringToSjis(m_webMailIdEdit->text());
    s.WebMailPassword = QStringToSjis(m_webMailPasswordEdit->text());
    s.OpenWindowCreateNewRecord = m_openWindowCheckBox->isChecked();
    s.WideDispSiteName = m_wideSiteNameCheckBox->isChecked();
    s.FoldInsertBox1 = m_fold1CheckBox->isChecked();
    s.FoldInsertBox2 = m_fold2CheckBox->isChecked();
    s.FoldInsertBox3 = m_fold3CheckBox->isChecked();
    s.MailButtonIndex = MailButtonIndex();
    ReadMailControls(s);
}

void OtherSettingForm::ReadMailControls(DocumentSettings& s) const {
    s.SmtpHost = QStringToSjis(m_hostEdit->text());
    s.SmtpUserId = QStringToSjis(m_userIdEdit->text());
    s.SmtpMailAddress = QStringToSjis(m_mailAddressEdit->text());
    s.SmtpPort = QStringToSjis(m_portEdit->text());
    s.SmtpPassword = QStringToSjis(m_smtpPasswordEdit->text());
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
    ShowStoredEntryIdAndDirectory();
    RestoreSnapshot(m_snapshot);
    RestoreCheckJobs();
    reject();
}

void OtherSettingForm::reject() {
    done(m_updated ? kUpdated : kCancelled);
}

void OtherSettingForm::WorkDirectorySelectButtonClick() {
    const QString folder = m_prompts.FolderName(
        this, QStringLiteral("ディレクトリを選択してください。"), m_workDirectoryEdit->text());
    if (!folder.isEmpty()) m_workDirectoryEdit->setText(QDir::toNativeSeparators(folder));
}

void OtherSettingForm::PortEditChange() {
    const QString text = m_portEdit->text();
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            m_portEdit->setText(kDefaultPort);
            m_portEdit->setModified(true);
            return;
        }
    }
}

}  // namespace kestrel
