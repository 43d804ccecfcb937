/*
 * Installs an event filter, owned by the window itself, that sets the owner's native window as the
 * window's transient parent each time Qt shows the window or replaces its native window.
 */
#include "gui/util/owner_link.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace kestrel {

void OwnerLink::Attach(QWidget& window, const QWidget* owner) {
    // A null owner installs nothing, and the window stays unlinked.
    if (owner) window.installEventFilter(new OwnerLink(window, owner));
}

OwnerLink::OwnerLink(QWidget& window, const QWidget* owner)
    : QObject(&window), m_window(window), m_owner(owner) {}

bool OwnerLink::eventFilter(QObject* watched, QEvent* event) {
    // Both come before the window system maps the window.
    if (watched == &m_window &&
        (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange))
        Link();
    return QObject::eventFilter(watched, event);
}

void OwnerLink::Link() {
    QWindow* handle = m_window.windowHandle();
    QWindow* ownerHandle = m_owner->window()->windowHandle();
    // Either native window may not exist yet; the next Show or WinIdChange tries again.
    if (handle && ownerHandle && handle->transientParent() != ownerHandle)
        handle->setTransientParent(ownerHandle);
}

}  // namespace kestrel
