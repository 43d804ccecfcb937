/*
 * Checks the byte layout of the list document and its encode and decode functions. An empty
 * document is compared against fixed offsets, a fully filled one must decode to equal parts and
 * re-encode to the same bytes, and single fields are read back at their offsets. Input that is cut
 * at any length, holds counts its bytes cannot carry, or has a wrong signature or version must be
 * refused. A document built by hand in the older layout must still read. The size constants below
 * give the offsets every byte-level check uses, so a change to the layout must change them first.
 */
#include "core/document/vadodediz_document.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/document/document_bytes.h"
#include "core/support/document_holders.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::DocumentHolders;
using test::ReadBytes;
using test::S;
using test::ScratchDir;
using test::WriteBytes;

// Sizes of the empty document: header, settings, insert boxes ("なし" alone),
// user site with its defaults, record count, trailer.
constexpr std::size_t kHeaderSize = 32;
// Three keyword texts, 75 bytes in the default document.
constexpr std::size_t kKeywordListsSize = 21 + 23 + 31;
// Adds up to 134 bytes; the settings begin right after the 32-byte header, so the insert-box list
// begins at offset 166.
constexpr std::size_t kSettingsSize =
    5 + 4 + 4 + 1 + 7 + 1 + 5 + 4 + 2 + 4 + kKeywordListsSize + 5 + 4 + 1 + 1 + 2 + 1 + 2 + 6;
// 2 bytes of row count, 1000 two-byte table entries and the single default row: 2032 bytes in all.
constexpr std::size_t kInsertBoxesSize = 2 + 2000 + (1 + 4 + 1 + 8) + 16;
// 63 bytes for the user site's texts with their defaults.
constexpr std::size_t kUserSiteSize = 6 * 8 + 7 * 1 + 8;
constexpr std::size_t kTrailerSize = 61;
// 32 + 134 + 2032 + 63 + 4 for the record count + 61 = 2326 bytes, so the record count sits at
// 2261 and the first record at 2265.
constexpr std::size_t kEmptySize =
    kHeaderSize + kSettingsSize + kInsertBoxesSize + kUserSiteSize + 4 + kTrailerSize;
// Where the records begin in a document with default settings.
constexpr std::size_t kFirstRecordOffset = kEmptySize - kTrailerSize;

// Reads a 32-bit number stored low byte first: the loop starts at the highest byte and shifts each
// lower one in, so the bytes 01 00 00 00 give 1.
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// The inverse of U32At: byte at + i takes bits 8i to 8i + 7 of v.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Every text is filled and the numbers vary with i: over i = 0 to 8, LinkKind runs from -1 to 7
// and LinkState from -1 to 4. The insert-box fields use IDs 1, 2 and 999, which FillEverything
// puts in the table.
VadodedizDataSet FullRecord(int i) {
    VadodedizDataSet r;
    const std::string n = std::to_string(i);
    r.EntryId = "08AB0000" + n;
    r.EntryDate = "2008/01/0" + n;
    r.SiteName = S("猫の森 その") + n;
    r.CatchCopy = S("ねこ写真のサイト");
    r.MasterName = S("山田花子");
    r.SiteUrl = "http://neko" + n + ".example.jp/";
    r.LinkUrl = "http://neko" + n + ".example.jp/link.html";
    r.MailAddress = "hanako" + n + "@example.jp";
    r.ContactForm = "http://neko" + n + ".example.jp/bbs/";
    r.BannerUrl = "http://neko" + n + ".example.jp/banner.gif";
    r.Summary = S("毎日の猫の写真を載せています。");
    r.CompleteDate = "2008/02/1" + n;
    r.Note = S("表示確認済み");
    r.HailDate = "2008/01/2" + n;
    r.LinkKind = i % 9 - 1;
    r.LinkState = i % 6 - 1;
    r.TopSub = i % 4 - 1;
    r.CheckEnable = i % 2;
    r.ThankMail = static_cast<std::uint8_t>((i + 1) % 2);
    r.WhichHail = i % 3;
    r.InsertBox1 = 1;
    r.InsertBox2 = i % 2 == 0 ? 2 : 0;
    r.InsertBox3 = 999;
    r.InsertBox4 = 0;
    return r;
}

