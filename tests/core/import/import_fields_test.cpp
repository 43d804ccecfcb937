// The filters of the import fields and the check of the column choices.
#include <gtest/gtest.h>

#include "core/import/import_fields.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;

// Each case feeds one filter; an empty output means the input was refused.
TEST(ImportFieldsTest, Filters) {
    struct Case {
        ImportFilter filter;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {ImportFilter::kUrl, "http://a/", "http://a/"},
        {ImportFilter::kUrl, "HTTP://A/", "HTTP://A/"},
        {ImportFilter::kUrl, "https://a/", "https://a/"},
        {ImportFilter::kUrl, "HTTPS://a/", "HTTPS://a/"},
        {ImportFilter::kUrl, "http:", ""},
        {ImportFilter::kUrl, "https:", ""},
        {ImportFilter::kUrl, "ftp://a/", ""},
        {ImportFilter::kUrl, "www.example.jp", ""},
        {ImportFilter::kMail, "a@b", "a@b"},
        {ImportFilter::kMail, "@b", ""},
        {ImportFilter::kMail, "abcdef", ""},
        {ImportFilter::kMail, "mailto:a@b.jp", "a@b.jp"},
        {ImportFilter::kMail, "MAILTO:a@b.jp", "a@b.jp"},
        {ImportFilter::kMail, "mailto:a@b", "mailto:a@b"},  // 10 bytes: kept whole
        {ImportFilter::kMail, S("　") + "x", ""},           // 0x40 as a second byte is no "@"
        {ImportFilter::kDate, "2008/1/5", "2008/01/05"},
        {ImportFilter::kDate, "2008/12/31", "2008/12/31"},
        {ImportFilter::kDate, "2008/10/5", "2008/10/05"},
        {ImportFilter::kDate, "2008-01-05", ""},
        {ImportFilter::kDate, "08/01/05", ""},
        {ImportFilter::kDate, "2008/1/5x", ""},
        {ImportFilter::kDate, "2008/1/", ""},
        {ImportFilter::kDate, "2008/100/5", ""},
        {ImportFilter::kDate, "20081/1/5", ""},
    };
    // The switch sends each case to its filter. kNone leaves the output empty, so such a case
    // would have to expect "".
    for (const Case& c : cases) {
        std::string out;
        switch (c.filter) {
            case ImportFilter::kUrl:
                out = FilterImportUrl(c.in);
                break;
            case ImportFilter::kMail:
                out = FilterImportMail(c.in);
                break;
            case ImportFilter::kDate:
                out = FilterImportDate(c.in);
                break;
            case ImportFilter::kNone:
                break;
        }
        EXPECT_EQ(out, c.out) << c.in;
    }
}

// The multibyte character at the end is dropped whole rather than split, leaving just the 63 'a'
// bytes.
TEST(ImportFieldsTest, RulesCutAtCharacterBoundaries) {
    const std::string name = std::string(63, 'a') + S("猫");
    EXPECT_EQ(ApplyImportRule(kImportSiteName, name), std::string(63, 'a'));
    // The kImportNone rule discards any text.
    EXPECT_EQ(ApplyImportRule(kImportNone, "x"), "");
    // A summary is cut to 255 bytes.
    EXPECT_EQ(ApplyImportRule(kImportSummary, std::string(300, 'b')).size(), 255u);
}

// All columns unchosen gives kNoChoice. The note may be chosen for two columns and still pass, but
// the site URL chosen twice, at the first and last columns, gives kOverlap.
TEST(ImportFieldsTest, ChoicesAreCheckedForOverlapFirst) {
    ImportChoices c{};
    EXPECT_EQ(CheckImportChoices(c), ImportChoiceCheck::kNoChoice);
    c[3] = kImportNote;
    c[5] = kImportNote;
    EXPECT_EQ(CheckImportChoices(c), ImportChoiceCheck::kOk);
    c[0] = kImportSiteUrl;
    c[15] = kImportSiteUrl;
    EXPECT_EQ(CheckImportChoices(c), ImportChoiceCheck::kOverlap);
}

TEST(ImportFieldsTest, CaptionsNameTheChoices) {
    // There are 14 captions. Lookup needs an exact caption, so a plain "URL" names no field.
    ASSERT_EQ(ImportFieldCaptions().size(), 14u);
    EXPECT_EQ(ImportFieldOfCaption(S("トップURL")), kImportSiteUrl);
    EXPECT_EQ(ImportFieldOfCaption(S("ﾒｰﾙｱﾄﾞﾚｽ")), kImportMailAddress);
    EXPECT_EQ(ImportFieldOfCaption(S("備考")), kImportNote);
    EXPECT_EQ(ImportFieldOfCaption(S("URL")), std::nullopt);
}

}  // namespace
}  // namespace kestrel
