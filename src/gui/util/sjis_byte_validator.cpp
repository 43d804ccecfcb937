/*
 * Holds edit boxes to a Shift_JIS byte limit. A line edit gets a validator that refuses any text
 * over the limit and cuts outside text back at a character boundary. A plain-text edit, which
 * takes no validator, is trimmed from its textChanged signal instead.
 */
#include "gui/util/sjis_byte_validator.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "gui/util/sjis_qstring.h"

namespace kestrel {

SjisByteLimitValidator::SjisByteLimitValidator(int maxBytes, QObject* parent)
    : QValidator(parent), m_maxBytes(maxBytes < 0 ? 0 : maxBytes) {}

QValidator::State SjisByteLimitValidator::validate(QString& input, int& /*pos*/) const {
    // Only Acceptable or Invalid is returned, so an edit that would pass the limit is refused
    // whole.
    return SjisByteCount(input) <= static_cast<std::size_t>(m_maxBytes) ? Acceptable : Invalid;
}

void SjisByteLimitValidator::fixup(QString& input) const {
    input = CutToSjisBytes(input, static_cast<std::size_t>(m_maxBytes));
}

void LimitSjisBytes(QLineEdit* edit, int maxBytes) {
    edit->setValidator(new SjisByteLimitValidator(maxBytes, edit));
}

void LimitSjisBytes(QPlainTextEdit* edit, int maxBytes) {
    const auto limit = static_cast<std::size_t>(maxBytes < 0 ? 0 : maxBytes);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, limit] {
        const QString text = edit->toPlainText();
        if (SjisByteCount(text) <= limit) return;
        const QString cut = CutToSjisBytes(text, limit);
        edit->setPlainText(cut);  // emits textChanged again, now within the limit
        QTextCursor cursor = edit->textCursor();
        cursor.movePosition(QTextCursor::End);
        edit->setTextCursor(cursor);
    });
}

}  // namespace kestrel