// A document with every setting away from its default.
void FillEverything(DocumentHolders& d) {
    DocumentSettings& s = d.Settings;
    s.WorkDirectory = "/home/hanako/links";
    s.BBSId = "bbs-id";
    s.WebMailId = "mail-id";
    s.NextEntryNumber = 1234;
    s.EntryIdDigits = 7;
    s.EntryIdSymbol = "AB-1";
    s.MailButtonIndex = 3;
    s.OpenWindowCreateNewRecord = false;
    s.WideDispSiteName = true;
    s.FoldInsertBox1 = true;
    s.FoldInsertBox2 = false;
    s.FoldInsertBox3 = true;
    s.SmtpHost = "smtp.example.jp";
    s.SmtpUserId = "hanako";
    s.SmtpMailAddress = "hanako@example.jp";
    s.SmtpPort = "587";
    s.SignatureLines = {S("――――"), S("猫の森 山田花子"), "", "http://neko.example.jp/"};

    // Row 0 is the none row every list starts with; three more rows follow.
    d.InsertBoxes.SetRows({{InsertBoxList::kNoneName, ""},
                           {S("トップページ"), "http://neko.example.jp/"},
                           {S("リンク集"), "http://neko.example.jp/link.html"},
                           {S("動物系"), "http://neko.example.jp/animal.html"}});
    // IDs 1, 2 and 999 point at rows, matching the IDs FullRecord stores, so the records'
    // references can come back through the table.
    d.InsertBoxes.SetIdEntry(1, 2);
    d.InsertBoxes.SetIdEntry(2, 3);
    d.InsertBoxes.SetIdEntry(999, 1);

    UserSite& u = d.Site;
    u.SiteName = S("猫の森");
    u.SubTitle = S("ねこ写真館");
    u.UserName = S("山田花子");
    u.SiteUrl = "http://neko.example.jp/";
    u.MailAddress = "hanako@example.jp";
    u.WebMailUrl = "http://mail.example.jp/";
    u.ContactFormUrl = "http://neko.example.jp/bbs/";
    u.Banner1Url = "http://neko.example.jp/b1.gif";
    u.Banner2Url = "http://neko.example.jp/b2.gif";
    u.Banner3Url = "http://neko.example.jp/b3.gif";
    u.SummaryL = S("猫の写真を毎日載せています。\r\n長い説明です。");
    u.SummaryM = S("猫の写真を毎日載せています。");
    u.SummaryS = S("猫の写真");

    for (int i = 0; i < 9; ++i) d.Add(FullRecord(i));
}

// Compares settings, insert boxes, user site and records one at a time, so a failure names the
// part that differs.
void ExpectSameDocument(DocumentHolders& got, DocumentHolders& want) {
    EXPECT_EQ(got.Settings, want.Settings);
    EXPECT_EQ(got.InsertBoxes, want.InsertBoxes);
    EXPECT_EQ(got.Site, want.Site);
    EXPECT_EQ(got.Records(), want.Records());
}

