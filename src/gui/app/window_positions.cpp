/*
 * Turns the stored table into window places and back again. Each placed window's enum value is the
 * index of its top, with its left in the next slot, and SetPlace, Top and Left share that layout.
 * Place and Remember act only where windows may place themselves. MainWindowGeometry fits the main
 * window's stored size and place into the work area.
 */
#include "gui/app/window_positions.h"

#include <QGuiApplication>
#include <QWidget>

namespace kestrel {

void WindowPositions::SetPlace(PlacedWindow window, int top, int left) {
    m_values[static_cast<int>(window)] = top;
    m_values[static_cast<int>(window) + 1] = left;
}

QPoint WindowPositions::PlaceFor(PlacedWindow window, QSize frameSize,
                                 const QRect& mainFrame) const {
    const int top = Top(window);
    const int left = Left(window);
    // Both values must be stored; a top of 120 with a left of −1 is ignored and the window is
    // centred.
    if (top != kNotStored && left != kNotStored) return QPoint(left, top);
    return CentredPlace(frameSize, mainFrame);
}

QPoint CentredPlace(QSize frameSize, const QRect& ownerFrame) {
    int x = ownerFrame.x() + (ownerFrame.width() - frameSize.width()) / 2;
    int y = ownerFrame.y() + (ownerFrame.height() - frameSize.height()) / 2;
    // A window wider than its owner gets a negative x, for example owner at x 0 and 400 wide with
    // a 600-wide window gives −100, which becomes 0.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    return QPoint(x, y);
}

bool WindowsPlaceThemselves() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void WindowPositions::Place(QWidget* window, PlacedWindow which, const QWidget* mainWindow) const {
    if (!WindowsPlaceThemselves()) return;
    const QRect mainFrame = mainWindow ? mainWindow->frameGeometry() : QRect();
    window->move(PlaceFor(which, window->frameGeometry().size(), mainFrame));
}

void WindowPositions::Remember(PlacedWindow which, const QWidget* window) {
    if (!WindowsPlaceThemselves()) return;
    const QPoint place = window->pos();
    SetPlace(which, place.y(), place.x());
}

QRect MainWindowGeometry(const WindowPositions& positions, const QRect& workArea) {
    constexpr int kDefaultWidth = 790;
    constexpr int kDefaultHeight = 590;
    const int areaWidth = workArea.width();
    const int areaHeight = workArea.height();
    const int storedWidth = positions.Value(kMainFormWidth);
    const int storedHeight = positions.Value(kMainFormHeight);
    const int storedLeft = positions.Value(kMainFormLeft);
    const int storedTop = positions.Value(kMainFormTop);
    constexpr int kNone = WindowPositions::kNotStored;

    int width = kDefaultWidth;
    int height = kDefaultHeight;
    if (storedWidth == kNone || storedHeight == kNone) {
        // With no stored size, a work area 700 wide gives width 700, while one 791 or wider keeps
        // 790.
        if (areaWidth < kDefaultWidth + 1) width = areaWidth;
        if (areaHeight < kDefaultHeight + 1) height = areaHeight;
    } else if (storedWidth < areaWidth && storedHeight < areaHeight) {
        width = storedWidth;
        height = storedHeight;
    }

    // Places are relative to the work area's corner.
    const int centredX = (areaWidth - width) / 2;
    const int centredY = (areaHeight - height) / 2;
    int x = 0;
    int y = 0;
    if (storedLeft == kNone || storedTop == kNone) {
        x = width < areaWidth ? centredX : 0;
        y = height < areaHeight ? centredY : 0;
    } else {
        const int left = storedLeft - workArea.x();
        const int top = storedTop - workArea.y();
        if (left >= 0 && top >= 0 && left + width <= areaWidth && top + height <= areaHeight) {
            x = left;
            y = top;
        } else if (centredX < 1 || centredY < 1) {
            x = 0;
            y = 0;
        } else {
            x = centredX;
            y = centredY;
        }
    }
    return QRect(workArea.x() + x, workArea.y() + y, width, height);
}

}  // namespace kestrel
