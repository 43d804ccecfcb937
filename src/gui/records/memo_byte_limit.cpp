/*
 * Keeps a memo within its byte limit by remembering the last accepted text. Each change the user
 * makes is measured, and one that is both over the limit and larger than the accepted text is
 * replaced by it. SetText marks its own change, so that change skips the check.
 */
#include "gui/records/memo_byte_limit.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include "gui/util/sjis_qstring.h"

namespace kestrel {
namespace {

// The record keeps a line break as CR LF: two bytes.
std::size_t RecordBytes(const QString& text) {
    // One extra byte is added per line break, so "ab\ncd" counts 5 + 1 = 6 bytes.
    return SjisByteCount(text) + static_cast<std::size_t>(text.count(QLatin1Char('\n')));
}

}  // namespace

MemoByteLimit::MemoByteLimit(QPlainTextEdit* memo, int maxBytes)
    : QObject(memo),
      m_memo(memo),
      m_maxBytes(static_cast<std::size_t>(maxBytes < 0 ? 0 : maxBytes)),
      m_accepted(memo->toPlainText()) {
    connect(memo, &QPlainTextEdit::textChanged, this, &MemoByteLimit::OnTextChanged);
}

void MemoByteLimit::SetText(const QString& text) {
    m_setting = true;
    m_memo->setPlainText(text);
    m_setting = false;
    m_accepted = text;
}

void MemoByteLimit::OnTextChanged() {
    if (m_setting) return;
    const QString text = m_memo->toPlainText();
    const std::size_t bytes = RecordBytes(text);
    // The second test lets an over-long text shrink: with a limit of 100 and 120 accepted bytes,
    // deleting down to 110 is kept, while typing up to 121 is undone.
    if (bytes <= m_maxBytes || bytes <= RecordBytes(m_accepted)) {
        m_accepted = text;
        return;
    }
    // Undo the edit; the cursor goes back to where the edit began.
    const int cursor =
        m_memo->textCursor().position() - static_cast<int>(text.size() - m_accepted.size());
    // Set so that the textChanged raised by restoring the text does not come back into this check.
    m_setting = true;
    m_memo->setPlainText(m_accepted);
    m_setting = false;
    QTextCursor restored = m_memo->textCursor();
    restored.setPosition(qBound(0, cursor, static_cast<int>(m_accepted.size())));
    m_memo->setTextCursor(restored);
}

}  // namespace kestrel
