// The controls of the other-settings window, tab by tab.
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/check/link_check_run.h"
#include "core/net/parallel_fetch.h"
#include "gui/settings/memo_text.h"
#include "gui/settings/other_setting_form.h"
#include "gui/util/fonts.h"
#include "gui/util/sjis_byte_validator.h"

namespace kestrel {
namespace {

// The limits are counted in Shift-JIS bytes by LimitSjisBytes. The port limit is the exception: it
// counts characters through setMaxLength.
constexpr int kDirectoryBytes = 255;
constexpr int kLoginBytes = 32;
constexpr int kSymbolBytes = 7;
constexpr int kSmtpBytes = 64;
constexpr int kPortCharacters = 5;
constexpr int kSignatureBytes = 4096;
constexpr int kInsertBoxNameBytes = 32;
constexpr int kInsertBoxUrlBytes = 255;

// Each entry's position becomes its radio button's ID in m_mailButtons, from 0 to 4. Reordering
// the entries changes which function each stored index means.
const char* const kMailButtonItems[] = {
    "Ｗｉｎｄｏｗｓ標準のメールソフトを起動する",
    "Ｏｕｔｌｏｏｋを起動する",
    "ケストレルのメール送信機能を使う",
    "Webメールを使う",
    "掲示板（BBS）を使う",
};

// A bytes value of 0 or less skips the Shift-JIS limit. The two callers that pass 0, the entry-ID
// digit count and the port, set a character limit with setMaxLength instead.
QLineEdit* NamedEdit(QWidget* parent, const char* name, int bytes) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (bytes > 0) LimitSjisBytes(edit, bytes);
    return edit;
}

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // In a QDialog, push buttons are auto-default. Turning this off keeps Enter in a field from
    // pressing whichever button has focus.
    button->setAutoDefault(false);
    return button;
}

QCheckBox* NamedCheckBox(QWidget* parent, const char* name, const QString& text) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A group with an ID and a password field (the password shows "*").
QGroupBox* LoginGroup(QWidget* parent, const QString& title, QLineEdit* id, QLineEdit* password) {
    auto* group = new QGroupBox(title, parent);
    auto* form = new QFormLayout(group);
    // The helper sets the password edit's echo mode itself, so callers pass in plain edits.
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("ID"), id);
    form->addRow(QStringLiteral("パスワード"), password);
    return group;
}

}  // namespace

// The tabs are added in a fixed order, so the tab indices are 0 "全般", 1 "zevoリスト", 2 "メール" and 3
// "掲載場所". The stretch before the buttons pushes "更新" and "キャンセル" to the right.
void OtherSettingForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    m_tabs->addTab(BuildGeneralTab(), QStringLiteral("全般"));
    m_tabs->addTab(BuildListTab(), QStringLiteral("zevoリスト"));
    m_tabs->addTab(BuildMailTab(), QStringLiteral("メール"));
    m_tabs->addTab(BuildInsertBoxTab(), QStringLiteral("掲載場所"));
    // Stretch factor 1 gives the tab widget all the extra height, leaving the button row at its
    // natural size.
    layout->addWidget(m_tabs, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_okButton = NamedButton(this, "OtherSettingOkButton", QStringLiteral("更新"));
    m_cancelButton = NamedButton(this, "OtherSettingCancelButton", QStringLiteral("キャンセル"));
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, &OtherSettingForm::OtherSettingOkButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this,
            &OtherSettingForm::OtherSettingCancelButtonClick);
}

