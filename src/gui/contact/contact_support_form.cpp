/*
 * Builds the shared contact window as a vertical splitter. The upper pane holds the message
 * fields, the optional site fields, the button row and the user-site panel; the lower pane holds
 * the browser. A showing requested by the program runs FormShow and then turns the close guard on.
 * Every close passes through done, which runs FormClose, remembers the title choice, turns the
 * guard off and closes with 1. ShowTarget records the page that 更新 later reloads or reopens.
 */
#include "gui/contact/contact_support_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include "gui/app/window_positions.h"
#include "gui/contact/fixed_document_fields.h"
#include "gui/contact/user_site_copy_panel.h"
#include "gui/util/clipboard.h"
#include "gui/util/dialog_frame.h"
#include "gui/util/fonts.h"

namespace kestrel {
namespace {

// Width floor; each window's Layout supplies the height floor.
constexpr int kMinimumWidth = 600;

QLineEdit* ReadOnlyEdit(const char* objectName, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setReadOnly(true);
    return edit;
}

QPushButton* NamedButton(const char* objectName, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    // Enter belongs to the page's form, never to a default button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// mainWindow may be null, and then ShowModal leaves placement to Qt.
ContactSupportForm::ContactSupportForm(const Layout& layout, MailDocument document,
                                       ContactServices services, QWidget* mainWindow)
    : QDialog(mainWindow, DialogFrameFlags(DialogFrame::kResizable)),
      m_document(document),
      m_clipboard(services.clipboard),
      m_mainWindow(mainWindow) {
    setObjectName(QString::fromLatin1(layout.objectName));
    setWindowTitle(layout.caption);
    setFont(UiFont());
    setModal(true);
    setSizeGripEnabled(true);
    setMinimumSize(kMinimumWidth, layout.minimumHeight);
    // Default size; if it is smaller than the minimum size, Qt raises it to that minimum.
    resize(960, 720);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("Splitter"));
    // Dragging the splitter cannot collapse either pane to zero.
    m_splitter->setChildrenCollapsible(false);
    outer->addWidget(m_splitter);

    auto* upper = new QWidget(m_splitter);
    m_upperRow = new QHBoxLayout(upper);
    m_upperRow->setContentsMargins(0, 0, 0, 0);

    auto* message = new QGridLayout;
    message->setVerticalSpacing(2);
    // Column 1, the fields, takes the spare width; row 2, the body, takes the spare height.
    message->setColumnStretch(1, 1);
    message->addWidget(new QLabel(QStringLiteral("定型文"), upper), 0, 0);
    m_titleComboBox = NewTitleComboBox(upper);
    message->addWidget(m_titleComboBox, 0, 1);
    auto* copySubject = NamedButton("CopySubjectButton", QStringLiteral("件名"), upper);
    message->addWidget(copySubject, 1, 0);
    m_subjectEdit = NewSubjectEdit(upper);
    message->addWidget(m_subjectEdit, 1, 1);
    auto* copyBody = NamedButton("CopyBodyButton", QStringLiteral("本文"), upper);
    message->addWidget(copyBody, 2, 0, Qt::AlignTop);
    m_documentMemo = NewDocumentMemo(upper);
    message->addWidget(m_documentMemo, 2, 1);
    message->setRowStretch(2, 1);
    // Row 3 takes the site row when target fields exist, and the button row is then moved to row
    // 4.
    int row = 3;
    if (layout.targetFields) {
        message->addWidget(new QLabel(QStringLiteral("サイト"), upper), row, 0);
        auto* target = new QHBoxLayout;
        m_targetSiteNameEdit = ReadOnlyEdit("TargetSiteNameEdit", upper);
        m_targetUrlEdit = ReadOnlyEdit("TargetUrlEdit", upper);
        // Site name and URL share the row in the ratio 2:3.
        target->addWidget(m_targetSiteNameEdit, 2);
        target->addWidget(m_targetUrlEdit, 3);
        message->addLayout(target, row++, 1);
    }
    m_buttonRow = new QHBoxLayout;
    auto* refresh = NamedButton("RefreshButton", QStringLiteral("更新"), upper);
    m_buttonRow->addWidget(refresh);
    m_buttonRow->addStretch(1);
    auto* close = NamedButton("ReturnButton", QStringLiteral("閉じる"), upper);
    m_buttonRow->addWidget(close);
    message->addLayout(m_buttonRow, row, 0, 1, 2);
    // The message part and the user-site panel share the upper width in the ratio 3:2.
    m_upperRow->addLayout(message, 3);

    m_sitePanel = new UserSiteCopyPanel(m_clipboard, layout.login, upper);
    m_upperRow->addWidget(m_sitePanel, 2);

    m_browser = services.browserFactory(m_splitter);
    // The guard keeps the page from closing the window while it is shown.
    m_browser->SetCloseHandler([this] {
        // Acts only while the window is visible; a close request that arrives while it is hidden
        // does nothing.
        if (isVisible()) done(1);
    });
    QWidget* view = m_browser->Widget();
    m_splitter->addWidget(view);
    // Only the browser pane grows when the window is resized; the first split is 260 to 460.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({260, 460});

    connect(m_titleComboBox, &QComboBox::activated, this, &ContactSupportForm::TitleComboBoxChange);
    connect(copySubject, &QPushButton::clicked, this, &ContactSupportForm::CopySubjectButtonClick);
    connect(copyBody, &QPushButton::clicked, this, &ContactSupportForm::CopyBodyButtonClick);
    connect(refresh, &QPushButton::clicked, this, &ContactSupportForm::RefreshButtonClick);
    connect(close, &QPushButton::clicked, this, &ContactSupportForm::ReturnButtonClick);
}

ContactSupportForm::~ContactSupportForm() = default;

QPushButton* ContactSupportForm::AddButton(const char* objectName, const QString& caption) {
    auto* button = NamedButton(objectName, caption, this);
    // Before the stretch that pushes "閉じる" to the right.
    m_buttonRow->insertWidget(m_buttonRow->count() - 2, button);
    return button;
}

int ContactSupportForm::ShowModal() {
    // Centred on the main window only on the first showing; later showings do not move it.
    if (!m_placed && m_mainWindow) {
        move(CentredPlace(frameGeometry().size(), m_mainWindow->frameGeometry()));
        m_placed = true;
    }
    // exec blocks until done; its result is ignored and 1 is always returned.
    exec();
    return 1;
}

void ContactSupportForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows that come from the window system are skipped, so the message and page are refilled
    // only for a show the program asks for.
    if (event->spontaneous()) return;
    FormShow();
    // The guard goes on only after the window's own FormShow has opened its page.
    m_browser->SetCloseGuard(true);
}

void ContactSupportForm::FormShow() {
    m_choice.Fill(*m_titleComboBox, m_document.basic.FixedDocuments);
    m_sitePanel->ShowSite(m_document.site);
}

void ContactSupportForm::done(int /*result*/) {
    // Every close passes through here, including 閉じる, Escape and the page's close handler;
    // FormClose runs before the choice is remembered.
    FormClose();
    m_choice.Remember(*m_titleComboBox);
    m_browser->SetCloseGuard(false);
    QDialog::done(1);
}

void ContactSupportForm::FillMessage() {
    // Partner() may return null, and then the tags stay unconverted.
    ShowFixedDocument(m_document, m_titleComboBox->currentIndex(), Partner(), *m_subjectEdit,
                      *m_documentMemo);
}

void ContactSupportForm::TitleComboBoxChange(int /*index*/) {
    FillMessage();
}

void ContactSupportForm::SetTargetFields(const QString& siteName, const QString& url) {
    // Windows built without targetFields have no site edits, so the call does nothing. Setting the
    // cursor to 0 keeps the start of long text in view.
    if (!m_targetSiteNameEdit) return;
    m_targetSiteNameEdit->setText(siteName);
    m_targetSiteNameEdit->setCursorPosition(0);
    m_targetUrlEdit->setText(url);
    m_targetUrlEdit->setCursorPosition(0);
}

void ContactSupportForm::ShowTarget(const QString& url) {
    // Stored even when ShowTargetPage refuses a non-web address, so 更新 always works from the last
    // target given.
    m_target = url;
    ShowTargetPage(*m_browser, m_target);
}

void ContactSupportForm::RefreshButtonClick() {
    // Reloads or reopens the stored target, not whatever page the user has navigated to since.
    ShowTargetPage(*m_browser, m_target);
}

void ContactSupportForm::ReturnButtonClick() {
    done(1);
}

void ContactSupportForm::CopySubjectButtonClick() {
    // selectAll shows the user what is copied; the whole text goes to the clipboard either way.
    m_subjectEdit->selectAll();
    m_clipboard.SetText(m_subjectEdit->text());
}

void ContactSupportForm::CopyBodyButtonClick() {
    m_documentMemo->selectAll();
    m_clipboard.SetText(m_documentMemo->toPlainText());
}

}  // namespace kestrel
