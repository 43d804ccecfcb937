#pragma once
// The user-site window (ﾕｰｻﾞｰｻｲﾄ情報): edits the thirteen texts of the open
// document's user site. "更新" stores the controls exactly as typed and
// returns 1; "キャンセル", the close box and Esc leave the site alone and
// return 2. The controls are a working copy, refilled on every showing.

#include <QDialog>

#include <array>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace kestrel {

struct UserSite;
class WindowPositions;

class UserSiteInputForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 712;
    static constexpr int kClientHeight = 428;
    static constexpr int kFieldCount = 13;
    static constexpr int kUpdated = 1;
    static constexpr int kCancelled = 2;

    UserSiteInputForm(UserSite& site, WindowPositions& positions, QWidget* mainWindow);
    ~UserSiteInputForm() override;

    // Puts the site back to its defaults and places the window from the
    // position table (centred on the main window when no place is stored).
    // Called once, at program start.
    void FormCreate();

    // Shows the window modally; 1 when "更新" stored the fields, else 2.
    int ShowModal();

    // The handlers, public so that tests can drive them.
    void FormShow();
    void RenewalButtonClick();
    void CancelButtonClick();

    // The control of field 0..12 (a QLineEdit or a QPlainTextEdit), in the
    // order of the site's fields.
    QWidget* Field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

signals:
    // "更新" stored the fields: the main window refreshes its labels.
    void SiteStored();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

public slots:
    // Every way of closing ends here: 1 when updated, else 2.
    void reject() override;

private:
    void FillControls();

    UserSite& m_site;
    WindowPositions& m_positions;
    QWidget* m_mainWindow;
    std::array<QWidget*, kFieldCount> m_fields{};
    QPushButton* m_renewalButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_updated = false;
    bool m_shownBefore = false;
};

}  // namespace kestrel