QWidget* OtherSettingForm::BuildGeneralTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("GeneralTabSheet"));
    auto* layout = new QVBoxLayout(page);

    auto* directory = new QGroupBox(QStringLiteral("作業ディレクトリ"), page);
    auto* row = new QHBoxLayout(directory);
    // The directory edit and its "選択" button share one row. The edit gets stretch 1 so that the
    // button keeps its own width.
    m_workDirectoryEdit = NamedEdit(directory, "WorkDirectoryEdit", kDirectoryBytes);
    m_workDirectorySelectButton =
        NamedButton(directory, "WorkDirectorySelectButton", QStringLiteral("選択"));
    row->addWidget(m_workDirectoryEdit, 1);
    row->addWidget(m_workDirectorySelectButton);
    layout->addWidget(directory);

    // The BBS and web-mail logins each get an ID and a password edit, both limited to 32 bytes.
    m_bbsIdEdit = NamedEdit(page, "BBSIdEdit", kLoginBytes);
    m_bbsPasswordEdit = NamedEdit(page, "BBSPasswordEdit", kLoginBytes);
    layout->addWidget(
        LoginGroup(page, QStringLiteral("BBSのログイン設定"), m_bbsIdEdit, m_bbsPasswordEdit));
    m_webMailIdEdit = NamedEdit(page, "WebMailIdEdit", kLoginBytes);
    m_webMailPasswordEdit = NamedEdit(page, "WebMailPasswordEdit", kLoginBytes);
    layout->addWidget(LoginGroup(page, QStringLiteral("Webメールのログイン設定"), m_webMailIdEdit,
                                 m_webMailPasswordEdit));
    layout->addStretch(1);

    connect(m_workDirectorySelectButton, &QPushButton::clicked, this,
            &OtherSettingForm::WorkDirectorySelectButtonClick);
    return page;
}

QWidget* OtherSettingForm::BuildListTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ListTabSheet"));
    auto* layout = new QVBoxLayout(page);

    auto* entryId = new QGridLayout;
    m_entryIdSymbolEdit = NamedEdit(page, "EntryIdSymbolEdit", kSymbolBytes);
    // The digit-count edit has no byte limit. setMaxLength(1) only limits it to one character; the
    // 4–7 range in the label is not enforced by this control.
    m_entryIdNumLengthEdit = NamedEdit(page, "EntryIdNumLengthEdit", 0);
    m_entryIdNumLengthEdit->setMaxLength(1);
    m_entryIdSymbolEdit->setFixedWidth(90);
    m_entryIdNumLengthEdit->setFixedWidth(30);
    entryId->addWidget(new QLabel(QStringLiteral("登録IDの記号（最大7文字まで）"), page), 0, 0);
    entryId->addWidget(m_entryIdSymbolEdit, 0, 1, Qt::AlignLeft);
    entryId->addWidget(new QLabel(QStringLiteral("登録IDの桁数（4～7）"), page), 1, 0);
    entryId->addWidget(m_entryIdNumLengthEdit, 1, 1, Qt::AlignLeft);
    entryId->setColumnStretch(1, 1);
    layout->addLayout(entryId);

    m_openWindowCheckBox = NamedCheckBox(page, "OpenWindowCreateNewRecordCheckBox",
                                         QStringLiteral("新規ﾚｺｰﾄﾞでｳｨﾝﾄﾞｳを表示"));
    m_wideSiteNameCheckBox =
        NamedCheckBox(page, "WideDispSiteNameCheckBox", QStringLiteral("サイト名を広く表示する"));
    // The numbers in the names are one below the captions: m_fold1CheckBox folds 掲載場所２, fold2
    // folds ３ and fold3 folds ４.
    m_fold1CheckBox =
        NamedCheckBox(page, "FoldInsertBox1CheckBox", QStringLiteral("掲載場所２をたたむ"));
    m_fold2CheckBox =
        NamedCheckBox(page, "FoldInsertBox2CheckBox", QStringLiteral("掲載場所３をたたむ"));
    m_fold3CheckBox =
        NamedCheckBox(page, "FoldInsertBox3CheckBox", QStringLiteral("掲載場所４をたたむ"));
    for (QCheckBox* box : {m_openWindowCheckBox, m_wideSiteNameCheckBox, m_fold1CheckBox,
                           m_fold2CheckBox, m_fold3CheckBox})
        layout->addWidget(box);

    auto* jobs = new QHBoxLayout;
    m_checkJobsSpinBox = new QSpinBox(page);
    m_checkJobsSpinBox->setObjectName(QStringLiteral("CheckJobsSpinBox"));
    // The range runs from 1 to ParallelFetch::kMaxJobs. The starting value
    // LinkCheckRun::kDefaultJobs stays when no INI file is set; ShowCheckJobs replaces it from the
    // file.
    m_checkJobsSpinBox->setRange(1, ParallelFetch::kMaxJobs);
    m_checkJobsSpinBox->setValue(LinkCheckRun::kDefaultJobs);
    auto* jobsLabel = new QLabel(QStringLiteral("同時接続数"), page);
    jobsLabel->setBuddy(m_checkJobsSpinBox);
    jobs->addWidget(jobsLabel);
    jobs->addWidget(m_checkJobsSpinBox);
    jobs->addSpacing(16);
    // This checkbox shares the row of "同時接続数" and is read from and written to the same INI file.
    m_renderPagesCheckBox = NamedCheckBox(page, "RenderPagesCheckBox",
                                          QStringLiteral("スクリプトで作られるページも調べる"));
    jobs->addWidget(m_renderPagesCheckBox);
    jobs->addStretch(1);
    layout->addLayout(jobs);

    m_mailButtonRadioGroup = new QGroupBox(QStringLiteral("メールボタンの機能"), page);
    m_mailButtonRadioGroup->setObjectName(QStringLiteral("MailButtonRadioGroup"));
    // The QButtonGroup is parented to the group box and is exclusive by default, so exactly one
    // function is chosen once one button is checked.
    m_mailButtons = new QButtonGroup(m_mailButtonRadioGroup);
    auto* radios = new QVBoxLayout(m_mailButtonRadioGroup);
    int index = 0;
    for (const char* item : kMailButtonItems) {
        auto* radio = new QRadioButton(QString::fromUtf8(item), m_mailButtonRadioGroup);
        radio->setObjectName(QStringLiteral("MailButtonRadio%1").arg(index));
        // The IDs run 0, 1, 2… in array order, with index incremented after each use.
        m_mailButtons->addButton(radio, index++);
        radios->addWidget(radio);
    }
    layout->addWidget(m_mailButtonRadioGroup);
    layout->addStretch(1);
    return page;
}

