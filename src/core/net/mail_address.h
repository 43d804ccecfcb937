#pragma once
// Whether a mail address may go into an SMTP envelope ("MAIL FROM:<...>",
// "RCPT TO:<...>"), a header line (From, To, Reply-To) or a "mailto:" link.
// The address is not checked for being deliverable, only for bytes that would
// end it early or add to it: a line break would start a new SMTP command or
// header, "<" or ">" would close the angle brackets around it, and a blank or
// a comma would add a second address. Every path that sends or hands over a
// mail (the command line, the windows, the mail program's link) asks this
// before anything is built.

#include <string_view>

namespace kestrel {

enum class MailAddressFault : int {
    kNone = 0,
    kControl = 1,       // CR, LF, TAB, NUL or another control byte (0x00-0x1F, 0x7F)
    kBlank = 2,         // a blank
    kAngleBracket = 3,  // "<" or ">"
    kSeparator = 4,     // "," or ";", which separate addresses
};

// The first fault of address, or kNone. An empty address has no fault (it is
// "no address", which the callers treat on their own).
MailAddressFault CheckMailAddress(std::string_view address);

inline bool IsUsableMailAddress(std::string_view address) {
    return CheckMailAddress(address) == MailAddressFault::kNone;
}

// "holds a line break or another control character" ... (English, for the
// command line and the SMTP client's reason).
std::string_view MailAddressFaultText(MailAddressFault fault);

}  // namespace kestrel
