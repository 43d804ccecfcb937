/*
 * Wraps every event delivery in a try block. An exception that escapes a handler is turned into
 * text and handed to the error report, or only logged when none is set, and the event then counts
 * as not handled.
 */
#include "gui/app/kestrel_application.h"

#include <QtDebug>

#include <exception>

#include "gui/app/error_report.h"

namespace kestrel {

KestrelApplication::KestrelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KestrelApplication::notify(QObject* receiver, QEvent* event) {
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        message = ExceptionMessage(error);
    } catch (...) {
        message = QStringLiteral("unknown error");
    }
    if (m_report) {
        m_report->Report(message);
    } else {
        qCritical("Kestrel: uncaught error: %s", qUtf8Printable(message));
    }
    return false;
}

}  // namespace kestrel
