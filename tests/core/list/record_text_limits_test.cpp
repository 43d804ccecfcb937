/*
 * Checks RecordTextLengthErrors, which returns one message line for each checked text of a record
 * that exceeds its byte limit, and an empty string when all fit. Each line names the field and
 * gives its length in bytes, with two-byte characters counting as two. Ten texts are checked, each
 * against its own limit, and texts outside that set may be of any length.
 */
#include "core/list/record_text_limits.h"

#include <gtest/gtest.h>

#include <string>

#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;
using test::U;

struct LimitCase {
    // A member pointer to the text under test, so one test body covers every checked field.
    std::string VadodedizDataSet::*field;
    std::size_t maxBytes;
    const char* line;  // UTF-8, "%d" for the length
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.line;
}

// Puts the length in place of the "%d" of a message and converts the result with S. Every format
// given here contains "%d".
std::string Line(const char* format, std::size_t length) {
    std::string line = format;
    line.replace(line.find("%d"), 2, std::to_string(length));
    return S(line);
}

class RecordTextLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(RecordTextLimitTest, AtTheLimitPassesOneByteMoreIsNamedWithItsLength) {
    const LimitCase& c = GetParam();
    VadodedizDataSet record;
    // Exactly maxBytes passes. One byte more gives that field's line with maxBytes + 1, for
    // example 65 for SiteName, whose limit is 64.
    record.*c.field = std::string(c.maxBytes, 'a');
    EXPECT_EQ(RecordTextLengthErrors(record), "");
    record.*c.field = std::string(c.maxBytes + 1, 'a');
    EXPECT_EQ(U(RecordTextLengthErrors(record)), U(Line(c.line, c.maxBytes + 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RecordTextLimitTest,
    testing::Values(LimitCase{&VadodedizDataSet::SiteName, 64,
                              "サイト名の文字数が多すぎます！（半角 %d 文字）\n"},
                    LimitCase{&VadodedizDataSet::CatchCopy, 255,
                              "キャッチコピーの文字数が多すぎます！（半角 %d 文字）\n"},
                    LimitCase{&VadodedizDataSet::MasterName, 64,
                              "管理人名の文字数が多すぎます！（半角 %d 文字）\n"},
                    LimitCase{&VadodedizDataSet::SiteUrl, 255,
                              "トップページURLの文字数が多すぎます！（半角 %d 文字）\n"},
                    LimitCase{&VadodedizDataSet::LinkUrl, 255,
                              "リンクページURLの文字数が多すぎます！（半角 %d 文字）\n"},
                    LimitCase{&VadodedizDataSet::MailAddress, 128,
                              "メールアドレスの文字数が多すぎます！（半角 %d 文字）\n"},
                    LimitCase{&VadodedizDataSet::ContactForm, 255,
                              "掲示板・メールフォームURLの文字数が多すぎます！（半角 %d 文字）\n"},
                    LimitCase{&VadodedizDataSet::BannerUrl, 255,
                              "バナーURLの文字数が多すぎます！（半角 %d 文字）\n"},
                    LimitCase{&VadodedizDataSet::Summary, 255,
                              "サイト説明の文字数が多すぎます！（半角 %d 文字）\n"},
                    LimitCase{&VadodedizDataSet::Note, 128,
                              "備考の文字数が多すぎます！（半角 %d 文字）\n"}));

TEST(RecordTextLengthErrorsTest, FullWidthCharactersCountTwoBytes) {
    VadodedizDataSet record;
    // 32 two-byte characters make 64 bytes, which is SiteName's limit; one more ASCII byte makes
    // 65.
    for (int i = 0; i < 32; ++i) record.SiteName += S("あ");
    EXPECT_EQ(RecordTextLengthErrors(record), "");
    record.SiteName += "b";
    EXPECT_EQ(U(RecordTextLengthErrors(record)),
              "サイト名の文字数が多すぎます！（半角 65 文字）\n");
}

TEST(RecordTextLengthErrorsTest, EveryOffendingFieldGetsOneLineInTheEditorsOrder) {
    VadodedizDataSet record;
    // Set in reverse order of the lines, so that the order comes from the check.
    record.Note = std::string(300, 'n');
    record.MailAddress = std::string(200, 'm');
    record.SiteName = std::string(70, 's');
    // Texts the editor does not check may be of any length.
    record.EntryId = std::string(300, 'i');
    record.HailDate = std::string(300, 'h');
    // The lines come in the order SiteName, MailAddress, Note, each with its own length. EntryId
    // and HailDate add none.
    EXPECT_EQ(U(RecordTextLengthErrors(record)),
              "サイト名の文字数が多すぎます！（半角 70 文字）\n"
              "メールアドレスの文字数が多すぎます！（半角 200 文字）\n"
              "備考の文字数が多すぎます！（半角 300 文字）\n");
}

}  // namespace
}  // namespace kestrel