TEST(VadodedizDocumentTest, EmptyDocumentLayout) {
    DocumentHolders d;
    const std::string bytes = EncodeVadodedizDocument(d.Parts());
    ASSERT_EQ(bytes.size(), kEmptySize);

    // A 16-byte signature padded with spaces, then "dede", then the version.
    EXPECT_EQ(bytes.substr(0, 16), "Thistlewood     ");
    EXPECT_EQ(bytes.substr(16, 4), "dede");
    EXPECT_EQ(bytes.substr(20, 4), std::string("\x01\x00\x46\x00", 4));
    EXPECT_EQ(bytes.substr(24, 8), std::string(8, '\0'));
    // The last issued number 0, digits 5, an empty symbol of seven spaces.
    EXPECT_EQ(U32At(bytes, 32 + 5 + 4), 0U);
    EXPECT_EQ(bytes[32 + 5 + 8], 5);
    EXPECT_EQ(bytes.substr(32 + 5 + 9, 7), "       ");
    // The insert-box list: N = 1, 1000 zero entries, then "なし".
    const std::size_t boxes = kHeaderSize + kSettingsSize;
    EXPECT_EQ(bytes.substr(boxes, 2), std::string("\x01\x00", 2));
    EXPECT_EQ(bytes.substr(boxes + 2, 2000), std::string(2000, '\0'));
    EXPECT_EQ(bytes.substr(boxes + 2002, 6), "\x04" + S("なし") + '\0');
    // The user site starts with the empty site name, the empty user name and "http://".
    const std::size_t site = boxes + kInsertBoxesSize;
    EXPECT_EQ(bytes.substr(site, 10), std::string("\0\0\x07http://", 10));
    // The empty document's record count, zero, sits right before the trailer.
    EXPECT_EQ(U32At(bytes, kFirstRecordOffset - 4), 0U);
    const std::string trailer(
        "\0"
        "\0\0\0\0"
        "\0"
        "\x01\0\0\0"
        "\0\0"
        "\0\0\0\0\0\0\0\0"
        "\0\0"
        "\0\0\0\0"
        "\0"
        "\0\0"
        "\x01\x01"
        "\0\0\0\0"
        "\x01\0\0\0"
        "\0\0\0\0"
        "\0\0\0\0"
        "\0"
        "\0\0\0\0"
        "\x01\0\0\0"
        "\0\0\0"
        "\0\0",
        61);
    // With no records, every byte from the first record's place on belongs to the fixed trailer.
    EXPECT_EQ(bytes.substr(kFirstRecordOffset), trailer);

    // The decode target already holds a record and a port other than the default; decoding must
    // replace them, not add to them.
    DocumentHolders back;
    back.Settings.SmtpPort = "1";
    back.Add(FullRecord(1));
    ASSERT_EQ(DecodeVadodedizDocument(bytes, back.Parts()), DocumentResult::kOk);
    ExpectSameDocument(back, d);
    EXPECT_EQ(back.Store.RecordCount(), 0);
}

TEST(VadodedizDocumentTest, EveryFieldAndSettingSurvivesARoundTrip) {
    DocumentHolders d;
    FillEverything(d);
    const std::string bytes = EncodeVadodedizDocument(d.Parts());
    DocumentHolders back;
    ASSERT_EQ(DecodeVadodedizDocument(bytes, back.Parts()), DocumentResult::kOk);
    ExpectSameDocument(back, d);
    // Writing what was read gives the same bytes.
    EXPECT_EQ(EncodeVadodedizDocument(back.Parts()), bytes);
}

TEST(VadodedizDocumentTest, NumbersAndSignedBytes) {
    DocumentHolders d;
    VadodedizDataSet r;
    r.LinkKind = -1;
    r.LinkState = 4;
    r.TopSub = 2;
    r.CheckEnable = 1;
    r.ThankMail = 1;
    r.WhichHail = 2;
    r.InsertBox1 = 999;
    r.InsertBox4 = 65535;
    d.Add(r);
    const std::string bytes = EncodeVadodedizDocument(d.Parts());
    const std::size_t at = kFirstRecordOffset;
    // The record's first four bytes are fixed; LinkKind follows at offset 4 as one signed byte,
    // with -1 stored as 0xFF.
    EXPECT_EQ(bytes.substr(at, 4), std::string("\xFF\xFF\0\0", 4));
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 4]), 0xFF);  // LinkKind -1
    // Offsets 40 to 47 hold the four insert-box numbers as 16-bit values, low byte first: 999 =
    // 0x03E7 gives E7 03, the two zeros give four zero bytes, and 65535 gives FF FF.
    EXPECT_EQ(bytes.substr(at + 40, 8), std::string("\xE7\x03\0\0\0\0\xFF\xFF", 8));

    DocumentHolders back;
    ASSERT_EQ(DecodeVadodedizDocument(bytes, back.Parts()), DocumentResult::kOk);
    ASSERT_EQ(back.Records().size(), 1U);
    // The whole record, signed and 16-bit values included, decodes back equal.
    EXPECT_EQ(back.Records()[0], r);
}

