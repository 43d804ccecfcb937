#pragma once
// Input limits of edit boxes count Shift_JIS bytes, not characters: a
// full-width character takes two bytes of the limit. One validator serves
// every window.

#include <QValidator>

class QLineEdit;
class QPlainTextEdit;

namespace kestrel {

class SjisByteLimitValidator final : public QValidator {
    Q_OBJECT
public:
    explicit SjisByteLimitValidator(int maxBytes, QObject* parent = nullptr);

    int MaxBytes() const { return m_maxBytes; }

    // Refuses an edit that makes the text longer than the limit.
    State validate(QString& input, int& pos) const override;
    // Cuts a text set from outside to the limit, at a character boundary.
    void fixup(QString& input) const override;

private:
    int m_maxBytes;
};

// Gives a line edit the byte limit (the validator, owned by the edit).
void LimitSjisBytes(QLineEdit* edit, int maxBytes);
// A multi-line edit has no validator: a change beyond the limit is cut back.
void LimitSjisBytes(QPlainTextEdit* edit, int maxBytes);

}  // namespace kestrel
