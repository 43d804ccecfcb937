#pragma once
// The program-wide error report: an error no handler caught is shown with
// the name of the traced function entered last, and the program ends.

#include <QString>

#include <exception>
#include <functional>
#include <string_view>

class QWidget;

namespace kestrel {

class Prompts;

// "エラーが発生しました！プログラムを終了します！\n" + function name + "\n" + message.
QString ErrorReportText(std::string_view functionName, const QString& message);

// The message of an exception as text: UTF-8 when it is valid UTF-8, else
// Shift_JIS (the core's texts).
QString ExceptionMessage(const std::exception& error);

class ErrorReport final {
public:
    // endProgram ends the program after the report has been shown; the
    // application passes one that leaves the event loop, tests their own.
    ErrorReport(Prompts& prompts, std::function<void()> endProgram);

    // Shows the report for the current function id and ends the program. Only
    // the first error is reported; later ones (while the program ends) are not.
    void Report(const QString& message);
    void Report(const std::exception& error) { Report(ExceptionMessage(error)); }

    bool HasReported() const { return m_reported; }
    // The text of the last report shown.
    const QString& LastText() const { return m_lastText; }

private:
    Prompts& m_prompts;
    std::function<void()> m_endProgram;
    bool m_reported = false;
    QString m_lastText;
};

}  // namespace kestrel