TEST(VadodedizDocumentTest, EntryNumberIsStoredAsTheLastIssuedNumber) {
    // For example, next 12 stores 11, and next 0 stores 0 - 1, which wraps to 0xFFFFFFFF and still
    // reads back as 0; the largest int32 stores 0x7FFFFFFE.
    for (const std::int32_t next : {1, 2, 12, 0, 2147483647}) {
        DocumentHolders d;
        d.Settings.NextEntryNumber = next;
        const std::string bytes = EncodeVadodedizDocument(d.Parts());
        EXPECT_EQ(U32At(bytes, 32 + 5 + 4), static_cast<std::uint32_t>(next) - 1U);
        DocumentHolders back;
        ASSERT_EQ(DecodeVadodedizDocument(bytes, back.Parts()), DocumentResult::kOk);
        EXPECT_EQ(back.Settings.NextEntryNumber, next);
    }
}

TEST(VadodedizDocumentTest, DatesAreFixedTenByteFields) {
    DocumentHolders d;
    VadodedizDataSet r;
    r.EntryDate = "2008/01/015";  // 11 bytes: cut
    r.CompleteDate = "08/01/01";  // 8 bytes: padded
    r.HailDate = "";
    d.Add(r);
    const std::string bytes = EncodeVadodedizDocument(d.Parts());
    const std::size_t at = kFirstRecordOffset;
    // EntryDate sits at offset 5, the complete date at 17 and the hail date at 30, each ten bytes
    // padded with spaces, so an empty date is ten spaces.
    EXPECT_EQ(bytes.substr(at + 5, 10), "2008/01/01");
    EXPECT_EQ(bytes.substr(at + 17, 10), "08/01/01  ");
    EXPECT_EQ(bytes.substr(at + 30, 10), std::string(10, ' '));

    DocumentHolders back;
    ASSERT_EQ(DecodeVadodedizDocument(bytes, back.Parts()), DocumentResult::kOk);
    const VadodedizDataSet got = back.Records().at(0);
    EXPECT_EQ(got.EntryDate, "2008/01/01");
    // Trailing spaces are dropped on reading, so the padded date comes back as eight bytes and the
    // blank one as empty.
    EXPECT_EQ(got.CompleteDate, "08/01/01");
    EXPECT_EQ(got.HailDate, "");
}

TEST(VadodedizDocumentTest, PortIsStoredAsANumber) {
    struct Case {
        const char* text;
        const char* back;
    };
    // The port is kept as a 16-bit number: "0025" comes back as 25, while empty text, text that is
    // not a number and values above 65535 all come back as the default 25.
    for (const Case c : {Case{"25", "25"}, Case{"587", "587"}, Case{"0", "0"}, Case{"0025", "25"},
                         Case{"65535", "65535"}, Case{"65536", "25"}, Case{"", "25"},
                         Case{"99999999999", "25"}, Case{"2a", "25"}}) {
        DocumentHolders d;
        d.Settings.SmtpPort = c.text;
        DocumentHolders back;
        ASSERT_EQ(DecodeVadodedizDocument(EncodeVadodedizDocument(d.Parts()), back.Parts()),
                  DocumentResult::kOk);
        EXPECT_EQ(back.Settings.SmtpPort, c.back) << "port text " << c.text;
    }
}

