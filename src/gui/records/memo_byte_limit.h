#pragma once
// The byte limit of a memo in the record editor. Typing and pasting stop at
// the limit (an edit that leaves the text over the limit and longer than
// before is undone), while a longer text the program puts in, such as a
// record brought in by an import, is shown whole and may be shortened.

#include <QObject>
#include <QString>

#include <cstddef>

class QPlainTextEdit;

namespace kestrel {

class MemoByteLimit final : public QObject {
    Q_OBJECT
public:
    MemoByteLimit(QPlainTextEdit* memo, int maxBytes);

    std::size_t MaxBytes() const { return m_maxBytes; }
    // Puts text into the memo whatever its length.
    void SetText(const QString& text);

private:
    void OnTextChanged();

    QPlainTextEdit* m_memo;
    std::size_t m_maxBytes;
    QString m_accepted;
    bool m_setting = false;
};

}  // namespace kestrel
