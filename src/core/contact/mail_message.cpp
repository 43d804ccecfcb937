/*
 * Builds two forms of outgoing mail from Shift_JIS text. BuildMailMessage writes the header lines
 * in a fixed order, encoding the sender name and subject as ISO-2022-JP encoded words. It then
 * converts the body line by line through SplitBodyLines and SjisLineToIso2022Jp and trims the
 * trailing blanks. MailtoLink instead converts each text to UTF-8 and percent-encodes it, quoting
 * the name through DisplayName and encoding name and address by a narrower rule than subject and
 * body. MailDateText supplies the Date header, and TestMailMessage builds a fixed message
 * addressed back to its sender.
 */
#include "core/contact/mail_message.h"

#include <cstdio>
#include <cstdlib>

#include "core/contact/iso2022jp.h"
#include "core/text/codec.h"
#include "core/text/sjis.h"

namespace kestrel {
namespace {

constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void HeaderLine(std::string& out, std::string_view name, std::string_view value) {
    out += name;
    out += ": ";
    out += value;
    out += "\r\n";
}

bool IsTrailingBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// "%" and the byte in two upper-case hexadecimal digits.
void AppendPercent(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    // Example: byte 0xE3 gives "%E3".
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// A name or an address (UTF-8) in the part of the link before "?": the bytes
// of Japanese text, and those that would end that part, start a header ("?",
// "&"), cut the link ("#", blanks, line breaks) or start an escape ("%") are
// percent-encoded; the rest stays as it is.
void AppendMailtoRecipientText(std::string& out, std::string_view utf8) {
    // Besides these characters, bytes up to 0x20 (control bytes and the blank) and from 0x7F (DEL
    // and every byte of multi-byte UTF-8) are encoded.
    static constexpr std::string_view kEncoded = "\"#%&,;<>?";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || kEncoded.find(c) != std::string_view::npos) {
            AppendPercent(out, byte);
        } else {
            out += c;
        }
    }
}

// The name as the display name of the recipient: in double quotes (a '"' or
// '\' inside escaped with '\') when it holds a character that means
// something in an address list, so that the mail program reads one name,
// not more addresses.
std::string DisplayName(std::string_view name) {
    static constexpr std::string_view kSpecials = "\"(),:;<>@[\\]";
    bool special = false;
    std::string quoted = "\"";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A lead byte and its trail byte are copied as one character without inspection, so a
        // trail byte equal to '\' or another special is neither escaped nor counted as special.
        if (IsSjisLeadByte(c) && i + 1 < name.size()) {
            quoted += c;
            quoted += name[++i];
            continue;
        }
        if (kSpecials.find(c) != std::string_view::npos) special = true;
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    // With no special character the name is returned exactly as given, without quotes.
    if (!special) return std::string(name);
    return quoted + "\"";
}

}  // namespace

std::string MailDateText(std::time_t when) {
    std::tm local{};
    // localtime_r (POSIX) fills the local time; tm_gmtoff, the offset east of UTC in seconds, is a
    // glibc and BSD extension.
    localtime_r(&when, &local);
    const long offsetMinutes = local.tm_gmtoff / 60;
    // Example: an offset of 32400 seconds is 540 minutes, printed "+0900"; -12600 seconds is -210
    // minutes, printed "-0330", because the sign is taken before the absolute value is split into
    // hours and minutes.
    const long absolute = std::labs(offsetMinutes);
    char buffer[64];
    // The % 7 and % 12 keep the indices inside the name arrays.
    std::snprintf(buffer, sizeof buffer, "%s, %d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                  kWeekdays[local.tm_wday % 7], local.tm_mday, kMonths[local.tm_mon % 12],
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  offsetMinutes < 0 ? '-' : '+', absolute / 60, absolute % 60);
    return buffer;
}

std::vector<std::string_view> SplitBodyLines(std::string_view body) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        // Each CR or LF ends a line and CR LF counts as one break, so "a\r\nb" gives "a" and "b",
        // while "a\n\r" gives "a" and an empty line.
        if (body[i] != '\r' && body[i] != '\n') continue;
        lines.push_back(body.substr(start, i - start));
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A text ending in a break yields no empty last line, and an empty text yields no lines.
    if (start < body.size()) lines.push_back(body.substr(start));
    return lines;
}

