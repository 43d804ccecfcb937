#include "core/contact/mail_message.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/contact/iso2022jp.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;

const std::string kIn = "\x1b$B";
const std::string kOut = "\x1b(B";

TEST(Iso2022Jp, LineConversionTable) {
    struct Case {
        std::string sjis;
        std::string jis;
    };
    const Case cases[] = {
        {"plain ascii", "plain ascii"},
        {"", ""},
        {S("a漢b"), "a" + kIn + "\x34\x41" + kOut + "b"},
        {S("件名"), kIn + "\x37\x6F\x4C\x3E" + kOut},
        {"abc\x88", "abc" + kIn + "\x21\x29" + kOut},
        // Both halves of the arithmetic: trail bytes below and above 0x9F, lead bytes above 0xE0.
        {S("あ"), kIn + "\x24\x22" + kOut},
        {S("ア"), kIn + "\x25\x22" + kOut},
        {S("ゼ"), kIn + "\x25\x3C" + kOut},
        {S("熙"), kIn + "\x74\x26" + kOut},
        // Half-width katakana become full-width, voiced marks combined.
        {"\xb6\xde\xca\xdf\xb3\xde\xb1\xde",
         kIn + "\x25\x2C\x25\x51\x25\x74\x25\x22\x21\x2B" + kOut},
        {"\xa1\xb0\xdd", kIn + "\x21\x23\x21\x3C\x25\x73" + kOut},
        // Vendor characters: an equivalent where one exists, else the question mark.
        {"\x87\x90\xfa\x54\xee\xf9\xfa\x5b", kIn + "\x22\x62\x22\x4C\x22\x4C\x22\x68" + kOut},
        {"\x87\x40\xfa\x5c\xed\x40", kIn + "\x21\x29\x21\x29\x21\x29" + kOut},
    };
    for (const Case& c : cases) EXPECT_EQ(SjisLineToIso2022Jp(c.sjis), c.jis) << test::U(c.sjis);
}

TEST(Iso2022Jp, EncodedWord) {
    EXPECT_EQ(EncodedWord(""), "");
    // 件名 -> ESC $ B 7o L> ESC ( B
    EXPECT_EQ(EncodedWord(S("件名")), "=?ISO-2022-JP?B?GyRCN29MPhsoQg==?=");
    EXPECT_EQ(Base64Encode("ab"), "YWI=");
    EXPECT_EQ(Base64Encode("abc"), "YWJj");
    EXPECT_EQ(Base64Encode("a"), "YQ==");
}

