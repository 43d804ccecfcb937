/*
 * Builds three memo fields from a spec table, each stacked under its label, and converts between
 * their text and a style's Shift_JIS texts. Text the program sets goes through each field's
 * MemoByteLimit, and one maxBytes value given at construction applies to all three fields.
 */
#include "gui/export/style_texts_panel.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "gui/records/memo_byte_limit.h"
#include "gui/settings/memo_text.h"
#include "gui/util/fonts.h"

namespace kestrel {
namespace {

// One field's label text, the object name given to its field, and its share of the layout's spare
// height.
struct MemoSpec {
    const char* caption;
    const char* objectName;
    int stretch;
};

// Order matters: index 0 is the header, 1 the link code, 2 the footer, matching the
// HeaderMemo/SubjectMemo/FooterMemo accessors and Texts/SetTexts. With stretches 2, 3 and 2, the
// link-code field gets three sevenths of the spare height.
const MemoSpec kMemos[3] = {
    {"【ヘッダ】", "HeaderMemo", 2},
    {"【リンクコード】", "SubjectMemo", 3},
    {"【フッタ】", "FooterMemo", 2},
};

}  // namespace

StyleTextsPanel::StyleTextsPanel(int maxBytes, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromUtf8(kMemos[i].caption), this);
        auto* memo = new QPlainTextEdit(this);
        memo->setObjectName(QString::fromLatin1(kMemos[i].objectName));
        memo->setFont(FixedFont());
        // Link codes are indented with tabs: four columns each.
        memo->setTabStopDistance(QFontMetricsF(memo->font()).horizontalAdvance(QLatin1Char(' ')) *
                                 4);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab must insert a tab character rather than move focus, or the tab indentation could not
        // be typed.
        memo->setTabChangesFocus(false);
        // The label's mnemonic, if it has one, moves focus to this field.
        label->setBuddy(memo);
        layout->addWidget(label);
        layout->addWidget(memo, kMemos[i].stretch);
        m_memos[i] = memo;
        // SetTexts and Clear write through these limit objects, not into the fields directly.
        m_limits[i] = new MemoByteLimit(memo, maxBytes);
    }
}

ExportStyle StyleTextsPanel::Texts() const {
    ExportStyle style;
    style.Header = MemoToSjis(m_memos[0]->toPlainText());
    style.LinkCode = MemoToSjis(m_memos[1]->toPlainText());
    style.Footer = MemoToSjis(m_memos[2]->toPlainText());
    return style;
}

void StyleTextsPanel::SetTexts(const ExportStyle& style) {
    m_limits[0]->SetText(SjisToMemo(style.Header));
    m_limits[1]->SetText(SjisToMemo(style.LinkCode));
    m_limits[2]->SetText(SjisToMemo(style.Footer));
}

// Clearing uses the same path as SetTexts, with an empty text for each of the three fields.
void StyleTextsPanel::Clear() {
    for (MemoByteLimit* limit : m_limits) limit->SetText(QString());
}

}  // namespace kestrel
