/*
 * Checks an address byte by byte and reports the first fault it finds, in a fixed order: control
 * byte, blank, angle bracket, separator. MailAddressFaultText turns a fault into words for
 * messages.
 */
#include "core/net/mail_address.h"

namespace kestrel {

MailAddressFault CheckMailAddress(std::string_view address) {
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        // TAB counts as a control byte here, not a blank. Bytes from 0x80 up pass, and so does an
        // empty address.
        if (byte < 0x20 || byte == 0x7F) return MailAddressFault::kControl;
        if (c == ' ') return MailAddressFault::kBlank;
        if (c == '<' || c == '>') return MailAddressFault::kAngleBracket;
        if (c == ',' || c == ';') return MailAddressFault::kSeparator;
    }
    return MailAddressFault::kNone;
}

std::string_view MailAddressFaultText(MailAddressFault fault) {
    switch (fault) {
        case MailAddressFault::kNone:
            return "is usable";
        case MailAddressFault::kControl:
            return "holds a line break or another control character";
        case MailAddressFault::kBlank:
            return "holds a blank";
        case MailAddressFault::kAngleBracket:
            return "holds \"<\" or \">\"";
        case MailAddressFault::kSeparator:
            return "holds \",\" or \";\"";
    }
    // Reached only for a value outside the enumerators, such as an int cast to MailAddressFault.
    return "cannot be used";
}

}  // namespace kestrel