TEST(VadodedizDocumentTest, OverlongTextsAreCutAtACharacterBoundary) {
    DocumentHolders d;
    std::string wide;
    for (int i = 0; i < 200; ++i) wide += S("あ");  // 400 bytes
    d.Settings.WorkDirectory = "x" + wide;          // 401 bytes: cut to 255 (x + 127 chars)
    d.Site.SiteName = wide;                         // cut to 254
    d.InsertBoxes.SetRows({{InsertBoxList::kNoneName, ""}, {wide, wide}});
    std::string longSignature;
    for (int i = 0; i < 40000; ++i) longSignature += S("猫");
    d.Settings.SignatureLines = {longSignature};
    DocumentHolders back;
    ASSERT_EQ(DecodeVadodedizDocument(EncodeVadodedizDocument(d.Parts()), back.Parts()),
              DocumentResult::kOk);
    // Each wide character takes two bytes, so stopping at 255 would split one; the cut stops at
    // 254 bytes, 127 characters, and the leading x lets the work directory fill all 255.
    EXPECT_EQ(back.Settings.WorkDirectory, "x" + wide.substr(0, 254));
    EXPECT_EQ(back.Site.SiteName, wide.substr(0, 254));
    EXPECT_EQ(back.InsertBoxes.Row(1).Name, wide.substr(0, 254));
    ASSERT_EQ(back.Settings.SignatureLines.size(), 1U);
    // The long text is cut the same way: 80000 bytes become 65534, an even count that ends on a
    // whole character.
    EXPECT_EQ(back.Settings.SignatureLines[0], longSignature.substr(0, 65534));
}

TEST(VadodedizDocumentTest, ExtensionIsReplacedByVaz) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case c :
         {Case{"list.vaz", "list.vaz"}, Case{"list.txt", "list.vaz"}, Case{"list", "list.vaz"},
          Case{"/a/b.c/my.list.csv", "/a/b.c/my.list.vaz"}, Case{"dir.d/list", "dir.d/list.vaz"}}) {
        // Only the extension of the last path part changes, so the dots in the folder names b.c
        // and dir.d are left alone, and a name without an extension gets .vaz.
        EXPECT_EQ(VadodedizDocumentPath(c.in), std::filesystem::path(c.out)) << c.in;
    }

    ScratchDir dir("doc_ext");
    DocumentHolders d;
    FillEverything(d);
    // Writing to a .txt name creates only the .vaz file, and reading a .dat name reads that same
    // file.
    ASSERT_EQ(WriteVadodedizDocument(dir / "links.txt", d.Parts(), nullptr), DocumentResult::kOk);
    EXPECT_TRUE(std::filesystem::exists(dir / "links.vaz"));
    EXPECT_FALSE(std::filesystem::exists(dir / "links.txt"));
    DocumentHolders back;
    ASSERT_EQ(ReadVadodedizDocument(dir / "links.dat", back.Parts(), nullptr), DocumentResult::kOk);
    ExpectSameDocument(back, d);
}

TEST(VadodedizDocumentTest, WrongVersionOrSignatureIsRefused) {
    DocumentHolders d;
    const std::string good = EncodeVadodedizDocument(d.Parts());
    struct Case {
        std::size_t at;
        std::string bytes;
        DocumentResult result;
    };
    // Each case overwrites bytes of a good empty document at one offset: 20 is the version, 0 to
    // 15 the signature and 16 the "dede" mark.
    const Case cases[] = {
        {20, std::string("\x01\x00\x50\x00", 4), DocumentResult::kBadVersion},  // 1.80
        {20, std::string("\x02\x00\x46\x00", 4), DocumentResult::kBadVersion},  // 2.70
        {20, std::string("\x01\x00\x47\x00", 4), DocumentResult::kBadVersion},  // 1.71
        {20, std::string("\x01\x00\x07\x00", 4), DocumentResult::kOk},          // 1.7 reads as 1.70
        {0, "Thistlewoot", DocumentResult::kBadSignature},
        {16, "dedf", DocumentResult::kBadSignature},
        {11, "x", DocumentResult::kBadSignature},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        DocumentHolders back;
        EXPECT_EQ(DecodeVadodedizDocument(bytes, back.Parts()), c.result) << c.at << " " << c.bytes;
    }
}

