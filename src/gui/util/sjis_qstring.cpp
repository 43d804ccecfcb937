/*
 * Converts between QString and Shift_JIS by way of UTF-8, and measures and cuts QStrings by their
 * Shift_JIS length; each count converts the text in full.
 */
#include "gui/util/sjis_qstring.h"

#include "core/text/codec.h"
#include "core/text/sjis.h"

namespace kestrel {

QString SjisToQString(std::string_view sjis) {
    const std::string utf8 = SjisToUtf8(sjis);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string QStringToSjis(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToSjis(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::size_t SjisByteCount(const QString& text) {
    return QStringToSjis(text).size();
}

QString CutToSjisBytes(const QString& text, std::size_t limit) {
    // Cut character by character so that a substitute "?" never replaces
    // what the user typed in the part that is kept.
    std::size_t bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        qsizetype next = end + 1;
        // A surrogate pair is measured as one character, so it is never split.
        if (text.at(end).isHighSurrogate() && next < text.size() && text.at(next).isLowSurrogate())
            ++next;
        const std::size_t charBytes = SjisByteCount(text.mid(end, next - end));
        // E.g. with limit 3 on "aあb": 'a' brings the count to 1 and 'あ' to 3, and 'b' would make
        // 4, so the loop stops and "aあ" is returned.
        if (bytes + charBytes > limit) break;
        bytes += charBytes;
        end = next;
    }
    return text.left(end);
}

QString SjisPrefixToQString(std::string_view sjis, std::size_t limit) {
    return SjisToQString(SjisCut(sjis, limit));
}

}  // namespace kestrel
