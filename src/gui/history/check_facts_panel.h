#pragma once
// What search engines see of the page of one check, under the partner's
// checks in "点検履歴": the address read after redirects, the page's
// canonical address, whether the site's robots.txt lets Googlebot crawl it,
// and the text of the link back. Read-only fields, so that an address can be
// copied; empty for a check that did not read the page (or was recorded
// before these were kept).

#include <QWidget>

#include "core/history/check_history_store.h"

class QLineEdit;

namespace kestrel {

class CheckFactsPanel final : public QWidget {
    Q_OBJECT
public:
    explicit CheckFactsPanel(QWidget* parent);

    // The facts of check; nullptr empties the fields.
    void Show(const HistoryCheck* check);

    QLineEdit* FinalUrlEdit() const { return m_finalUrl; }
    QLineEdit* CanonicalUrlEdit() const { return m_canonicalUrl; }
    QLineEdit* RobotsTxtEdit() const { return m_robotsTxt; }
    QLineEdit* AnchorTextEdit() const { return m_anchorText; }

private:
    QLineEdit* m_finalUrl;
    QLineEdit* m_canonicalUrl;
    QLineEdit* m_robotsTxt;
    QLineEdit* m_anchorText;
};

// The window's word for a stored robots.txt verdict ("allowed" ...); empty
// for none.
QString RobotsTxtVerdictLabel(const std::string& verdict);

}  // namespace kestrel
