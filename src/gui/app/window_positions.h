#pragma once
// The window-position table: fourteen values kept in the INI file, −1 when
// not stored: the main window's top, left, width and height and the top and
// left of five other windows. Those windows place themselves from it when
// they are first shown and give their place back when they are hidden.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

class QWidget;

namespace kestrel {

enum WindowValue : int {
    kMainFormTop,
    kMainFormLeft,
    kUserSiteInputFormTop,
    kUserSiteInputFormLeft,
    kRecordInputFormTop,
    kRecordInputFormLeft,
    kOtherSettingFormTop,
    kOtherSettingFormLeft,
    kLinkCheckFormTop,
    kLinkCheckFormLeft,
    kSupportFormTop,
    kSupportFormLeft,
    kMainFormWidth,
    kMainFormHeight,
    kWindowValueCount
};

// The windows that keep their place in the table.
enum class PlacedWindow : int {
    UserSiteInputForm = kUserSiteInputFormTop,
    RecordInputForm = kRecordInputFormTop,
    OtherSettingForm = kOtherSettingFormTop,
    LinkCheckForm = kLinkCheckFormTop,
    SupportForm = kSupportFormTop,
};

class WindowPositions final {
public:
    static constexpr int kNotStored = -1;

    WindowPositions() { m_values.fill(kNotStored); }

    int Value(WindowValue which) const { return m_values[which]; }
    void SetValue(WindowValue which, int value) { m_values[which] = value; }

    int Top(PlacedWindow window) const { return m_values[static_cast<int>(window)]; }
    int Left(PlacedWindow window) const { return m_values[static_cast<int>(window) + 1]; }
    void SetPlace(PlacedWindow window, int top, int left);

    // Where a window of frameSize goes: at its stored place, or centred on the
    // main window's frame when top or left is not stored (a centred left or
    // top below 0 becomes 0).
    QPoint PlaceFor(PlacedWindow window, QSize frameSize, const QRect& mainFrame) const;

    // Moves window to its place (PlaceFor) relative to mainWindow; where
    // windows cannot place themselves, leaves that to the compositor.
    void Place(QWidget* window, PlacedWindow which, const QWidget* mainWindow) const;
    // Records window's current top and left in the table; where windows
    // cannot place themselves, keeps the stored place (the window does not
    // know where it is).
    void Remember(PlacedWindow which, const QWidget* window);

    friend bool operator==(const WindowPositions&, const WindowPositions&) = default;

private:
    std::array<int, kWindowValueCount> m_values{};
};

// False under a Wayland compositor: it places the windows and never tells
// them where they are.
bool WindowsPlaceThemselves();

// Where a window of frameSize goes when centred on its owner's frame: a
// left or top below 0 becomes 0. The dialogs that centre themselves share it.
QPoint CentredPlace(QSize frameSize, const QRect& ownerFrame);

// The main window's size and place in the work area from the stored values:
// - width or height not stored: 790 × 590, or the work area's width/height
//   when that is below 791/591;
// - else the stored size when it is below the work area in both directions,
//   else 790 × 590;
// - left or top not stored: centred in each direction where the window is
//   smaller than the work area, else at the work area's edge;
// - else the stored place when the window lies wholly inside the work area,
//   otherwise centred, and at the work area's corner when centring puts its
//   left or top less than 1 pixel inside.
QRect MainWindowGeometry(const WindowPositions& positions, const QRect& workArea);

}  // namespace kestrel
