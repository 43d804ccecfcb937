/*
 * Builds the report mail of a checked run. The subject holds the number of changed rows and the
 * document name. The body lists each row's site name, entry ID, change kind and site URL, plus its
 * before and after texts when present, with every line ended by CRLF. The fixed texts are
 * converted to Shift_JIS once, on the first call.
 */
#include "core/history/change_report.h"

#include "core/text/codec.h"

namespace kestrel {
namespace {

// A name on one line: control characters (a line break in a file name)
// would end the subject's header line.
std::string OneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Bytes below 0x20 and DEL become a blank, while bytes from 0x80 up stay, so Shift_JIS
        // double-byte characters pass unchanged.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    return out;
}

}  // namespace

MailMessage ChangeReportMessage(const RunChangeList& changes, std::string_view documentName,
                                std::string_view senderAddress, std::string_view recipient) {
    static const std::string kSender = Utf8ToSjis("ケストレル");
    static const std::string kSubjectHead = Utf8ToSjis("【ケストレル】相互リンクの変化 ");
    static const std::string kCount = Utf8ToSjis(" 件: ");
    static const std::string kIntro = Utf8ToSjis("相互リンク点検で変化のあった相手サイト: ");
    static const std::string kNone = Utf8ToSjis("変化はありませんでした。");
    static const std::string kBefore = Utf8ToSjis("  前: ");
    static const std::string kAfter = Utf8ToSjis("  後: ");

    const std::string name = OneLine(documentName);
    MailMessage m;
    m.SenderAddress = std::string(senderAddress);
    m.SenderName = kSender;
    m.Recipient = std::string(recipient);
    m.Subject = kSubjectHead + std::to_string(changes.rows.size()) + kCount + name;
    std::string body = kIntro + name + "\r\n\r\n";
    // With no rows the mail is still built: the body says nothing changed and the subject's count
    // reads 0.
    if (changes.rows.empty()) body += kNone + "\r\n";
    for (const RunChangeRow& r : changes.rows) {
        body += r.siteName + " (" + r.entryId + ") " + std::string(ChangeKindName(r.kind)) + "\r\n";
        body += "  " + r.siteUrl + "\r\n";
        if (!r.before.empty()) body += kBefore + r.before + "\r\n";
        if (!r.after.empty()) body += kAfter + r.after + "\r\n";
    }
    m.Body = std::move(body);
    return m;
}

}  // namespace kestrel
