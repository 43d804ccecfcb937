#include "core/export/link_code_expander.h"

#include <gtest/gtest.h>

#include "core/list/vadodediz_data_source.h"
#include "core/settings/insert_box_list.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {
using test::S;
using test::U;

ExportRecordTexts Partner() {
    ExportRecordTexts r;
    r.SiteName = "Site";
    r.CatchCopy = "Copy";
    r.MasterName = "Master";
    r.SiteUrl = "http://site.example/";
    r.BannerUrl = "http://site.example/b.gif";
    r.Summary = "About <b>it</b>";
    r.LinkUrl = "http://site.example/links.html";
    r.MailAddress = "m@site.example";
    r.EntryDate = "2026/12/14";
    r.InsertBoxName = "Box";
    r.InsertBoxUrl = "http://me.example/box.html";
    return r;
}

TEST(ExpandLinkCode, PlaceholdersAndNumberSigns) {
    struct Case {
        const char* tmpl;
        const char* expected;
    };
    const Case cases[] = {
        {"##S", "Site"},
        {"##s|##c|##n|##u", "Site|Copy|Master|http://site.example/"},
        {"##B ##R ##L ##M ##D ##A ##K",
         "http://site.example/b.gif About <b>it</b> http://site.example/links.html "
         "m@site.example 2026/12/14 Box http://me.example/box.html"},
        {"a#xb", "axb"},  // one sign and a letter: the letter alone
        {"###", "#"},     // three signs give one
        {"##Q", "Q"},     // an unknown letter stands alone
        {"##1##", "1"},   // two trailing signs are lost
        {"end#", "end"},  // one trailing sign is lost
        {"#", ""},
        {"####S", "#S"},  // "###" gives "#", then "#S" gives "S"
        {"##SS", "SiteS"},
        {"##I<img src=\"##B\">", "<img src=\"http://site.example/b.gif\">"},  // long banner
        {"x##Iy", "xy"},
        {"##J", ""},
        {"100%", "100%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandLinkCode(c.tmpl, Partner()), c.expected) << c.tmpl;
    }
}

TEST(ExpandLinkCode, ValuesAreNotExpandedAgain) {
    ExportRecordTexts r = Partner();
    r.SiteName = "##U";
    EXPECT_EQ(ExpandLinkCode("[##S]", r), "[##U]");
}

TEST(ExpandLinkCode, SubtitleFallsBackToSiteNameOnlyForC) {
    ExportRecordTexts r = Partner();
    r.CatchCopy = "";
    EXPECT_EQ(ExpandLinkCode("##C", r), "Site");
    r.BannerUrl = "";
    // ##J with a short banner gives the (empty) subtitle and drops the tag.
    EXPECT_EQ(ExpandLinkCode("<a>##J<img src=\"##B\"></a>", r), "<a></a>");
}

TEST(ExpandLinkCode, BannerSwitchCountsBytes) {
    const char* const tmpl = "<a href=\"##U\">##I<img src=\"##B\"></a>";
    struct Case {
        const char* banner;
        const char* expected;
    };
    const Case cases[] = {
        {"", "<a href=\"http://site.example/\">Site</a>"},
        {"http://", "<a href=\"http://site.example/\">Site</a>"},                       // 7 bytes
        {"http://x", "<a href=\"http://site.example/\">Site</a>"},                      // 8 bytes
        {"http://xy", "<a href=\"http://site.example/\"><img src=\"http://xy\"></a>"},  // 9
    };
    for (const Case& c : cases) {
        ExportRecordTexts r = Partner();
        r.BannerUrl = c.banner;
        EXPECT_EQ(ExpandLinkCode(tmpl, r), c.expected) << c.banner;
    }
}

TEST(ExpandLinkCode, SkipDropsPlaceholdersAndAnUnfinishedSkipDropsTheRest) {
    ExportRecordTexts r = Partner();
    r.BannerUrl = "http://";
    EXPECT_EQ(ExpandLinkCode("##I ##S ##U > ##N", r), "Site Master");
    EXPECT_EQ(ExpandLinkCode("[##i no closing ##S", r), "[Site");
    EXPECT_EQ(ExpandLinkCode("##j>x", r), "Copyx");
}

TEST(ExpandLinkCode, UrlValuesCannotLeaveTheirAttribute) {
    ExportRecordTexts r = Partner();
    r.SiteUrl = "http://evil.example/\"><script>x</script>";
    r.LinkUrl = "http://a.example/?q=<1>";
    r.BannerUrl = "http://b.example/\"x.gif";
    r.InsertBoxUrl = "http://me.example/\"";
    r.SiteName = "<i>Mine</i>";  // text values stay as written
    EXPECT_EQ(ExpandLinkCode("<a href=\"##U\">##S</a>|##L|##B|##K", r),
              "<a href=\"http://evil.example/%22%3E%3Cscript%3Ex%3C/script%3E\"><i>Mine</i></a>|"
              "http://a.example/?q=%3C1%3E|http://b.example/%22x.gif|http://me.example/%22");
}

// A custom style may quote its attributes with "'" or not at all: no byte of a
// URL value can end the attribute or the tag there either.
TEST(ExpandLinkCode, UrlValuesCannotLeaveAnyKindOfAttribute) {
    ExportRecordTexts r = Partner();
    r.SiteUrl = "http://a.example/x' onmouseover='alert(1)";
    r.BannerUrl = "http://b.example/x onerror=alert(1)\tz\r\n\x0c";
    r.LinkUrl = std::string_view("http://l.example/\0x", 19);
    r.InsertBoxUrl = "http://k.example/?a=1&b=2&#106;";
    EXPECT_EQ(ExpandLinkCode("<a href='##U'><img src=##B></a>|##L|##K", r),
              "<a href='http://a.example/x%27%20onmouseover=%27alert(1)'>"
              "<img src=http://b.example/x%20onerror=alert(1)%09z%0D%0A%0C></a>|"
              "http://l.example/%00x|http://k.example/?a=1&amp;b=2&amp;#106;");
}

// Only http and https lead anywhere from the page (mailto for ##M); a value
// without a scheme stays.
TEST(ExpandLinkCode, UrlsWithOtherSchemesBecomeEmpty) {
    struct Case {
        const char* url;
        const char* expected;
    };
    const Case cases[] = {
        {"http://a.example/", "http://a.example/"},
        {"HTTPS://a.example/", "HTTPS://a.example/"},
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {"data:text/html;base64,PHNjcmlwdD4=", ""},
        {"vbscript:x", ""},
        {"file:///etc/passwd", ""},
        {"mailto:a@b.example", ""},
        {"banner/b.gif", "banner/b.gif"},
        {"//cdn.example/b.gif", "//cdn.example/b.gif"},
        // Neither a blank nor a tab before it, nor a character reference in
        // it, makes a scheme of it again in the browser.
        {" javascript:alert(1)", "%20javascript:alert(1)"},
        {"java\tscript:alert(1)", "java%09script:alert(1)"},
        {"javascript&#58;alert(1)", "javascript&amp;#58;alert(1)"},
        {"", ""},
    };
    for (const Case& c : cases) {
        ExportRecordTexts r = Partner();
        r.SiteUrl = c.url;
        r.LinkUrl = c.url;
        r.InsertBoxUrl = c.url;
        r.BannerUrl = c.url;
        const std::string e = c.expected;
        EXPECT_EQ(ExpandLinkCode("##U|##L|##K|<img src=\"##B\">", r),
                  e + "|" + e + "|" + e + "|<img src=\"" + e + "\">")
            << c.url;
    }
}

// ##M stands in href="mailto:##M": encoded like a URL, and only mailto (or
// no scheme) passes.
TEST(ExpandLinkCode, MailAddressIsEncodedLikeAUrl) {
    struct Case {
        const char* mail;
        const char* expected;
    };
    const Case cases[] = {
        {"m@site.example", "m@site.example"},
        {"m@site.example\" onclick=\"alert(1)", "m@site.example%22%20onclick=%22alert(1)"},
        {"m@site.example'><script>", "m@site.example%27%3E%3Cscript%3E"},
        {"mailto:m@site.example", "mailto:m@site.example"},
        {"javascript:alert(1)", ""},
        {"http://site.example/", ""},
    };
    for (const Case& c : cases) {
        ExportRecordTexts r = Partner();
        r.MailAddress = c.mail;
        EXPECT_EQ(ExpandLinkCode("<a href=\"mailto:##M\">", r),
                  std::string("<a href=\"mailto:") + c.expected + "\">")
            << c.mail;
    }
}

TEST(ExportRecordTexts, FromRecordTakesTheStoredTextsAndTheFirstInsertBox) {
    InsertBoxList boxes;
    boxes.AppendRow({S("相互リンク"), "http://me.example/links.html"});
    boxes.SetIdEntry(7, 1);

    VadodedizDataSet record;
    record.SiteName = S("猫の部屋");
    record.SiteUrl = "http://cat.example/";
    record.EntryDate = "2026/01/02";
    record.InsertBox1 = 7;
    VadodedizDataSource store;
    auto put = [&store](const VadodedizDataSet& r) {
        store.Initialize();
        store.AddRecord();
        store.DataSet = r;
        store.WriteRecord(0);
    };
    put(record);
    ExportRecordTexts t = ExportRecordTexts::FromRecord(store, 0, boxes);
    EXPECT_EQ(U(ExpandLinkCode("##S|##U|##D|##A|##K|##C", t)),
              "猫の部屋|http://cat.example/|2026/01/02|相互リンク|http://me.example/links.html|"
              "猫の部屋");

    // No first box, or an ID that names no box: "なし" and an empty URL.
    for (const std::int32_t id : {0, 8}) {
        record.InsertBox1 = id;
        put(record);
        t = ExportRecordTexts::FromRecord(store, 0, boxes);
        EXPECT_EQ(U(ExpandLinkCode("##A|##K", t)), "なし|") << id;
    }

    // A row that shows no record: every text of the record empty.
    t = ExportRecordTexts::FromRecord(store, -1, boxes);
    EXPECT_EQ(ExpandLinkCode("##S|##U|##D", t), "||");
}

}  // namespace
}  // namespace kestrel
