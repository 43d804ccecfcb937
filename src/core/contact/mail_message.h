#pragma once
// A plain-text mail in ISO-2022-JP: the header lines in their fixed order,
// the body converted line by line; and the "mailto:" link of the system's
// mail program.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

inline constexpr const char* kMailerName = "Kestrel";

struct MailMessage {
    std::string SenderAddress;  // From, Reply-To and the envelope sender
    std::string SenderName;     // Shift_JIS; may be empty
    std::string Recipient;      // To and the envelope recipient
    std::string Subject;        // Shift_JIS; may be empty (no Subject line)
    std::string Body;           // Shift_JIS, lines separated by CR LF (LF or CR also count)
};

// "Wed, 5 Mar 2008 14:03:22 +0900": RFC 5322 with the local numeric offset.
std::string MailDateText(std::time_t when);

// The bytes that follow DATA (before dot-stuffing), every line ending in
// CR LF: From, To, Subject (left out when empty), X-Mailer, Reply-To, Date,
// Mime-Version, Content-Type, an empty line and the body with its trailing
// blanks and line breaks removed.
std::string BuildMailMessage(const MailMessage& message, std::time_t when);

// The body lines of a text, split at CR LF, LF or CR.
std::vector<std::string_view> SplitBodyLines(std::string_view body);

// The percent encoding of UTF-8 text in a "mailto:" link: A-Z a-z 0-9 and
// "*@._-$!'()" stay, every other byte becomes %XX.
std::string MailtoEncode(std::string_view utf8);

// "mailto:NAME<ADDRESS>?subject=...&body=..." from Shift_JIS texts; the body
// gets a final CR LF. The link is ASCII: every text is written in UTF-8, as
// mail programs read a link, with its bytes above 0x7F percent-encoded. Name
// and address keep their other characters, but blanks, control bytes and
// '"' '#' '%' '&' ',' ';' '<' '>' '?' in them are percent-encoded too, so
// that neither can end its part of the link or add a header to the mail;
// a name holding a character with a meaning in an address list ("(),:;<>@[\]
// or '"') is put in double quotes, so that it cannot add a recipient. (The
// callers refuse an address with such bytes before they get here.)
std::string MailtoLink(std::string_view name, std::string_view address, std::string_view subject,
                       std::string_view body);

// The test mail that proves the account: sent from the sender address to itself.
MailMessage TestMailMessage(std::string_view senderAddress);

}  // namespace kestrel
