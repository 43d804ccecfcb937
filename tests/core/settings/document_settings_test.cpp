/*
 * Checks the default values of DocumentSettings and UserSite, and that each Reset brings the
 * fields back to those defaults, with DocumentSettings keeping its work directory.
 */
#include "core/settings/document_settings.h"

#include <gtest/gtest.h>

#include "core/settings/user_site.h"

namespace kestrel {
namespace {

TEST(DocumentSettingsTest, Defaults) {
    const DocumentSettings s;
    EXPECT_EQ(s.WorkDirectory, "");
    EXPECT_EQ(s.BBSId, "");
    EXPECT_EQ(s.BBSPassword, "");
    EXPECT_EQ(s.WebMailId, "");
    EXPECT_EQ(s.WebMailPassword, "");
    // Entry numbering starts at 1 with five-digit IDs, and the SMTP port is held as the text "25",
    // not as a number.
    EXPECT_EQ(s.NextEntryNumber, 1);
    EXPECT_EQ(s.EntryIdDigits, 5);
    EXPECT_EQ(s.EntryIdSymbol, "");
    EXPECT_EQ(s.MailButtonIndex, 0);
    EXPECT_TRUE(s.OpenWindowCreateNewRecord);
    EXPECT_FALSE(s.WideDispSiteName);
    EXPECT_FALSE(s.FoldInsertBox1);
    EXPECT_FALSE(s.FoldInsertBox2);
    EXPECT_FALSE(s.FoldInsertBox3);
    EXPECT_EQ(s.SmtpHost, "");
    EXPECT_EQ(s.SmtpUserId, "");
    EXPECT_EQ(s.SmtpMailAddress, "");
    EXPECT_EQ(s.SmtpPort, "25");
    EXPECT_TRUE(s.SignatureLines.empty());
}

TEST(DocumentSettingsTest, ResetKeepsOnlyTheWorkDirectory) {
    DocumentSettings s;
    s.WorkDirectory = "/home/user/links";
    s.BBSId = "id";
    s.BBSPassword = "pw";
    s.WebMailId = "mid";
    s.WebMailPassword = "mpw";
    s.NextEntryNumber = 77;
    s.EntryIdDigits = 7;
    s.EntryIdSymbol = "AB";
    s.MailButtonIndex = 4;
    s.OpenWindowCreateNewRecord = false;
    // The chained assignment sets all four display flags to true at once, so each one differs from
    // its default false.
    s.WideDispSiteName = s.FoldInsertBox1 = s.FoldInsertBox2 = s.FoldInsertBox3 = true;
    s.SmtpHost = "smtp.example.jp";
    s.SmtpUserId = "user";
    s.SmtpMailAddress = "me@example.jp";
    s.SmtpPort = "587";
    s.SignatureLines = {"--", "me"};

    // Reset must clear every field changed above except WorkDirectory; comparing against a fresh
    // object with only that field set checks all the fields at once through operator==.
    s.Reset();

    DocumentSettings expected;
    expected.WorkDirectory = "/home/user/links";
    EXPECT_EQ(s, expected);
}

TEST(UserSiteTest, DefaultsAndReset) {
    UserSite site;
    for (const std::string* url : {&site.SiteUrl, &site.WebMailUrl, &site.ContactFormUrl,
                                   &site.Banner1Url, &site.Banner2Url, &site.Banner3Url}) {
        EXPECT_EQ(*url, "http://");
    }
    for (const std::string* text :
         {&site.SiteName, &site.SubTitle, &site.UserName, &site.MailAddress, &site.SummaryL,
          &site.SummaryM, &site.SummaryS}) {
        EXPECT_EQ(*text, "");
    }
    site.SiteName = "x";
    site.SiteUrl = "";
    site.Reset();
    EXPECT_EQ(site, UserSite{});
}

}  // namespace
}  // namespace kestrel
