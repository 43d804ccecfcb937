// kestrel-cli dump on documents written by the core.
#include <gtest/gtest.h>

#include "core/document/vadodediz_document.h"
#include "core/support/document_holders.h"
#include "core/support/sjis_literal.h"
#include "e2e/cli_runner.h"

namespace kestrel {
namespace {

using test::DocumentHolders;
using test::S;
using test::WriteBytes;

// Builds a document that touches every part the dump prints: settings, signature lines, insert-box
// rows, the site and two records, the second left mostly at defaults.
void FillDocument(DocumentHolders& d) {
    d.Settings.BBSId = "bbs-user";
    // The document is written with a credential store, and the dump is expected to show this
    // password only as "(not set)" and never show its text.
    d.Settings.BBSPassword = "very-secret-1";
    d.Settings.SmtpHost = "smtp.example.jp";
    d.Settings.SignatureLines = {S("猫の森"), "http://neko.example.jp/"};
    // Row 0 is the none entry and row 1 is リンク集; with SetIdEntry(3, 1) the dump is expected to
    // print "Row 1: ID 3, リンク集", and InsertBox1 = 3 to print as "3 (リンク集)".
    d.InsertBoxes.SetRows(
        {{InsertBoxList::kNoneName, ""}, {S("リンク集"), "http://neko.example.jp/l/"}});
    d.InsertBoxes.SetIdEntry(3, 1);
    d.Site.SiteName = S("猫の森");
    d.Site.SiteUrl = "http://neko.example.jp/";

    VadodedizDataSet first;
    first.EntryId = "08AB00001";
    first.SiteName = S("犬の丘");
    first.LinkState = kLinkStateListed;
    first.LinkKind = kLinkKindIfBanner;
    first.InsertBox1 = 3;
    d.Add(first);
    VadodedizDataSet second;
    second.EntryId = "08AB00002";
    second.SiteName = S("鳥の空");
    // The CRLF inside the note is expected back as a newline and a four-space indent before the
    // second line.
    second.Note = S("一行目\r\n二行目");
    // LinkState is left unset here; record 1 dumps as 2, so the expected "-1 (なし)" is this
    // record's.
    d.Add(second);
}

TEST(CliDumpTest, PrintsSettingsThenEveryRecordAsUtf8) {
    ScratchDir dir("cli_dump");
    DocumentHolders d;
    FillDocument(d);
    MemoryCredentialStore credentials;
    // ASSERT stops the test if the write fails, since every later check reads this file.
    ASSERT_EQ(WriteVadodedizDocument(dir / "links.vaz", d.Parts(), &credentials),
              DocumentResult::kOk);

    const RunResult r = RunCli({"dump", (dir / "links.vaz").string()}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string& out = r.out;
    // Each fragment is searched for anywhere in the output, so this loop checks only that it is
    // there; order is checked below.
    for (const char* expected :
         {"Records: 2", "BBSId: bbs-user", "BBSPassword: (not set)", "SmtpHost: smtp.example.jp",
          "Signature: 猫の森\n    http://neko.example.jp/\n", "Row 1: ID 3, リンク集",
          "SiteName: 猫の森", "[Record 1]", "SiteName: 犬の丘", "LinkState: 2 (掲載)",
          "LinkKind: 5 (IF-バナー)", "InsertBox1: 3 (リンク集)", "[Record 2]", "SiteName: 鳥の空",
          "Note: 一行目\n    二行目\n", "LinkState: -1 (なし)"}) {
        EXPECT_NE(out.find(expected), std::string::npos) << "missing: " << expected << "\n" << out;
    }
    // A missing "[Settings]" gives npos, the largest size_t, and fails this comparison; a missing
    // "[Record 1]" is caught by the loop above.
    EXPECT_LT(out.find("[Settings]"), out.find("[Record 1]"));
    EXPECT_LT(out.find("[Record 1]"), out.find("[Record 2]"));
    EXPECT_EQ(out.find("very-secret"), std::string::npos);
}

TEST(CliDumpTest, PasswordHeldInTheFileIsShownOnlyAsSet) {
    ScratchDir dir("cli_dump_password");
    DocumentHolders d;
    std::string bytes = EncodeVadodedizDocument(d.Parts());
    // "\x0d" is 13, the length of "very-secret-2"; that length byte and the text take the place of
    // the single byte at this offset.
    bytes.replace(34, 1, std::string("\x0d") + "very-secret-2");  // item 3, the BBS password
    WriteBytes(dir / "old.vaz", bytes);

    const RunResult r = RunCli({"dump", (dir / "old.vaz").string()}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("BBSPassword: (set)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("very-secret"), std::string::npos);
}

TEST(CliDumpTest, BadUsageAndUnreadableDocumentsExitWithTwo) {
    ScratchDir dir("cli_dump_bad");
    WriteBytes(dir / "garbage.vaz", "not a list document at all");
    DocumentHolders d;
    std::string truncated = EncodeVadodedizDocument(d.Parts());
    // Cutting off the last 10 bytes leaves a file that starts right but ends early.
    truncated.resize(truncated.size() - 10);
    WriteBytes(dir / "short.vaz", truncated);

    // The cases are no path, two paths, a missing file, bytes that are no document, a cut file and
    // an unknown command; each must exit 2 with nothing on stdout and a message on stderr.
    const std::vector<std::string> cases[] = {
        {"dump"},
        {"dump", "a.vaz", "b.vaz"},
        {"dump", (dir / "missing.vaz").string()},
        {"dump", (dir / "garbage.vaz").string()},
        {"dump", (dir / "short.vaz").string()},
        {"no-such-command"},
    };
    for (const std::vector<std::string>& args : cases) {
        const RunResult r = RunCli(args, dir);
        EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "") << testing::PrintToString(args);
        EXPECT_NE(r.err, "") << testing::PrintToString(args);
    }
}

}  // namespace
}  // namespace kestrel
