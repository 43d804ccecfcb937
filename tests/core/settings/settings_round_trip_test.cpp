// A document written after every setting was changed reads back with the
// same settings, user site and insert boxes.
#include <gtest/gtest.h>

#include "core/document/vadodediz_document.h"
#include "core/document/insert_box_operations.h"
#include "core/support/document_holders.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::DocumentHolders;
using test::S;
using test::ScratchDir;

// Moves every user site field, every document setting and the insert boxes away from their
// defaults, so any field that is not written or not read back shows up as a difference.
void ChangeEverySetting(DocumentHolders& d) {
    UserSite& u = d.Site;
    u.SiteName = S("かもめ雑記帳");
    u.SubTitle = S("海辺の写真と日記");
    u.UserName = S("鴎");
    u.SiteUrl = "http://kamome.example.jp/";
    u.MailAddress = "kamome@example.jp";
    u.WebMailUrl = "";
    u.ContactFormUrl = "http://kamome.example.jp/bbs/";
    u.Banner1Url = "http://kamome.example.jp/b1.gif";
    u.Banner2Url = "http://kamome.example.jp/b2.gif";
    u.Banner3Url = "";
    // A CR LF line break inside the long summary has to survive the document format.
    u.SummaryL = S("長い説明\r\n二行目");
    u.SummaryM = S("中くらいの説明");
    u.SummaryS = S("短い説明");

    DocumentSettings& s = d.Settings;
    s.WorkDirectory = "/home/kamome/links";
    s.BBSId = "bbs-id";
    s.BBSPassword = "bbs-secret";
    s.WebMailId = "mail-id";
    s.WebMailPassword = "mail-secret";
    s.EntryIdDigits = 3;
    s.EntryIdSymbol = "AB-1";
    s.MailButtonIndex = kMailButtonBbs;
    s.OpenWindowCreateNewRecord = false;
    s.WideDispSiteName = true;
    s.FoldInsertBox1 = true;
    s.FoldInsertBox2 = false;
    s.FoldInsertBox3 = true;
    s.SmtpHost = "smtp.example.jp";
    s.SmtpUserId = "kamome";
    s.SmtpMailAddress = "kamome@example.jp";
    s.SmtpPort = "587";
    // An empty signature line between the others checks that blank lines keep their place.
    s.SignatureLines = {S("――――"), S("かもめ雑記帳"), "", "http://kamome.example.jp/"};

    // Four boxes are added, EditInsertBox renames row 1, and DeleteInsertBoxes over rows 2 to 2
    // removes one box, so the none row plus four boxes minus one leaves the four rows checked at
    // the end.
    for (const char* name : {"links", "banners", "friends", "old"})
        ASSERT_EQ(
            AddInsertBox(d.InsertBoxes, S(name), std::string("http://kamome.example.jp/") + name),
            InsertBoxAddResult::kAdded);
    ASSERT_TRUE(EditInsertBox(d.InsertBoxes, 1, S("相互リンク"), "http://kamome.example.jp/ml/"));
    ASSERT_EQ(DeleteInsertBoxes(d.InsertBoxes, 2, 2, &d.Store, nullptr), 1);
}

TEST(SettingsRoundTripTest, EverySettingReadsBack) {
    ScratchDir dir("settings_round_trip");
    // The same credential store serves both the write and the read, so values kept in it can be
    // found again.
    MemoryCredentialStore credentials;
    DocumentHolders written;
    ChangeEverySetting(written);
    ASSERT_EQ(WriteVadodedizDocument(dir / "kamome.vaz", written.Parts(), &credentials),
              DocumentResult::kOk);

    DocumentHolders read;
    ASSERT_EQ(ReadVadodedizDocument(dir / "kamome.vaz", read.Parts(), &credentials),
              DocumentResult::kOk);
    EXPECT_EQ(read.Site, written.Site);
    EXPECT_EQ(read.Settings, written.Settings);
    EXPECT_EQ(read.InsertBoxes, written.InsertBoxes);
    EXPECT_EQ(read.InsertBoxes.RowCount(), 4);
}

}  // namespace
}  // namespace kestrel
