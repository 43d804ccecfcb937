/*
 * Converts memo texts between the LF breaks a QPlainTextEdit shows and the CR LF Shift_JIS form
 * the settings keep, and limits a memo by that stored byte count. Every conversion to storage goes
 * through WithCrLf, so byte counts and cuts see each break as two bytes.
 */
#include "gui/settings/memo_text.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include "gui/util/sjis_qstring.h"

namespace kestrel {
namespace {

// CR LF is first turned into LF so existing pairs are not doubled: "a\r\nb\nc" becomes "a\nb\nc"
// and then "a\r\nb\r\nc".
QString WithCrLf(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

}  // namespace

std::string MemoToSjis(const QString& text) {
    return QStringToSjis(WithCrLf(text));
}

QString SjisToMemo(std::string_view sjis) {
    QString text = SjisToQString(sjis);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::vector<std::string> MemoToSjisLines(const QString& text) {
    std::vector<std::string> lines;
    // An empty memo gives no lines rather than one empty line; a text ending in a break gives a
    // final empty line.
    if (text.isEmpty()) return lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(QStringToSjis(line));
    return lines;
}

QString SjisLinesToMemo(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& line : lines) out.append(SjisToMemo(line));
    return out.join(QLatin1Char('\n'));
}

std::size_t MemoByteCount(const QString& text) {
    return MemoToSjis(text).size();
}

void LimitMemoBytes(QPlainTextEdit* memo, int maxBytes) {
    // A negative limit is taken as zero.
    const auto limit = static_cast<std::size_t>(maxBytes < 0 ? 0 : maxBytes);
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, limit] {
        const QString text = memo->toPlainText();
        // Also ends the second call that setPlainText below causes, since the text is then within
        // the limit.
        if (MemoByteCount(text) <= limit) return;
        QString cut = CutToSjisBytes(WithCrLf(text), limit);
        // A cut falling between CR and LF would leave a lone CR, which is dropped.
        if (cut.endsWith(QLatin1Char('\r'))) cut.chop(1);  // never half a line break
        cut.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        memo->setPlainText(cut);  // emits textChanged again, now within the limit
        QTextCursor cursor = memo->textCursor();
        // The caret is moved to the end after setPlainText replaces the whole text.
        cursor.movePosition(QTextCursor::End);
        memo->setTextCursor(cursor);
    });
}

}  // namespace kestrel