std::string BuildMailMessage(const MailMessage& message, std::time_t when) {
    std::string out;
    out.reserve(512 + message.Body.size() * 2);
    // The bare address goes in angle brackets; a sender name, when there is one, goes before it as
    // an encoded word.
    const std::string address = "<" + message.SenderAddress + ">";
    HeaderLine(
        out, "From",
        message.SenderName.empty() ? address : EncodedWord(message.SenderName) + " " + address);
    // The recipient is written as it stands, with no encoding.
    HeaderLine(out, "To", message.Recipient);
    if (!message.Subject.empty()) HeaderLine(out, "Subject", EncodedWord(message.Subject));
    HeaderLine(out, "X-Mailer", kMailerName);
    HeaderLine(out, "Reply-To", message.SenderAddress);
    HeaderLine(out, "Date", MailDateText(when));
    HeaderLine(out, "Mime-Version", "1.0");
    HeaderLine(out, "Content-Type", "text/plain; charset=\"ISO-2022-JP\"");
    out += "\r\n";

    // The body's start is recorded so that the trimming below cannot reach into the header.
    const std::size_t bodyStart = out.size();
    bool first = true;
    for (const std::string_view line : SplitBodyLines(message.Body)) {
        // Lines are joined with CR LF whatever break they had in the input.
        if (!first) out += "\r\n";
        first = false;
        out += SjisLineToIso2022Jp(line);
    }
    // Every line ends in ASCII mode, so the escape sequences are never blanks.
    std::size_t end = out.size();
    while (end > bodyStart && IsTrailingBlank(out[end - 1])) --end;
    // After trimming, one CR LF ends the message, so an empty or all-blank body leaves just the
    // separating empty line and that CR LF.
    out.resize(end);
    out += "\r\n";
    return out;
}

std::string MailtoEncode(std::string_view utf8) {
    // A blank becomes "%20", not "+", and characters such as '/', ':' and '~' are encoded as well.
    static constexpr std::string_view kKept = "*@._-$!'()";
    std::string out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        const bool alnum =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (alnum || kKept.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            AppendPercent(out, c);
        }
    }
    return out;
}

std::string MailtoLink(std::string_view name, std::string_view address, std::string_view subject,
                       std::string_view body) {
    std::string bodyText(body);
    // The final CR LF is added before encoding, so the encoded body ends in "%0D%0A".
    bodyText += "\r\n";
    std::string link = "mailto:";
    // The name passes through DisplayName while still Shift_JIS, and any quotes it adds are then
    // percent-encoded as %22 like every other '"'.
    AppendMailtoRecipientText(link, SjisToUtf8(DisplayName(name)));
    link += "<";
    AppendMailtoRecipientText(link, SjisToUtf8(address));
    link += ">?subject=";
    link += MailtoEncode(SjisToUtf8(subject));
    link += "&body=";
    link += MailtoEncode(SjisToUtf8(bodyText));
    return link;
}

MailMessage TestMailMessage(std::string_view senderAddress) {
    MailMessage message;
    message.SenderAddress = senderAddress;
    // Sender and recipient are the same address, so the mail goes back to the account that sends
    // it.
    message.Recipient = senderAddress;
    // "ケストレル"
    message.SenderName = "\x83\x50\x83\x58\x83\x67\x83\x8c\x83\x8b";
    // "【ケストレル】メールのテスト送信"
    message.Subject =
        "\x81\x79\x83\x50\x83\x58\x83\x67\x83\x8c\x83\x8b\x81\x7a\x83\x81\x81\x5b\x83\x8b\x82\xcc"
        "\x83\x65\x83\x58\x83\x67\x91\x97\x90\x4d";
    // "これはケストレルのメール送信テストです。" / "身に覚えのない方は、削除して
    // いただきますようお願い致します。" / "" / "無事に受信できたらメールの設定は完了です。"
    message.Body =
        "\x82\xb1\x82\xea\x82\xcd\x83\x50\x83\x58\x83\x67\x83\x8c\x83\x8b\x82\xcc\x83\x81\x81\x5b"
        "\x83\x8b\x91\x97\x90\x4d\x83\x65\x83\x58\x83\x67\x82\xc5\x82\xb7\x81\x42\r\n"
        "\x90\x67\x82\xc9\x8a\x6f\x82\xa6\x82\xcc\x82\xc8\x82\xa2\x95\xfb\x82\xcd\x81\x41\x8d\xed"
        "\x8f\x9c\x82\xb5\x82\xc4\x82\xa2\x82\xbd\x82\xbe\x82\xab\x82\xdc\x82\xb7\x82\xe6\x82\xa4"
        "\x82\xa8\x8a\xe8\x82\xa2\x92\x76\x82\xb5\x82\xdc\x82\xb7\x81\x42\r\n"
        "\r\n"
        "\x96\xb3\x8e\x96\x82\xc9\x8e\xf3\x90\x4d\x82\xc5\x82\xab\x82\xbd\x82\xe7\x83\x81\x81\x5b"
        "\x83\x8b\x82\xcc\x90\xdd\x92\xe8\x82\xcd\x8a\xae\x97\xb9\x82\xc5\x82\xb7\x81\x42";
    return message;
}

}  // namespace kestrel