QWidget* OtherSettingForm::BuildMailTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("MailTabSheet"));
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    m_hostEdit = NamedEdit(page, "HostEdit", kSmtpBytes);
    m_userIdEdit = NamedEdit(page, "UserIDEdit", kSmtpBytes);
    m_mailAddressEdit = NamedEdit(page, "MailAddressEdit", kSmtpBytes);
    // The port edit has no byte limit and takes at most 5 characters. Every text change calls
    // PortEditChange through the connection at the end of this method.
    m_portEdit = NamedEdit(page, "PortEdit", 0);
    m_portEdit->setMaxLength(kPortCharacters);
    m_portEdit->setFixedWidth(60);
    form->addRow(QStringLiteral("サーバー名（SMTP）"), m_hostEdit);
    form->addRow(QStringLiteral("ユーザーID"), m_userIdEdit);
    form->addRow(QStringLiteral("メールアドレス"), m_mailAddressEdit);
    form->addRow(QStringLiteral("ポート番号（通常25）"), m_portEdit);
    // The login password of servers that ask for one; kept in the keyring.
    m_smtpPasswordEdit = NamedEdit(page, "SmtpPasswordEdit", kSmtpBytes);
    m_smtpPasswordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("パスワード（認証が必要な場合）"), m_smtpPasswordEdit);
    layout->addLayout(form);

    layout->addWidget(new QLabel(QStringLiteral("署名"), page));
    // The signature uses a fixed font and no wrapping. Tab moves focus instead of inserting a tab
    // character. The text is limited to 4096 bytes by LimitMemoBytes.
    m_subscriptionMemo = new QPlainTextEdit(page);
    m_subscriptionMemo->setObjectName(QStringLiteral("SubscriptionMemo"));
    m_subscriptionMemo->setFont(FixedFont());
    m_subscriptionMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_subscriptionMemo->setTabChangesFocus(true);
    LimitMemoBytes(m_subscriptionMemo, kSignatureBytes);
    layout->addWidget(m_subscriptionMemo, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_testSendMailButton = NamedButton(page, "TestSendMailButton", QStringLiteral("テスト送信"));
    // Enabled by the mail commands, which open the test-send window.
    m_testSendMailButton->setEnabled(false);
    buttons->addWidget(m_testSendMailButton);
    layout->addLayout(buttons);

    connect(m_portEdit, &QLineEdit::textChanged, this, &OtherSettingForm::PortEditChange);
    // The click is connected straight to the TestSendMailRequested signal, so this window only
    // forwards the press.
    connect(m_testSendMailButton, &QPushButton::clicked, this,
            &OtherSettingForm::TestSendMailRequested);
    return page;
}

