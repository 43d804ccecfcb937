/*
 * Shows generated HTML code in an editable field, previews it as a page through the preview file,
 * and copies it to the clipboard or writes it to a text file. SetCode stores the code in m_code
 * and puts short code into the field at once. Longer code is appended in pieces by FillPending,
 * which starts on an event-loop turn after the window is shown and runs window events between
 * pieces. m_putting marks the window's own changes, so only user edits set m_edited, and CodeText
 * returns the stored m_code until the field is edited or left partly filled. Callers set the code
 * before running the window.
 */
#include "gui/export/export_create_html_form.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "core/export/export_code.h"
#include "core/util/atomic_file.h"
#include "gui/app/window_positions.h"
#include "gui/export/export_preview_file.h"
#include "gui/settings/memo_text.h"
#include "gui/util/clipboard.h"
#include "gui/util/fonts.h"
#include "gui/util/owner_link.h"
#include "gui/util/prompts.h"
#include "gui/util/sjis_qstring.h"
#include "gui/util/wait_cursor.h"
#include "gui/util/waiting_form.h"

namespace kestrel {

ExportCreateHtmlForm::ExportCreateHtmlForm(Prompts& prompts, Clipboard& clipboard,
                                           ExportPreviewFile& previewFile,
                                           const PreviewBrowserFactory& browserFactory,
                                           ExportOutputHooks hooks, QWidget* owner)
    // No parent widget: the web view stays out of the export window's tree
    // (see owner_link.h); the owner is linked when the window is shown.
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_prompts(prompts),
      m_clipboard(clipboard),
      m_previewFile(previewFile),
      m_hooks(std::move(hooks)),
      m_owner(owner) {
    setObjectName(QStringLiteral("ExportCreateHtmlForm"));
    setWindowTitle(QStringLiteral("コード作成"));
    setFont(UiFont());
    setModal(true);
    setMinimumSize(kMinWidth, kMinHeight);
    resize(760, 620);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->setSpacing(4);
    auto* codeLabel = new QLabel(QStringLiteral("【HTMLコード】"), this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setFont(FixedFont());
    // Link codes are indented with tabs: four columns each.
    m_memo->setTabStopDistance(QFontMetricsF(m_memo->font()).horizontalAdvance(QLatin1Char(' ')) *
                               4);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    codeLabel->setBuddy(m_memo);
    layout->addWidget(codeLabel);
    layout->addWidget(m_memo, 2);

    // The blanks around 表示 are ideographic spaces.
    m_displayButton = new QPushButton(QStringLiteral("↓↓↓\u3000表示\u3000↓↓↓"), this);
    m_displayButton->setObjectName(QStringLiteral("DisplayButton"));
    layout->addWidget(m_displayButton);

    layout->addWidget(new QLabel(QStringLiteral("【画面】"), this));
    // The factory may be empty or may return no view; then no preview area is laid out, and the
    // display button only rewrites the preview file.
    if (browserFactory) m_browser = browserFactory(this);
    if (m_browser) {
        m_browser->Widget()->setObjectName(QStringLiteral("CppWebBrowser1"));
        layout->addWidget(m_browser->Widget(), 3);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_outpuButton = new QPushButton(QStringLiteral("ファイルへ出力"), this);
    m_outpuButton->setObjectName(QStringLiteral("OutpuButton"));
    m_getCodeButton = new QPushButton(QStringLiteral("HTMLコード取得"), this);
    m_getCodeButton->setObjectName(QStringLiteral("GetCodeButton"));
    m_cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton* button : {m_outpuButton, m_getCodeButton, m_cancelButton}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // textChanged also fires for the window's own clear, setPlainText and piece inserts; those run
    // with m_putting set, so only typing by the user marks the field as edited.
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_putting) m_edited = true;
    });
    connect(m_displayButton, &QPushButton::clicked, this,
            &ExportCreateHtmlForm::DisplayButtonClick);
    connect(m_outpuButton, &QPushButton::clicked, this, &ExportCreateHtmlForm::OutpuButtonClick);
    connect(m_getCodeButton, &QPushButton::clicked, this,
            &ExportCreateHtmlForm::GetCodeButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &ExportCreateHtmlForm::CancelButtonClick);