class LocalZone {
public:
    explicit LocalZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~LocalZone() {
        if (m_old.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", m_old.c_str(), 1);
        ::tzset();
    }

private:
    std::string m_old;
};

// 5 March 2008, 05:03:22 UTC.
constexpr std::time_t kWhen = 1204693402;

TEST(MailMessage, DateIsRfc5322WithTheLocalOffset) {
    {
        LocalZone zone("JST-9");
        EXPECT_EQ(MailDateText(kWhen), "Wed, 5 Mar 2008 14:03:22 +0900");
    }
    {
        LocalZone zone("UTC0");
        EXPECT_EQ(MailDateText(kWhen), "Wed, 5 Mar 2008 05:03:22 +0000");
    }
    {
        LocalZone zone("NST+3:30");
        EXPECT_EQ(MailDateText(kWhen), "Wed, 5 Mar 2008 01:33:22 -0330");
    }
}

TEST(MailMessage, WireFormByteForByte) {
    LocalZone zone("JST-9");
    MailMessage m;
    m.SenderAddress = "me@example.jp";
    m.SenderName = S("鷹");
    m.Recipient = "you@example.jp";
    m.Subject = S("件名");
    m.Body = S("a漢b\r\n.\r\n\r\nlast  \r\n\r\n  \r\n");
    EXPECT_EQ(BuildMailMessage(m, kWhen),
              "From: =?ISO-2022-JP?B?GyRCQmsbKEI=?= <me@example.jp>\r\n"
              "To: you@example.jp\r\n"
              "Subject: =?ISO-2022-JP?B?GyRCN29MPhsoQg==?=\r\n"
              "X-Mailer: Kestrel\r\n"
              "Reply-To: me@example.jp\r\n"
              "Date: Wed, 5 Mar 2008 14:03:22 +0900\r\n"
              "Mime-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=\"ISO-2022-JP\"\r\n"
              "\r\n"
              "a\x1b$B4A\x1b(Bb\r\n.\r\n\r\nlast\r\n");
}

TEST(MailMessage, EmptySubjectNameAndBody) {
    LocalZone zone("JST-9");
    MailMessage m;
    m.SenderAddress = "me@example.jp";
    m.Recipient = "you@example.jp";
    const std::string wire = BuildMailMessage(m, kWhen);
    EXPECT_EQ(wire.substr(0, wire.find("\r\n")), "From: <me@example.jp>");
    EXPECT_EQ(wire.find("Subject"), std::string::npos);
    EXPECT_EQ(wire.substr(wire.size() - 6), "\r\n\r\n\r\n");  // empty line, empty body
}

TEST(MailMessage, LastLineEndingInKanjiKeepsItsEscape) {
    MailMessage m;
    m.Body = S("本文\r\n\r\n");
    const std::string wire = BuildMailMessage(m, kWhen);
    EXPECT_EQ(wire.substr(wire.size() - 12), "\x1b$BK\\J8\x1b(B\r\n");
}

TEST(Mailto, PercentEncodingOfTheLink) {
    EXPECT_EQ(MailtoEncode("a b"), "a%20b");
    EXPECT_EQ(MailtoEncode("*@._-$!'()"), "*@._-$!'()");
    EXPECT_EQ(MailtoEncode("&=?#+/~"), "%26%3D%3F%23%2B%2F%7E");
    // Every byte of a UTF-8 character is encoded.
    EXPECT_EQ(MailtoEncode("\xe8\xa1\xa8"), "%E8%A1%A8");
    EXPECT_EQ(MailtoLink(S("太郎"), "t@x.jp", "Hi there", "L1\r\nL2"),
              "mailto:%E5%A4%AA%E9%83%8E<t@x.jp>?subject=Hi%20there&body=L1%0D%0AL2%0D%0A");
}

// A mail program reads the link's texts as UTF-8: the Shift_JIS texts of the
// document are written so, and a Japanese subject comes back whole.
TEST(Mailto, JapaneseTextsAreWrittenInUtf8) {
    const std::string link = MailtoLink(S("犬山"), "inu@x.jp", S("件名：表示"), S("本文"));
    EXPECT_EQ(link,
              "mailto:%E7%8A%AC%E5%B1%B1<inu@x.jp>?subject=%E4%BB%B6%E5%90%8D%EF%BC%9A"
              "%E8%A1%A8%E7%A4%BA&body=%E6%9C%AC%E6%96%87%0D%0A");
    const std::size_t from = link.find("subject=") + 8;
    const std::string subject = link.substr(from, link.find('&') - from);
    std::string decoded;
    for (std::size_t i = 0; i < subject.size(); ++i) {
        if (subject[i] == '%') {
            decoded += static_cast<char>(std::stoi(subject.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += subject[i];
        }
    }
    EXPECT_EQ(decoded,
              "\xe4\xbb\xb6\xe5\x90\x8d\xef\xbc\x9a\xe8\xa1\xa8\xe7\xa4\xba");  // 件名：表示
    // Every byte of the link is printable ASCII.
    for (const char c : link) EXPECT_TRUE(c > 0x20 && c < 0x7F) << link;
}

// A name or an address cannot end its part of the link, add a header or add
// a recipient; Japanese text stays as it is.
TEST(Mailto, NameAndAddressStayInTheirPart) {
    const std::string end = "?subject=&body=%0D%0A";
    EXPECT_EQ(MailtoLink("Taro?bcc=evil@x.example&x=", "t@x.jp", "", ""),
              "mailto:%22Taro%3Fbcc=evil@x.example%26x=%22<t@x.jp>" + end);
    EXPECT_EQ(MailtoLink("Taro, evil@x.example", "t@x.jp", "", ""),
              "mailto:%22Taro%2C%20evil@x.example%22<t@x.jp>" + end);
    EXPECT_EQ(MailtoLink("a\"b\\c <d>", "t@x.jp", "", ""),
              "mailto:%22a\\%22b\\\\c%20%3Cd%3E%22<t@x.jp>" + end);
    EXPECT_EQ(MailtoLink("x#y%z\r\nBcc: e", "t@x.jp?cc=e@x.example#", "", ""),
              "mailto:%22x%23y%25z%0D%0ABcc:%20e%22<t@x.jp%3Fcc=e@x.example%23>" + end);
    // A name without specials stays unquoted.
    EXPECT_EQ(MailtoLink("T. Suzuki", "t@x.jp", "", ""), "mailto:T.%20Suzuki<t@x.jp>" + end);
    // The second bytes of "表", "ゾ", "ー" and "　" are those of "\\", "]", "["
    // and "@": no specials there.
    EXPECT_EQ(MailtoLink(S("表ゾー　"), "t@x.jp", "", ""),
              "mailto:%E8%A1%A8%E3%82%BE%E3%83%BC%E3%80%80<t@x.jp>" + end);
}

}  // namespace
}  // namespace kestrel
