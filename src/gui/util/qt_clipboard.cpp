/*
 * Forwards the Clipboard interface to the application's QClipboard, reading and writing its text.
 */
#include "gui/util/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kestrel {

QString QtClipboard::Text() const {
    return QGuiApplication::clipboard()->text();
}

void QtClipboard::SetText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace kestrel
