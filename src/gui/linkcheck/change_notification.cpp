/*
 * Builds the desktop notification text from a list of run changes and sends it to the freedesktop
 * notification service on the D-Bus session bus. ChangeNotificationOf leaves the title empty when
 * there are no changes, and SendDesktopNotification treats an empty title as nothing to send.
 * Sending returns false without a session bus, without the service, or when the call gets no valid
 * reply.
 */
#include "gui/linkcheck/change_notification.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

#include "core/history/run_changes.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {

ChangeNotification ChangeNotificationOf(const RunChangeList& changes) {
    ChangeNotification n;
    // No rows give an empty title and body, which SendDesktopNotification then refuses.
    if (changes.rows.empty()) return n;
    const int count = static_cast<int>(changes.rows.size());
    n.title = QStringLiteral("相互リンクの変化 %1 件").arg(count);
    QStringList lines;
    // At most kLines changes are listed; 7 changes with kLines 5 give 5 lines and then "ほか 2 件".
    for (int i = 0; i < count && i < ChangeNotification::kLines; ++i) {
        const RunChangeRow& r = changes.rows[static_cast<std::size_t>(i)];
        const std::string_view kind = ChangeKindName(r.kind);
        lines << QStringLiteral("%1 (%2): %3")
                     .arg(SjisToQString(r.siteName), SjisToQString(r.entryId),
                          QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size())));
    }
    if (count > ChangeNotification::kLines)
        lines << QStringLiteral("ほか %1 件").arg(count - ChangeNotification::kLines);
    n.body = lines.join(QLatin1Char('\n'));
    return n;
}

bool SendDesktopNotification(const ChangeNotification& notification) {
    if (notification.title.isEmpty()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusInterface service(QStringLiteral("org.freedesktop.Notifications"),
                           QStringLiteral("/org/freedesktop/Notifications"),
                           QStringLiteral("org.freedesktop.Notifications"), bus);
    if (!service.isValid()) return false;
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints,
    // expire_timeout); the body is plain text (markup characters escaped).
    const QDBusReply<uint> reply = service.call(
        QStringLiteral("Notify"), QStringLiteral("Kestrel"), 0u,
        QStringLiteral("org.kestrelapp.Kestrel"), notification.title,
        notification.body.toHtmlEscaped(), QStringList(),
        QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("org.kestrelapp.Kestrel")}},
        -1);
    // A valid reply carries the id the service gave the notification, so it means the service took
    // it.
    return reply.isValid();
}

}  // namespace kestrel