    OwnerLink::Attach(*this, owner);
    // Centred on the export window when created.
    if (owner) move(CentredPlace(frameGeometry().size(), owner->frameGeometry()));
}

ExportCreateHtmlForm::~ExportCreateHtmlForm() = default;

// Resetting m_fillAt and m_filling first ends any fill still pending for an earlier code. Example:
// a 100 KiB code fits in one piece (262144 bytes) and is set at once; a 600 KiB code leaves the
// field empty, sets m_filling and disables the buttons, and its pieces follow later.
void ExportCreateHtmlForm::SetCode(std::string code) {
    m_code = std::move(code);
    m_fillAt = 0;
    m_filling = false;
    m_putting = true;
    m_memo->clear();
    if (m_code.size() <= kFillPieceBytes) m_memo->setPlainText(SjisToMemo(m_code));
    m_putting = false;
    // Cleared after the field is written: clear and setPlainText run under m_putting and never set
    // it, but an edit to an earlier code may have.
    m_edited = false;
    if (m_code.size() <= kFillPieceBytes) return;
    m_filling = true;
    SetButtonsEnabled(false);
    // A zero timer defers the fill to the event loop; for a hidden window, showEvent starts it
    // instead.
    if (isVisible()) QTimer::singleShot(0, this, &ExportCreateHtmlForm::FillPending);
}

void ExportCreateHtmlForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Queued rather than run here, so the window is drawn before the first piece goes in.
    if (m_filling) QTimer::singleShot(0, this, &ExportCreateHtmlForm::FillPending);
}

void ExportCreateHtmlForm::hideEvent(QHideEvent* event) {
    // A window closed before its field was complete drops the rest.
    if (m_filling) {
        // Clearing m_filling makes FillNextPiece stop a running loop; marking the field edited
        // makes CodeText read the partly filled field instead of returning the full m_code.
        m_filling = false;
        m_edited = true;
        SetButtonsEnabled(true);
    }
    QDialog::hideEvent(event);
}

// Example: with m_fillAt 0 and a 600 KiB code, the first line feed at or after byte 262144 ends
// the piece just after it. If no line feed follows, the rest goes in as one piece, and when 262144
// bytes or fewer remain the piece runs to the end.
bool ExportCreateHtmlForm::FillNextPiece() {
    if (!m_filling || m_fillAt >= m_code.size()) return false;
    // Pieces end after a line feed (never a byte of a Shift_JIS character).
    std::size_t end = m_code.size();
    if (m_fillAt + kFillPieceBytes < end) {
        const std::size_t feed = m_code.find('\n', m_fillAt + kFillPieceBytes);
        if (feed != std::string::npos) end = feed + 1;
    }
    QTextCursor cursor(m_memo->document());
    // Each piece is appended at the document end, whatever cursor position the user holds.
    cursor.movePosition(QTextCursor::End);
    m_putting = true;
    cursor.insertText(SjisToMemo(std::string_view(m_code).substr(m_fillAt, end - m_fillAt)));
    m_putting = false;
    m_fillAt = end;
    return true;
}

void ExportCreateHtmlForm::FillPending() {
    // m_fillRunning stops a second call, from a timer that fires during processEvents, from
    // nesting a second loop.
    if (m_fillRunning || !m_filling) return;
    m_fillRunning = true;
    // Undo is off while filling, so the piece inserts are not recorded as steps the user could
    // undo.
    m_memo->document()->setUndoRedoEnabled(false);
    while (FillNextPiece()) QCoreApplication::processEvents();
    m_memo->document()->setUndoRedoEnabled(true);
    m_memo->moveCursor(QTextCursor::Start);
    // hideEvent may already have cleared m_filling and re-enabled the buttons.
    if (m_filling) {
        m_filling = false;
        SetButtonsEnabled(true);
    }
    m_fillRunning = false;
}

