#pragma once
// The desktop notification after a link check whose partners changed: a
// title with the number of changes and a body that names the first few
// partners and their changes. Sent over D-Bus to the freedesktop
// notification service (org.freedesktop.Notifications); without one it is
// simply not shown.

#include <QString>

namespace kestrel {

struct RunChangeList;

struct ChangeNotification {
    QString title;  // "相互リンクの変化 3 件"
    QString body;   // one line per change, at most kLines, then "ほか N 件"
    static constexpr int kLines = 5;
};

// The notification of changes; an empty title when nothing changed.
ChangeNotification ChangeNotificationOf(const RunChangeList& changes);

// Sends it on the session bus; false when no notification service took it.
bool SendDesktopNotification(const ChangeNotification& notification);

}  // namespace kestrel
