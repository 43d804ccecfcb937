/*
 * Builds and fills the read-only facts form for one check. Field makes each named read-only line
 * edit, and Set puts a text into one. Show turns a HistoryCheck's Shift_JIS strings and stored
 * robots.txt verdict into the four rows, or empties all four when given nullptr.
 */
#include "gui/history/check_facts_panel.h"

#include <QFormLayout>
#include <QLineEdit>

#include "core/check/robots_txt.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {
namespace {

QLineEdit* Field(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

void Set(QLineEdit* edit, const QString& text) {
    // The tooltip repeats the text, so a long address can still be read whole when the field is
    // narrower than the text.
    edit->setText(text);
    edit->setToolTip(text);
    // Cursor position 0 makes a long text show its start rather than its end.
    edit->setCursorPosition(0);
}

}  // namespace

// A verdict that maps to any enumerator other than the three named ones falls to the default and
// gets an empty label.
QString RobotsTxtVerdictLabel(const std::string& verdict) {
    switch (RobotsTxtVerdictFromText(verdict)) {
        case RobotsTxtVerdict::kAllowed:
            return QStringLiteral("クロール可");
        case RobotsTxtVerdict::kDisallowed:
            return QStringLiteral("クロール禁止");
        case RobotsTxtVerdict::kUnknown:
            return QStringLiteral("不明（robots.txt を読めません）");
        default:
            return {};
    }
}

CheckFactsPanel::CheckFactsPanel(QWidget* parent)
    : QWidget(parent),
      m_finalUrl(Field("FinalUrlEdit", this)),
      m_canonicalUrl(Field("CanonicalUrlEdit", this)),
      m_robotsTxt(Field("RobotsTxtEdit", this)),
      m_anchorText(Field("AnchorTextEdit", this)) {
    setObjectName(QStringLiteral("CheckFactsPanel"));
    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(QStringLiteral("読んだURL"), m_finalUrl);
    layout->addRow(QStringLiteral("正規URL"), m_canonicalUrl);
    layout->addRow(QStringLiteral("robots.txt"), m_robotsTxt);
    layout->addRow(QStringLiteral("リンクの文字"), m_anchorText);
}

void CheckFactsPanel::Show(const HistoryCheck* check) {
    if (!check) {
        for (QLineEdit* edit : {m_finalUrl, m_canonicalUrl, m_robotsTxt, m_anchorText})
            Set(edit, {});
        return;
    }
    Set(m_finalUrl, SjisToQString(check->finalUrl));
    // A page that was read and names no canonical copy says so.
    const bool read = !check->finalUrl.empty();
    // Example: finalUrl set and canonicalUrl empty shows "なし". With both empty (the page was not
    // read), the field stays empty.
    Set(m_canonicalUrl, check->canonicalUrl.empty() && read ? QStringLiteral("なし")
                                                            : SjisToQString(check->canonicalUrl));
    Set(m_robotsTxt, RobotsTxtVerdictLabel(check->robotsTxt));
    Set(m_anchorText, SjisToQString(check->anchorText));
}

}  // namespace kestrel
