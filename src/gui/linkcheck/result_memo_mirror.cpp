/*
 * Repeats each result-log event in the memo. Clearing the log empties the memo, and an appended
 * line is converted from Shift JIS and added as a new paragraph. A trim removes the leading lines
 * and rewrites the new first line.
 */
#include "gui/linkcheck/result_memo_mirror.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "gui/util/sjis_qstring.h"

namespace kestrel {

void ResultMemoMirror::OnLogCleared() {
    m_memo->clear();
}

void ResultMemoMirror::OnLineAppended(std::string_view line) {
    m_memo->appendPlainText(SjisToQString(line));
}

void ResultMemoMirror::OnLinesTrimmed(std::size_t count, std::string_view firstLine) {
    QTextDocument* document = m_memo->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::Start);
    // The removed lines with their line breaks.
    const int blocks = document->blockCount();
    // The count is capped at the block count before it is narrowed to int. For example, a count of
    // 5 with 3 blocks selects everything up to the end.
    const int remove =
        static_cast<int>(std::min<std::size_t>(count, static_cast<std::size_t>(blocks)));
    if (remove >= blocks) {
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, remove);
    }
    cursor.removeSelectedText();
    // The new first line becomes the omission marker.
    cursor.movePosition(QTextCursor::Start);
    // Selects the first line that remains and replaces it with firstLine, keeping the line break
    // after it.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(SjisToQString(firstLine));
    cursor.endEditBlock();
}

}  // namespace kestrel
