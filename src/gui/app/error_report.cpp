/*
 * Builds the text of the fatal-error report and shows it once. ExceptionMessage turns an
 * exception's what() into text, and ErrorReportText puts a fixed heading and the function name
 * before the message. ErrorReport::Report shows that text through Prompts over the active window,
 * then calls the end-of-program callback.
 */
#include "gui/app/error_report.h"

#include <QApplication>
#include <QStringDecoder>

#include <string>

#include "core/util/function_id.h"
#include "gui/util/prompts.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {

QString ErrorReportText(std::string_view functionName, const QString& message) {
    return QStringLiteral("エラーが発生しました！プログラムを終了します！\n") +
           QString::fromLatin1(functionName.data(), static_cast<qsizetype>(functionName.size())) +
           QLatin1Char('\n') + message;
}

QString ExceptionMessage(const std::exception& error) {
    const char* what = error.what();
    // A null what() is treated as empty text, which decodes without error to an empty string.
    const std::string_view text = what ? std::string_view(what) : std::string_view();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    // The decoder records whether any byte sequence was invalid, and one invalid sequence sends
    // the whole text to the Shift_JIS conversion instead.
    if (!utf8.hasError()) return decoded;
    return SjisToQString(text);
}

ErrorReport::ErrorReport(Prompts& prompts, std::function<void()> endProgram)
    : m_prompts(prompts), m_endProgram(std::move(endProgram)) {}

void ErrorReport::Report(const QString& message) {
    if (m_reported) return;
    // The flag is set before the prompt is shown, so an error reported while the report is on
    // screen, or later, returns at once.
    m_reported = true;
    m_lastText = ErrorReportText(CurrentFunctionName(), message);
    m_prompts.Error(QApplication::activeWindow(), m_lastText);
    if (m_endProgram) m_endProgram();
}

}  // namespace kestrel