// A 1.60 document: no record marks, N table entries, shorter reserved runs.
std::string Version160Document() {
    // DocumentByteWriter appends each field to out in turn, in the older layout, so nothing but
    // the trailer comes from the current encoder.
    std::string out;
    DocumentByteWriter w(out);
    w.Fixed("Thistlewood", 16);
    w.Fixed("dede", 4);
    w.U16(1);
    w.U16(60);
    w.Reserved(8);
    w.ShortString("C:\\links");
    w.ShortString("bbs-id");
    w.ShortString("bbs-secret");  // older documents hold the passwords
    w.ShortString("mail-id");
    w.ShortString("");
    w.Reserved(4);
    // The last issued number 41 must read back as the next number 42.
    w.U32(41);
    w.U8(4);
    w.Fixed("XY", 7);
    w.U8(2);
    for (const bool b : {true, true, false, true, false}) w.Bool(b);
    w.Reserved(4);
    w.Bool(true);
    w.Bool(false);
    w.Reserved(4);
    for (int i = 0; i < 3; ++i) w.ShortString("k\r\n");
    w.Bool(false);
    w.Bool(true);
    w.U8(50);
    w.Bool(false);
    w.Bool(true);
    w.Reserved(4);
    w.ShortString("smtp.example.jp");
    w.ShortString("user");
    // In this layout the port is a 16-bit number after the SMTP user.
    w.U16(2525);
    w.ShortString("me@example.jp");
    // The signature is one long text with CRLF line ends; the trailing CRLF must not give an empty
    // last line.
    w.LongString("line1\r\nline2\r\n");
    w.Reserved(6);
    // Row count 4, then only four table entries instead of 1000: ID 0 goes to row 0, 1 to row 3, 2
    // to row 1 and 3 to row 2.
    w.U16(4);
    for (const std::uint16_t row : {0, 3, 1, 2}) w.U16(row);
    // Rows 0 to 3, each a name, a URL and six reserved bytes.
    for (const char* name : {"\x82\xc8\x82\xb5", "a", "b", "c"}) {
        w.ShortString(name);
        w.ShortString(std::string("http://") + name + "/");
        w.Reserved(6);
    }
    w.Reserved(8);
    // Thirteen user-site texts, u0 to u12.
    for (int i = 0; i < 13; ++i) w.ShortString("u" + std::to_string(i));
    w.Reserved(8);
    w.U32(2);
    for (int i = 0; i < 2; ++i) {
        // Each record starts straight with LinkKind, here 0xFF, without the mark the current
        // layout puts in front.
        w.U8(0xFF);
        w.Fixed("2007/05/0" + std::to_string(i), 10);
        w.U8(2);
        w.U8(1);
        w.Fixed("", 10);
        w.Bool(true);
        w.U8(1);
        w.U8(0);
        w.Fixed("2007/06/01", 10);
        w.U16(3);
        w.U16(1);
        w.U16(0);
        w.U16(0);
        w.Reserved(10);
        // Eleven texts named t, the field's number, a dash and the record's number, so the test
        // can see which text went to which field.
        for (int t = 0; t < 11; ++t)
            w.ShortString("t" + std::to_string(t) + "-" + std::to_string(i));
        w.Reserved(2);
    }
    DocumentHolders empty;
    // The trailer is taken from a current empty document, so both layouts share it.
    const std::string trailer = EncodeVadodedizDocument(empty.Parts()).substr(kFirstRecordOffset);
    out += trailer;
    return out;
}

