#pragma once
// The application object. Every event passes through notify, so an error
// that escapes any handler is caught here and reported.

#include <QApplication>

namespace kestrel {

class ErrorReport;

class KestrelApplication final : public QApplication {
    Q_OBJECT
public:
    KestrelApplication(int& argc, char** argv);

    // The report shown for an error no handler caught; without one the error
    // is only written to the log and the event is dropped.
    void SetErrorReport(ErrorReport* report) { m_report = report; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    ErrorReport* m_report = nullptr;
};

}  // namespace kestrel
