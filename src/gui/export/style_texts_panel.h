#pragma once
// The three text fields of a style that the style window and the export
// window share: "【ヘッダ】" (HeaderMemo), "【リンクコード】" (SubjectMemo) and
// "【フッタ】" (FooterMemo), each with a vertical scroll bar and a byte limit
// for typing (a line break counts two bytes). Texts the program puts in are
// shown whole.

#include <QWidget>

#include "core/export/export_style_list.h"

class QPlainTextEdit;

namespace kestrel {

class MemoByteLimit;

class StyleTextsPanel final : public QWidget {
    Q_OBJECT
public:
    StyleTextsPanel(int maxBytes, QWidget* parent);

    QPlainTextEdit* HeaderMemo() const { return m_memos[0]; }
    QPlainTextEdit* SubjectMemo() const { return m_memos[1]; }
    QPlainTextEdit* FooterMemo() const { return m_memos[2]; }

    // The three texts (Shift_JIS, CR LF line breaks); Name stays empty.
    ExportStyle Texts() const;
    void SetTexts(const ExportStyle& style);
    void Clear();

private:
    QPlainTextEdit* m_memos[3] = {};
    MemoByteLimit* m_limits[3] = {};
};

}  // namespace kestrel