TEST(VadodedizDocumentTest, ReadsAVersion160Document) {
    DocumentHolders d;
    ASSERT_EQ(DecodeVadodedizDocument(Version160Document(), d.Parts()), DocumentResult::kOk);
    const DocumentSettings& s = d.Settings;
    EXPECT_EQ(s.WorkDirectory, "C:\\links");
    EXPECT_EQ(s.BBSPassword, "bbs-secret");
    EXPECT_EQ(s.NextEntryNumber, 42);
    EXPECT_EQ(s.EntryIdDigits, 4);
    EXPECT_EQ(s.EntryIdSymbol, "XY");
    EXPECT_EQ(s.MailButtonIndex, 2);
    EXPECT_TRUE(s.FoldInsertBox2);
    EXPECT_FALSE(s.FoldInsertBox3);
    EXPECT_EQ(s.SmtpPort, "2525");
    EXPECT_EQ(s.SignatureLines, (std::vector<std::string>{"line1", "line2"}));

    ASSERT_EQ(d.InsertBoxes.RowCount(), 4);
    const auto& ids = d.InsertBoxes.Ids();
    // The four entries come back as written, and every later ID is free.
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 3);
    EXPECT_EQ(ids[2], 1);
    EXPECT_EQ(ids[3], 2);
    for (std::size_t i = 4; i < ids.size(); ++i) EXPECT_EQ(ids[i], 0) << i;
    // ID 1 maps to row 3, named c; row 2 is the row named b.
    EXPECT_EQ(d.InsertBoxes.NameOfId(1), "c");
    EXPECT_EQ(d.InsertBoxes.Row(2).Url, "http://b/");

    EXPECT_EQ(d.Site.SiteName, "u0");
    EXPECT_EQ(d.Site.SubTitle, "u11");
    EXPECT_EQ(d.Site.WebMailUrl, "u12");

    const std::vector<VadodedizDataSet> records = d.Records();
    ASSERT_EQ(records.size(), 2U);
    // records[1] is the second record, so its texts end in -1.
    const VadodedizDataSet& r = records[1];
    EXPECT_EQ(r.LinkKind, -1);
    EXPECT_EQ(r.EntryDate, "2007/05/01");
    EXPECT_EQ(r.LinkState, 2);
    EXPECT_EQ(r.TopSub, 1);
    EXPECT_EQ(r.CompleteDate, "");
    EXPECT_EQ(r.ThankMail, 1);
    EXPECT_EQ(r.CheckEnable, 1);
    EXPECT_EQ(r.HailDate, "2007/06/01");
    // InsertBox1 and InsertBox2 come from the first two 16-bit fields, 3 and 1.
    EXPECT_EQ(r.InsertBox1, 3);
    EXPECT_EQ(r.InsertBox2, 1);
    EXPECT_EQ(r.EntryId, "t0-1");
    EXPECT_EQ(r.SiteName, "t1-1");
    EXPECT_EQ(r.Summary, "t9-1");
    EXPECT_EQ(r.Note, "t10-1");
}

TEST(VadodedizDocumentTest, TruncatedDocumentsAreRefused) {
    DocumentHolders d;
    d.InsertBoxes.SetRows({{InsertBoxList::kNoneName, ""}, {"box", "http://box/"}});
    d.InsertBoxes.SetIdEntry(1, 1);
    d.Add(FullRecord(1));
    d.Add(FullRecord(2));
    const std::string bytes = EncodeVadodedizDocument(d.Parts());
    // Every prefix, from empty up to one byte short, must fail to decode, whatever field the cut
    // lands in.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        DocumentHolders back;
        ASSERT_NE(DecodeVadodedizDocument(std::string_view(bytes).substr(0, n), back.Parts()),
                  DocumentResult::kOk)
            << "length " << n;
    }
}

TEST(VadodedizDocumentTest, CountsTheFileCannotHoldAreRefused) {
    DocumentHolders d;
    d.Add(FullRecord(1));
    const std::string good = EncodeVadodedizDocument(d.Parts());
    // The record count sits 4 bytes before the first record, and the trailer is the last 61 bytes.
    const std::size_t countAt = kFirstRecordOffset - 4;
    const std::size_t trailerAt = good.size() - kTrailerSize;
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    // Counts A, B and C are 32-bit fields at trailer offsets 6, 35 and 52; a zero and a size far
    // past the remaining bytes are both refused.
    const Case cases[] = {
        {"one record more", countAt, 2},
        {"huge record count", countAt, 0xFFFFFFFF},
        {"trailer count A of 0", trailerAt + 6, 0},
        {"trailer count B of 0", trailerAt + 35, 0},
        {"trailer count C of 0", trailerAt + 52, 0},
        {"huge trailer count A", trailerAt + 6, 0x40000000},
        {"huge trailer count C", trailerAt + 52, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        PutU32(bytes, c.at, c.value);
        DocumentHolders back;
        EXPECT_EQ(DecodeVadodedizDocument(bytes, back.Parts()), DocumentResult::kDamaged) << c.what;
    }
}

TEST(VadodedizDocumentTest, InsertBoxCountOutsideTheListIsRefused) {
    DocumentHolders d;
    const std::string good = EncodeVadodedizDocument(d.Parts());
    const std::size_t at = kHeaderSize + kSettingsSize;
    // Zero rows, or more rows than the 1000 table entries, cannot make a list.
    for (const std::uint16_t n : {0, 1001, 65535}) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(n & 0xFF);
        bytes[at + 1] = static_cast<char>(n >> 8);
        DocumentHolders back;
        EXPECT_EQ(DecodeVadodedizDocument(bytes, back.Parts()), DocumentResult::kDamaged) << n;
    }
}

