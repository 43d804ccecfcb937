/*
 * Tests the mail address check: CheckMailAddress names the fault it finds in an address, and
 * IsUsableMailAddress agrees with it. MailAddressFaultText gives each fault a sentence. Ordinary
 * addresses pass, whether they hold punctuation, non-ASCII bytes or no bytes at all. Any byte that
 * could end an SMTP command line, or add another address to it, is refused.
 */
#include "core/net/mail_address.h"

#include <gtest/gtest.h>

#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;

TEST(MailAddress, OrdinaryAddressesPass) {
    // The empty string is in the passing list, so an empty address is expected to pass both
    // checks.
    for (const std::string& address :
         {std::string("inu@example.jp"), std::string("a.b+tag@sub.example.co.jp"),
          std::string("o'brien@example.com"), std::string("x!#$%&*/=?^_`{|}~-@example.jp"),
          S("犬@例え.jp"), std::string()}) {
        EXPECT_EQ(CheckMailAddress(address), MailAddressFault::kNone) << address;
        EXPECT_TRUE(IsUsableMailAddress(address)) << address;
    }
}

TEST(MailAddress, BytesThatEndOrExtendAnAddressAreRefused) {
    struct Case {
        std::string address;
        MailAddressFault fault;
    };
    // In the first case the '>' comes before the CR LF, and the expected fault is kAngleBracket
    // rather than kControl. The NUL case builds its string with an explicit length of 13, so the
    // NUL and the byte after it are kept.
    const Case cases[] = {
        {"v@p.example>\r\nRCPT TO:<evil@x.example", MailAddressFault::kAngleBracket},  // first
        {"v@p.example\r\nRCPT TO:<evil@x.example", MailAddressFault::kControl},
        {"v@p.example\r\nDATA", MailAddressFault::kControl},
        {"v@p.example\nBcc: evil@x.example", MailAddressFault::kControl},
        {"v@p.example\rx", MailAddressFault::kControl},
        {std::string("v@p.example\0x", 13), MailAddressFault::kControl},
        {"v@p.example\t", MailAddressFault::kControl},
        {"v@p.example\x7f", MailAddressFault::kControl},
        {"v@p.example evil@x.example", MailAddressFault::kBlank},
        {" v@p.example", MailAddressFault::kBlank},
        {"v@p.example>", MailAddressFault::kAngleBracket},
        {"<v@p.example", MailAddressFault::kAngleBracket},
        {"v@p.example,evil@x.example", MailAddressFault::kSeparator},
        {"v@p.example;evil@x.example", MailAddressFault::kSeparator},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckMailAddress(c.address), c.fault) << c.address;
        EXPECT_FALSE(IsUsableMailAddress(c.address));
        // Every fault these cases produce must also have a non-empty text.
        EXPECT_FALSE(MailAddressFaultText(c.fault).empty());
    }
}

TEST(MailAddress, FaultTextsNameTheFault) {
    EXPECT_EQ(MailAddressFaultText(MailAddressFault::kControl),
              "holds a line break or another control character");
    EXPECT_EQ(MailAddressFaultText(MailAddressFault::kBlank), "holds a blank");
    EXPECT_EQ(MailAddressFaultText(MailAddressFault::kAngleBracket), "holds \"<\" or \">\"");
    EXPECT_EQ(MailAddressFaultText(MailAddressFault::kSeparator), "holds \",\" or \";\"");
}

}  // namespace
}  // namespace kestrel
