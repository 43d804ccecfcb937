#pragma once
// "登録チェック": tells whether a top-page URL is already in the partner list.
// The window appears centred on its owner saying "登録チェックしています．";
// a one-shot timer 200 ms later searches the whole store for a record whose
// top page lies in the same directory and shows the answer, in red when one
// is found, in blue when none is.

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;
class QTimer;

namespace kestrel {

class VadodedizDataSource;

class RegistCheckForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 200;

    RegistCheckForm(VadodedizDataSource& store, QWidget* owner);

    // Shows the window modally for a top-page URL (Shift_JIS) until "OK".
    void Check(const std::string& siteUrl);
    // The URL of the last check.
    const std::string& SiteUrl() const { return m_siteUrl; }

    QLabel* Label1() const { return m_label; }
    QPushButton* OkButton() const { return m_okButton; }
    QTimer* Timer1() const { return m_timer; }

public slots:
    void Timer1Timer();
    void OkButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetLabel(const QString& text, const QColor& colour);

    VadodedizDataSource& m_store;
    QWidget* m_owner;
    QLabel* m_label = nullptr;
    QPushButton* m_okButton = nullptr;
    QTimer* m_timer = nullptr;
    std::string m_siteUrl;
};

}  // namespace kestrel