TEST(VadodedizDocumentTest, TableEntryPastTheLastRowReadsAsFree) {
    DocumentHolders d;
    std::string bytes = EncodeVadodedizDocument(d.Parts());
    // Offset 166 + 2 + 2 * 5 = 178 is the table entry of ID 5.
    const std::size_t entry5 = kHeaderSize + kSettingsSize + 2 + 2 * 5;
    bytes[entry5] = 7;  // ID 5 -> row 7 of a one-row list
    DocumentHolders back;
    ASSERT_EQ(DecodeVadodedizDocument(bytes, back.Parts()), DocumentResult::kOk);
    // Row 7 is past the end of the one-row list, so the decoder treats the ID as free and gives
    // row 0 for it.
    EXPECT_EQ(back.InsertBoxes.RowOfId(5), 0);
}

TEST(VadodedizDocumentTest, RecordsBeyondTheStoreLimitAreDropped) {
    DocumentHolders d;
    VadodedizDataSet r;
    for (std::int32_t i = 0; i < VadodedizDataSource::kMaxRecords; ++i) {
        r.EntryId = std::to_string(i);
        d.Add(r);
    }
    std::string bytes = EncodeVadodedizDocument(d.Parts());
    // Append one more record (a copy of the last one) before the trailer.
    const std::size_t trailerAt = bytes.size() - kTrailerSize;
    // A record here takes 83 bytes plus the length of its ID; the last ID has five digits, so 88.
    const std::size_t recordSize = 83 + std::to_string(99999).size();
    // A copy of the last record goes in before the trailer and the count rises by one, so the
    // count matches the records present but exceeds what the store takes.
    bytes.insert(trailerAt, bytes.substr(trailerAt - recordSize, recordSize));
    PutU32(bytes, kFirstRecordOffset - 4, VadodedizDataSource::kMaxRecords + 1);

    DocumentHolders back;
    ASSERT_EQ(DecodeVadodedizDocument(bytes, back.Parts()), DocumentResult::kOk);
    // Decoding still succeeds: the extra record is dropped and the store ends at its limit.
    EXPECT_EQ(back.Store.RecordCount(), VadodedizDataSource::kMaxRecords);
    back.Store.ReadRecord(VadodedizDataSource::kMaxRecords - 1);
    EXPECT_EQ(back.Store.DataSet.EntryId, "99999");
}

TEST(VadodedizDocumentTest, MissingFileCannotBeOpened) {
    ScratchDir dir("doc_missing");
    DocumentHolders d;
    EXPECT_EQ(ReadVadodedizDocument(dir / "none.vaz", d.Parts(), nullptr),
              DocumentResult::kCannotOpen);
    // A folder with the document's name cannot be opened as a file either.
    std::filesystem::create_directory(dir / "folder.vaz");
    EXPECT_EQ(ReadVadodedizDocument(dir / "folder.vaz", d.Parts(), nullptr),
              DocumentResult::kCannotOpen);
}

TEST(VadodedizDocumentTest, ResetGivesANewDocumentButKeepsTheWorkDirectory) {
    DocumentHolders d;
    FillEverything(d);
    // Every part goes back to the defaults of a new document except the work directory.
    ResetVadodedizDocument(d.Parts());
    DocumentHolders fresh;
    fresh.Settings.WorkDirectory = "/home/hanako/links";
    ExpectSameDocument(d, fresh);
}

}  // namespace
}  // namespace kestrel
