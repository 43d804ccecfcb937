/*
 * Tests the helpers used when writing to partners: which URLs count as unset or can be opened,
 * which partners of a display range make up the write sequence, how that sequence steps, and which
 * action the mail button takes. The sequence tests store records in a VadodedizDataSource and list
 * them in a DisplayOrder, so row numbers follow the order in which Fill appends them.
 */
#include "core/contact/write_support.h"

#include <gtest/gtest.h>

#include "core/list/display_order.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;

TEST(WriteSupportTest, UrlSetAndBrowsable) {
    struct Case {
        const char* url;
        bool unset;
        bool browsable;
    };
    const Case cases[] = {
        {"", true, false},
        {"http://", true, false},
        {"HTTP://", true, false},
        {"Http://", true, false},
        {"https://", false, false},
        {"http://a.example/bbs.cgi", false, true},
        {"HTTPS://a.example/", false, true},
        {"http:///path", false, false},
        {"javascript:alert(1)", false, false},
        {"file:///etc/passwd", false, false},
        {"data:text/html,<b>x</b>", false, false},
        {"ftp://a.example/", false, false},
        {"http://a.example/ x", false, false},
        {"a.example/bbs.cgi", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUrlUnset(c.url), c.unset) << c.url;
        EXPECT_EQ(IsBrowsableUrl(c.url), c.browsable) << c.url;
    }
}

struct Partner {
    const char* name;
    const char* siteUrl;
    const char* mail;
    const char* bbsUrl;
};

class WriteSequenceTest : public ::testing::Test {
protected:
    // Each partner becomes one record and is appended to the display order right after it is
    // written, so the n-th partner given is row n.
    void Fill(std::initializer_list<Partner> partners) {
        for (const Partner& p : partners) {
            VadodedizDataSet r;
            r.SiteName = S(p.name);
            r.SiteUrl = p.siteUrl;
            r.MailAddress = p.mail;
            r.ContactForm = p.bbsUrl;
            m_store.AddRecord();
            m_store.DataSet = r;
            m_store.WriteRecord(m_store.CurrentIndex());
            m_order.Append(m_store.IdAt(m_store.CurrentIndex()));
        }
    }

    VadodedizDataSource m_store;
    DisplayOrder m_order;
};

TEST_F(WriteSequenceTest, KeepsPartnersReachedThroughTheirSite) {
    Fill({
        {"猫", "http://cat.example/", "", "http://cat.example/bbs.cgi"},           // BBS URL
        {"犬", "http://dog.example/", "a@dog.example", "http://dog.example/bbs"},  // has mail
        {"鳥", "http://bird.example/", "", "HTTP://"},                             // top page
        {"魚", "http://", "", "http://"},                                          // nothing
        {"蛙", "", "", ""},                                                        // nothing
        {"亀", "http://turtle.example/", "", "javascript:alert(1)"},               // not opened
        {"蛇", "http://snake.example/", "", ""},                                   // top page
    });
    const std::vector<WriteTarget> all = BuildWriteSequence(m_store, m_order, 1, 7);
    const std::vector<WriteTarget> expected = {
        {1, S("猫"), "http://cat.example/bbs.cgi"},
        {3, S("鳥"), "http://bird.example/"},
        {7, S("蛇"), "http://snake.example/"},
    };
    EXPECT_EQ(all, expected);

    // A range takes its rows only, from top to bottom; a range past the
    // shown rows stops at the last one.
    const std::vector<WriteTarget> some = BuildWriteSequence(m_store, m_order, 2, 3);
    ASSERT_EQ(some.size(), 1u);
    EXPECT_EQ(some[0].Row, 3);
    // Rows 6 to 99 cover only row 6, which is dropped, and row 7.
    EXPECT_EQ(BuildWriteSequence(m_store, m_order, 6, 99).size(), 1u);
}

TEST_F(WriteSequenceTest, EmptyWhenEveryoneHasMailOrNoUrl) {
    Fill({{"犬", "http://dog.example/", "a@dog.example", ""}, {"魚", "http://", "", "http://"}});
    EXPECT_TRUE(BuildWriteSequence(m_store, m_order, 1, 2).empty());
    const DisplayOrder empty;
    // An empty display order gives an empty sequence even for a range of row 1.
    EXPECT_TRUE(BuildWriteSequence(m_store, empty, 1, 1).empty());
}

TEST(WriteSequenceSteps, NextAndBackStopAtBothEnds) {
    // Position is zero-based. A refused step leaves the current target where it was: kAtEnd keeps
    // row 4, and kAtStart keeps position 0.
    WriteSequence sequence({{1, "a", "http://a/"}, {2, "b", "http://b/"}, {4, "c", "http://c/"}});
    EXPECT_EQ(sequence.Back(), WriteSequence::Step::kAtStart);
    EXPECT_EQ(sequence.Position(), 0);
    EXPECT_EQ(sequence.Next(), WriteSequence::Step::kMoved);
    EXPECT_EQ(sequence.Next(), WriteSequence::Step::kMoved);
    EXPECT_EQ(sequence.Current().Row, 4);
    EXPECT_EQ(sequence.Next(), WriteSequence::Step::kAtEnd);
    EXPECT_EQ(sequence.Current().Row, 4);
    EXPECT_EQ(sequence.Back(), WriteSequence::Step::kMoved);
    EXPECT_EQ(sequence.Current().Row, 2);
    sequence.Rewind();
    EXPECT_EQ(sequence.Current().Row, 1);
}

TEST(MailButtonTest, DispatchFollowsTheChecksInOrder) {
    using A = MailButtonAction;
    struct Case {
        int selected;
        int partners;
        int mode;
        const char* mail;
        A action;
    };
    // The checks run in order: a selection of more than one row comes first, then the partner
    // count, then the mode. So {2, 0, ...} gives kOneRowOnly rather than kNoData, and only the
    // modes that send mail need an address.
    const Case cases[] = {
        {2, 5, kMailButtonWebMail, "a@b", A::kOneRowOnly},
        {1, 0, kMailButtonWebMail, "a@b", A::kNoData},
        {2, 0, kMailButtonSendMail, "", A::kOneRowOnly},
        {1, 3, kMailButtonWebMail, "", A::kWebMail},
        {1, 3, kMailButtonBbs, "", A::kUserBBS},
        {1, 3, kMailButtonSystemMailer, "", A::kNoMailAddress},
        {1, 3, kMailButtonOutlook, "", A::kNoMailAddress},
        {1, 3, kMailButtonSendMail, "", A::kNoMailAddress},
        {1, 3, kMailButtonSystemMailer, "a@b", A::kMailProgram},
        {1, 3, kMailButtonOutlook, "a@b", A::kOutlook},
        {1, 3, kMailButtonSendMail, "a@b", A::kSendMail},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideMailButton(c.selected, c.partners, c.mode, c.mail), c.action)
            << c.selected << " " << c.partners << " " << c.mode << " " << c.mail;
}

}  // namespace
}  // namespace kestrel