// The cancel button is left out, so the window can still be closed during a fill.
void ExportCreateHtmlForm::SetButtonsEnabled(bool enabled) {
    for (QPushButton* button : {m_displayButton, m_outpuButton, m_getCodeButton})
        button->setEnabled(enabled);
}

std::string ExportCreateHtmlForm::CodeText() const {
    // Untouched since it was made, the field holds the generated code (read
    // back it would cost a second for a long list).
    if (!m_filling && !m_edited) return m_code;
    return MemoToSjis(m_memo->toPlainText());
}

void ExportCreateHtmlForm::DisplayButtonClick() {
    const WaitCursor wait;
    // The preview file is rewritten from CodeText, so user edits show. A view already at the
    // file's URL is reloaded; otherwise it is sent there.
    m_previewFile.Write(CodeText());
    if (!m_browser) return;
    const QUrl page = QUrl::fromLocalFile(m_previewFile.Path());
    if (m_browser->Location() == page)
        m_browser->Refresh();
    else
        m_browser->Navigate(page);
}

void ExportCreateHtmlForm::GetCodeButtonClick() {
    // The button is disabled while the message shows. Line feeds become CR LF for the clipboard:
    // "a\nb" becomes "a\r\nb". The selection shows the user what was copied.
    m_getCodeButton->setEnabled(false);
    m_memo->selectAll();
    QString text = m_memo->toPlainText();
    m_clipboard.SetText(text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    m_prompts.Message(this, MessageLook::Plain, QStringLiteral("クリップボードへコピーしました！"),
                      MessageButtons::Ok);
    m_getCodeButton->setEnabled(true);
}

bool ExportCreateHtmlForm::WriteInWritingWindow(const QString& path) {
    const std::string text = ExportFileText(CodeText());
    bool written = false;
    // The write is passed to writing.Run, with the writing window over the owner, or over this
    // window when it has none; the lambda stores the atomic write's result in written.
    WaitingForm writing({QStringLiteral("ExportHtmlForm"), QStringLiteral("作成中です"),
                         QStringLiteral("作成中です．．．"), 200},
                        m_owner ? m_owner : this);
    writing.Run(
        [&] { written = WriteFileAtomically(QFile::encodeName(path).toStdString(), text).Ok; });
    return written;
}

// Every path ends in accept(), so the window closes after the no-records notice, a cancelled save
// dialog, a failed write or a written file. Each hook is optional: a missing hasRecords skips the
// check, a missing workDirectory leaves the start folder unset, and a missing setStatus drops the
// status texts.
void ExportCreateHtmlForm::OutpuButtonClick() {
    const auto status = [this](const QString& text) {
        if (m_hooks.setStatus) m_hooks.setStatus(text);
    };
    if (m_hooks.hasRecords && !m_hooks.hasRecords()) {
        m_prompts.Information(this, QStringLiteral("zevoリストにデータを用意して下さい！"));
        accept();
        return;
    }
    FileDialogRequest request;
    request.caption = QStringLiteral("エクスポート出力");
    request.nameFilters = {QStringLiteral("テキスト(*.txt)"), QStringLiteral("全て（*.*）")};
    request.defaultSuffix = QStringLiteral("txt");
    if (m_hooks.workDirectory) request.directory = m_hooks.workDirectory();
    status(QStringLiteral("エクスポート（HTMLをファイルに出力）"));
    const QString path = m_prompts.SaveFileName(this, request);
    // An empty path is taken as a cancelled dialog: the status text is cleared and nothing is
    // written.
    if (path.isEmpty()) {
        status(QString());
        accept();
        return;
    }
    if (WriteInWritingWindow(path)) {
        m_prompts.Message(this, MessageLook::Plain, QStringLiteral("ファイルに出力しました。"),
                          MessageButtons::Ok);
        status(QStringLiteral("HTMLテキストをファイルに出力しました"));
    } else {
        m_prompts.Error(this, QStringLiteral("ファイルの出力に失敗しました！"));
        status(QStringLiteral("HTMLテキストの出力に失敗しました"));
    }
    accept();
}

void ExportCreateHtmlForm::CancelButtonClick() {
    reject();
}

}  // namespace kestrel
