#pragma once
// The user-support window: where the program keeps its files and where help
// comes from. It places itself from the window-position table when first
// shown and gives its place back when hidden.

#include <QDialog>

namespace kestrel {

struct AppContext;
class WindowPositions;

class SupportForm final : public QDialog {
    Q_OBJECT
public:
    SupportForm(AppContext& context, WindowPositions& positions, QWidget* mainWindow);

    // Shows the window modal to the main window (without blocking the caller).
    void ShowModal();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    WindowPositions& m_positions;
    QWidget* m_mainWindow;
    bool m_placed = false;
};

}  // namespace kestrel