QWidget* OtherSettingForm::BuildInsertBoxTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("InsertBoxTabSheet"));
    auto* layout = new QVBoxLayout(page);

    // The grid starts with 0 rows and 2 columns; ShowInsertBoxes sets the rows.
    m_insertBoxGrid = new QTableWidget(0, 2, page);
    m_insertBoxGrid->setObjectName(QStringLiteral("InsertBoxStringGrid"));
    m_insertBoxGrid->horizontalHeader()->hide();
    m_insertBoxGrid->verticalHeader()->hide();
    // Both headers are hidden, and each row is 18 pixels high.
    m_insertBoxGrid->verticalHeader()->setDefaultSectionSize(18);
    m_insertBoxGrid->setColumnWidth(0, kNameColumnWidth);
    m_insertBoxGrid->setColumnWidth(1, kUrlColumnWidth);
    // Selection takes whole rows in one contiguous block, so SelectedRows normally sees a single
    // range. In-place editing is off, so every change goes through the add, edit and delete
    // buttons.
    m_insertBoxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_insertBoxGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_insertBoxGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_insertBoxGrid->setWordWrap(false);

    auto* inputs = new QGridLayout;
    m_insertBoxNameEdit = NamedEdit(page, "InsertBoxNameEdit", kInsertBoxNameBytes);
    m_insertBoxUrlEdit = NamedEdit(page, "InsertBoxUrlEdit", kInsertBoxUrlBytes);
    // The name field is given column 0's width so that it lines up above the name column.
    m_insertBoxNameEdit->setFixedWidth(kNameColumnWidth);
    inputs->addWidget(new QLabel(QStringLiteral("掲載場所名"), page), 0, 0);
    inputs->addWidget(new QLabel(QStringLiteral("URL"), page), 0, 1);
    inputs->addWidget(m_insertBoxNameEdit, 1, 0);
    inputs->addWidget(m_insertBoxUrlEdit, 1, 1);
    layout->addLayout(inputs);

    auto* buttons = new QHBoxLayout;
    m_insertBoxAddButton = NamedButton(page, "InsertBoxAddButton", QStringLiteral("↓追加↓"));
    m_insertBoxEditButton = NamedButton(page, "InsertBoxEditButton", QStringLiteral("編集"));
    m_insertBoxDeleteButton = NamedButton(page, "InsertBoxDeleteButton", QStringLiteral("削除"));
    buttons->addWidget(m_insertBoxAddButton);
    buttons->addStretch(1);
    buttons->addWidget(m_insertBoxEditButton);
    buttons->addWidget(m_insertBoxDeleteButton);
    // The fields above, the list below: "↓追加↓" moves the fields into the list.
    layout->addLayout(buttons);
    // The grid is added after the buttons with stretch 1, so it takes the tab's remaining height.
    layout->addWidget(m_insertBoxGrid, 1);

    connect(m_insertBoxAddButton, &QPushButton::clicked, this,
            &OtherSettingForm::InsertBoxAddButtonClick);
    connect(m_insertBoxEditButton, &QPushButton::clicked, this,
            &OtherSettingForm::InsertBoxEditButtonClick);
    connect(m_insertBoxDeleteButton, &QPushButton::clicked, this,
            &OtherSettingForm::InsertBoxDeleteButtonClick);
    return page;
}

}  // namespace kestrel
