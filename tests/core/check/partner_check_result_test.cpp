// The check of one partner as a value: the engine makes a PartnerCheckResult
// from a partner and a page source (pages held in memory here, no document
// anywhere), and the run applies it to the grid row, its record and the log
// in one place.
#include "core/check/partner_check_result.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/check/follow_flags.h"
#include "core/check/link_check_engine.h"
#include "core/check/link_check_run.h"
#include "core/list/list_columns.h"
#include "core/net/parallel_fetch.h"
#include "core/support/link_check_fixture.h"

namespace kestrel {
namespace {

using test::CheckFixture;
using test::S;
using test::U;

// Pages by URL, with the status and X-Robots-Tag of their response.
class MemoryPages final : public PageSource {
public:
    // code is what ReadPage returns for the URL, and status is what PageStatus reports after it.
    struct Stored {
        ReadResult code = kReadSuccess;
        int status = 200;
        std::string html;  // UTF-8, given to the check in Shift_JIS
        std::string robots;
    };

    void Add(const std::string& url, Stored page) {
        // Tests write UTF-8, and the check reads Shift_JIS.
        page.html = S(page.html);
        m_pages[url] = std::move(page);
    }
    // Reads throw this once set (a fault inside the check).
    void FailWith(std::function<void()> fault) { m_fault = std::move(fault); }

    ReadResult ReadPage(std::string_view url) override {
        // Every URL asked is kept, so tests can check which frames were read and in what order.
        reads.emplace_back(url);
        // The fault runs before any state is reset, so a throw leaves the read unfinished.
        if (m_fault) m_fault();
        m_page = nullptr;
        m_status = 0;
        // URLs that are not fetchable give kReadBadUrl. URLs with no stored page act as a 404 with
        // kReadStatus4xx.
        if (!IsFetchableUrl(url)) return kReadBadUrl;
        const auto it = m_pages.find(std::string(url));
        if (it == m_pages.end()) {
            m_status = 404;
            return kReadStatus4xx;
        }
        m_page = &it->second;
        m_status = it->second.status;
        return it->second.code;
    }
    std::string_view Page() const override {
        // Text is given only for a successful read. A kReadNoCharset page shows no text while its
        // status stays 200.
        return m_page && m_page->code == kReadSuccess ? std::string_view(m_page->html)
                                                      : std::string_view();
    }
    int PageStatus() const override { return m_status; }
    std::string_view PageRobotsTag() const override {
        // The robots tag is given for any stored page, even one whose read failed.
        return m_page ? std::string_view(m_page->robots) : std::string_view();
    }

    std::vector<std::string> reads;

private:
    std::map<std::string, Stored> m_pages;
    const Stored* m_page = nullptr;
    int m_status = 0;
    std::function<void()> m_fault;
};

UserSite Site() {
    UserSite site;
    site.SiteName = S("猫の森");
    site.SiteUrl = "http://neko.example.jp/";
    // The check looks for the site URL as the link target, with the name as text and banner 1 as
    // image.
    site.Banner1Url = "http://neko.example.jp/bn1.gif";
    return site;
}

PartnerToCheck Partner(const std::string& url, LinkState state, LinkKind kind) {
    PartnerToCheck p;
    p.row = 7;
    p.id = PartnerId{42};
    p.entryId = "08AB0007";
    p.siteName = S("犬の丘");
    p.siteUrl = url;
    p.linkUrl = "http://";
    p.topSub = kTopSubTop;
    p.checkEnable = true;
    p.state = state;
    p.kind = kind;
    return p;
}

class PartnerCheckResultTest : public ::testing::Test {
protected:
    PartnerCheckResultTest() : engine(Site()) {
        // A fixed clock makes the complete date "2024/05/06".
        engine.SetClock([] { return test::LocalNoon(2024, 5, 6); });
    }

    PartnerCheckResult Check(const PartnerToCheck& partner) { return engine.Check(partner, pages); }
    static std::vector<std::string> Utf8(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        // Result lines are Shift_JIS, and U turns them back into UTF-8 for comparison.
        for (const std::string& line : lines) out.push_back(U(line));
        return out;
    }

    MemoryPages pages;
    LinkCheckEngine engine;
};

TEST_F(PartnerCheckResultTest, AListedPartnerWithFollowFlags) {
    // A meta noindex, an anchor to another site, then a nofollow anchor to the site with text and
    // banner, and a robots header aimed at googlebot.
    pages.Add("http://inu/links.html",
              {.html = "<meta name=robots content=noindex><a href='http://inu/'>犬</a>"
                       "<a rel=nofollow href='http://neko.example.jp/index.html'>猫の森"
                       "<img src='http://neko.example.jp/bn1.gif'></a>",
               .robots = "googlebot: nofollow"});
    const PartnerCheckResult r =
        Check(Partner("http://inu/links.html", kLinkStateApplied, kLinkKindBoth));

    EXPECT_EQ(r.partner.entryId, "08AB0007");
    EXPECT_EQ(r.partner.id, PartnerId{42});
    EXPECT_EQ(r.url, "http://inu/links.html");
    EXPECT_EQ(r.readCode, kReadSuccess);
    // The numbers themselves are pinned, since stored values depend on them.
    EXPECT_EQ(static_cast<int>(r.readCode), 13);
    EXPECT_EQ(r.httpStatus, 200);
    EXPECT_EQ(r.finalUrl, "http://inu/links.html");  // the source names no other
    EXPECT_EQ(r.outcome, CheckOutcome::kListed);
    EXPECT_EQ(r.stateBefore, kLinkStateApplied);
    EXPECT_EQ(r.stateAfter, kLinkStateListed);
    EXPECT_EQ(static_cast<int>(r.stateAfter), 2);
    EXPECT_EQ(r.kindBefore, kLinkKindBoth);
    EXPECT_EQ(r.kindAfter, kLinkKindBoth);
    // The state moves to Listed, so the date is set.
    EXPECT_EQ(r.completeDate, "2024/05/06");
    ASSERT_EQ(r.links.Count, 1);
    // The one link back found has both its text and its banner.
    EXPECT_EQ(r.links.Bits[0], kFoundText | kFoundBanner);
    EXPECT_EQ(r.linkUrl, "http://neko.example.jp/index.html");
    // Flags come from the anchor's rel, the page's meta and the response header. The
    // googlebot-scoped header counts as header nofollow.
    EXPECT_EQ(r.followFlags, kFollowRelNofollow | kFollowMetaNoindex | kFollowHeaderNofollow);
    EXPECT_TRUE(r.FoundLinkBack());
    EXPECT_TRUE(r.WritesRecord());
    EXPECT_TRUE(r.ChangesRecord());
    // The follow flags go on a second line with a full-width indent, in the order rel, meta,
    // header.
    EXPECT_EQ(Utf8(r.lines), (std::vector<std::string>{
                                 "[申請中]⇒[ 掲載 ] 両方     : (08AB0007) 犬の丘",
                                 "　　※ nofollow, meta noindex, header nofollow",
                             }));
    // What search engines see: the anchor's text (its image left out), no
    // canonical address, and no robots.txt asked without the run's cache.
    EXPECT_EQ(r.searchEngine.canonicalUrl, "");
    EXPECT_EQ(r.searchEngine.robotsTxt, RobotsTxtVerdict::kNotLookedAt);
    EXPECT_EQ(r.searchEngine.anchorText, "猫の森");
    EXPECT_FALSE(r.searchEngine.rendered);
}

TEST_F(PartnerCheckResultTest, AListedPartnerKeepsItsDateAndChangesNothingWhenAlreadyListed) {
    pages.Add("http://inu/", {.html = "<a href='http://neko.example.jp/'>猫の森</a>"});
    PartnerToCheck partner = Partner("http://inu/", kLinkStateListed, kLinkKindText);
    partner.hasCompleteDate = true;
    // Already Listed with a complete date, so the date is left as it was and no new one is given.
    const PartnerCheckResult r = Check(partner);
    EXPECT_EQ(r.outcome, CheckOutcome::kListed);
    EXPECT_EQ(r.completeDate, "");
    EXPECT_EQ(r.followFlags, 0u);
    EXPECT_TRUE(r.WritesRecord());    // the row is written back ...
    EXPECT_FALSE(r.ChangesRecord());  // ... with what it held
    EXPECT_EQ(Utf8(r.lines),
              std::vector<std::string>{"[ 掲載 ]⇒[ 掲載 ] テキスト : (08AB0007) 犬の丘"});
}

TEST_F(PartnerCheckResultTest, TheNotListedTableDecidesWhetherTheRecordIsWritten) {
    // The anchor's text is not the site name and it holds no banner. For this check the page has
    // no link back.
    pages.Add("http://inu/", {.html = "<a rel=ugc href='http://neko.example.jp/'>こちら</a>"});
    struct Case {
        LinkState before;
        LinkState after;
        bool writes;
    };
    // New, Applied and NotListed stay and are not written. Listed and Unclear become NotListed,
    // None becomes New, and an unknown 9 becomes NotListed, each written.
    const Case cases[] = {
        {kLinkStateNew, kLinkStateNew, false},
        {kLinkStateApplied, kLinkStateApplied, false},
        {kLinkStateListed, kLinkStateNotListed, true},
        {kLinkStateNotListed, kLinkStateNotListed, false},
        {kLinkStateUnclear, kLinkStateNotListed, true},
        {kLinkStateNone, kLinkStateNew, true},
        {static_cast<LinkState>(9), kLinkStateNotListed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.before));
        const PartnerCheckResult r = Check(Partner("http://inu/", c.before, kLinkKindBanner));
        EXPECT_EQ(r.outcome, CheckOutcome::kNotListed);
        EXPECT_EQ(r.stateAfter, c.after);
        EXPECT_EQ(r.WritesRecord(), c.writes);
        // Here a write always changes the record.
        EXPECT_EQ(r.ChangesRecord(), c.writes);
        EXPECT_FALSE(r.FoundLinkBack());
        // The anchor's rel says nothing without a link back.
        EXPECT_EQ(r.followFlags, 0u);
        EXPECT_EQ(r.linkUrl, "");
        EXPECT_EQ(r.completeDate, "");
        ASSERT_EQ(r.lines.size(), 1u);
    }
}

TEST_F(PartnerCheckResultTest, InlineFramesGiveTheIfKindAndTheirFlagsWithThePartnersStatus) {
    // The partner's page answers 203 with a noindex header and holds only an inline frame. The
    // frame holds the link with text and banner.
    pages.Add("http://inu/p.html",
              {.status = 203, .html = "<iframe src='f.html'></iframe>", .robots = "noindex"});
    pages.Add("http://inu/f.html", {.status = 200,
                                    .html = "<a href='http://neko.example.jp/'>猫の森"
                                            "<img src='http://neko.example.jp/bn1.gif'></a>"});
    const PartnerCheckResult r = Check(Partner("http://inu/p.html", kLinkStateNew, kLinkKindNone));
    // The partner's page is read first, then the frame it names, resolved against it.
    EXPECT_EQ(pages.reads, (std::vector<std::string>{"http://inu/p.html", "http://inu/f.html"}));
    EXPECT_EQ(r.outcome, CheckOutcome::kListedInFrame);
    EXPECT_EQ(r.kindBefore, kLinkKindNone);
    EXPECT_EQ(r.kindAfter, kLinkKindIfBoth);
    EXPECT_EQ(r.httpStatus, 203);  // the partner's own page
    // Only the partner page's header gives a flag. The frame's anchor has no rel.
    EXPECT_EQ(r.followFlags, kFollowHeaderNoindex);
    EXPECT_EQ(r.linkUrl, "http://neko.example.jp/");
    EXPECT_EQ(Utf8(r.lines), (std::vector<std::string>{
                                 "[ 新規 ]⇒[ 掲載 ] IF-両方    : (08AB0007) 犬の丘",
                                 "　　※ header noindex",
                             }));
}

TEST_F(PartnerCheckResultTest, ReadProblemsChangeNothingAndSayWhy) {
    pages.Add("http://inu/old.html", {.code = kReadTimeOut, .status = 0});
    pages.Add("http://inu/latin.html", {.code = kReadNoCharset, .status = 200});
    pages.Add("http://inu/refused.html", {.code = kReadRedirectRefused, .status = 0});
    pages.Add("http://inu/down.html", {.code = kReadAccessFailure, .status = 0});
    struct Case {
        const char* url;
        ReadResult code;
        int status;
        CheckOutcome outcome;
        LinkState after;
        const char* linePrefix;
    };
    const Case cases[] = {
        {"http://inu/gone.html", kReadStatus4xx, 404, CheckOutcome::kDocumentNotFound,
         kLinkStateListed, "not found"},
        {"http://inu/old.html", kReadTimeOut, 0, CheckOutcome::kTimeOut, kLinkStateListed,
         "TimeOut"},
        {"http://inu/latin.html", kReadNoCharset, 200, CheckOutcome::kDifferentCharset,
         kLinkStateListed, "？"},
        {"HTTP://inu/", kReadBadUrl, 0, CheckOutcome::kEmptyDocument, kLinkStateListed, "empty"},
        {"http://inu/refused.html", kReadRedirectRefused, 0, CheckOutcome::kRedirectRefused,
         kLinkStateUnclear, "[ 掲載 ]⇒[不明] access failure (redirect"},
        {"http://inu/down.html", kReadAccessFailure, 0, CheckOutcome::kAccessFailure,
         kLinkStateUnclear, "[ 掲載 ]⇒[不明] access failure : (08AB0007)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const PartnerCheckResult r = Check(Partner(c.url, kLinkStateListed, kLinkKindText));
        EXPECT_EQ(r.readCode, c.code);
        EXPECT_EQ(r.httpStatus, c.status);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.stateAfter, c.after);
        EXPECT_EQ(r.kindAfter, kLinkKindText);
        EXPECT_EQ(r.WritesRecord(), c.after == kLinkStateUnclear);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_TRUE(U(r.lines[0]).starts_with(c.linePrefix)) << U(r.lines[0]);
    }
}

TEST_F(PartnerCheckResultTest, AFaultInsideTheCheckIsAProcessErrorAndAStopGoesThrough) {
    pages.Add("http://inu/", {.html = "<a href='http://neko.example.jp/'>猫の森</a>"});
    // A throw from the read becomes a process error with nothing read, no state change, no write
    // and a P-error line.
    pages.FailWith([] { throw std::runtime_error("disk on fire"); });
    const PartnerCheckResult r = Check(Partner("http://inu/", kLinkStateNew, kLinkKindText));
    EXPECT_EQ(r.outcome, CheckOutcome::kProcessError);
    EXPECT_EQ(r.readCode, kReadNotRead);
    EXPECT_EQ(r.stateAfter, kLinkStateNew);
    EXPECT_FALSE(r.WritesRecord());
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.lines[0].starts_with("P-error")) << r.lines[0];

    // FetchCancelled is not caught as a fault and leaves Check, so a stop can end the run.
    pages.FailWith([] { throw FetchCancelled{}; });
    EXPECT_THROW(Check(Partner("http://inu/", kLinkStateNew, kLinkKindText)), FetchCancelled);
}

TEST_F(PartnerCheckResultTest, ADisabledPartnerCheckedDirectlyGetsNoDecisionAndNoLine) {
    pages.Add("http://inu/", {.html = "<a href='http://neko.example.jp/'>猫の森</a>"});
    PartnerToCheck partner = Partner("http://inu/", kLinkStateListed, kLinkKindText);
    partner.checkEnable = false;
    // A disabled partner checked directly gets no reading, no state change and no log line.
    const PartnerCheckResult r = Check(partner);
    EXPECT_EQ(r.outcome, CheckOutcome::kNoDecision);
    EXPECT_EQ(r.stateAfter, kLinkStateListed);
    EXPECT_FALSE(r.WritesRecord());
    EXPECT_TRUE(r.lines.empty());
}

TEST(PartnerToCheckTest, ThePartnerIsReadFromItsGridRowAndItsPageChosenByTopSub) {
    CheckFixture f;
    // B has topSub 1, checking disabled and a complete date. A's stored kind 2 reads as
    // kLinkKindDlBanner.
    f.SetPartners({{.name = "A", .url = "http://a/", .state = kLinkStateApplied, .kind = 2},
                   {.name = "B",
                    .url = "http://b/",
                    .topSub = 1,
                    .checkEnable = 0,
                    .completeDate = "2020/01/01",
                    .linkUrl = "http://b/sub.html"}});
    const PartnerToCheck a = PartnerAtRow(f.Store, f.Order, 1);
    EXPECT_EQ(a.row, 1);
    EXPECT_EQ(a.id, f.Order.At(0));
    // The partner's id leads to the same store index as the grid row does.
    EXPECT_EQ(f.Store.IndexOf(a.id), f.Order.IndexOfRow(f.Store, 1));
    EXPECT_EQ(a.entryId, "08AB0001");
    EXPECT_EQ(a.siteName, "A");
    EXPECT_EQ(a.state, kLinkStateApplied);
    EXPECT_EQ(a.kind, kLinkKindDlBanner);
    EXPECT_TRUE(a.checkEnable);
    EXPECT_FALSE(a.hasCompleteDate);
    EXPECT_EQ(PartnerPageUrl(a), "http://a/");
    PartnerToCheck b = PartnerAtRow(f.Store, f.Order, 2);
    EXPECT_FALSE(b.checkEnable);
    EXPECT_TRUE(b.hasCompleteDate);
    // topSub 1 checks linkUrl, kTopSubBoth checks siteUrl, and kTopSubNone checks nothing.
    EXPECT_EQ(PartnerPageUrl(b), "http://b/sub.html");
    b.topSub = kTopSubBoth;
    EXPECT_EQ(PartnerPageUrl(b), "http://b/");
    b.topSub = kTopSubNone;
    EXPECT_EQ(PartnerPageUrl(b), "");
}

// Records what it was told.
class Listener final : public PartnerCheckListener {
public:
    void OnPartnerChecked(const PartnerCheckResult& result) override {
        told.push_back(result);
        // The log's size at the moment of telling shows whether the lines were already in.
        logLinesThen.push_back(log->LineCount());
    }
    const ResultLog* log = nullptr;
    std::vector<PartnerCheckResult> told;
    std::vector<std::size_t> logLinesThen;
};

TEST(ApplyResultTest, TheRunWritesTheRowAndRecordAppendsTheLinesAndTellsItsListeners) {
    CheckFixture f;
    f.SetPartners({{.name = "A", .url = "http://a/"}, {.name = "B", .url = "http://b/"}});
    LinkCheckRun run(f.Store, f.Order, f.Site, f.Net, f.Log);
    Listener listener;
    listener.log = &f.Log;
    run.AddPartnerListener(&listener);
    run.AddPartnerListener(&listener);  // once only

    // For fills the result from row 2, partner B. The test sets the decision by hand.
    PartnerCheckResult r = PartnerCheckResult::For(PartnerAtRow(f.Store, f.Order, 2));
    r.outcome = CheckOutcome::kListedInFrame;
    r.stateAfter = kLinkStateListed;
    r.kindAfter = kLinkKindIfText;
    r.completeDate = "2024/05/06";
    r.followFlags = kFollowRelSponsored;
    // One line for the partner and one for the sponsored flag.
    r.lines = PartnerResultLines(r);
    ASSERT_EQ(r.lines.size(), 2u);
    // Writes the grid cells and the record, appends the lines, then tells each listener once.
    run.ApplyResult(r);

    EXPECT_EQ(f.NumberCell(kColLinkState, 2), kLinkStateListed);
    EXPECT_EQ(f.NumberCell(kColLinkKind, 2), kLinkKindIfText);
    EXPECT_EQ(f.Cell(kColCompleteDate, 2), "2024/05/06");
    EXPECT_EQ(f.Record(2).LinkState, kLinkStateListed);
    EXPECT_EQ(f.Record(2).LinkKind, kLinkKindIfText);
    EXPECT_EQ(f.Record(2).CompleteDate, "2024/05/06");
    EXPECT_EQ(f.Record(1).LinkState, kLinkStateNew);  // the other partner untouched
    EXPECT_EQ(f.Utf8Log(), (std::vector<std::string>{
                               "[ 新規 ]⇒[ 掲載 ] IF-テキスト: (08AB0002) B",
                               "　　※ sponsored",
                           }));
    ASSERT_EQ(listener.told.size(), 1u);
    EXPECT_EQ(listener.told[0].partner.entryId, "08AB0002");
    EXPECT_EQ(listener.logLinesThen[0], 2u);  // told after the lines were in the log

    // A display-only result writes nothing.
    const VadodedizDataSet before = f.Record(1);
    // A time-out changes no state, so nothing is written and only its line is appended, three
    // lines in all.
    PartnerCheckResult none = PartnerCheckResult::For(PartnerAtRow(f.Store, f.Order, 1));
    none.outcome = CheckOutcome::kTimeOut;
    none.lines = PartnerResultLines(none);
    run.ApplyResult(none);
    EXPECT_EQ(f.Record(1).Note, "");
    EXPECT_EQ(f.Record(1), before);
    EXPECT_EQ(f.Log.LineCount(), 3u);

    // A result whose row shows another record now reaches its record directly.
    PartnerCheckResult moved = PartnerCheckResult::For(PartnerAtRow(f.Store, f.Order, 1));
    // The result belongs to A, but its row now shows B. ApplyResult changes A's record and leaves
    // B's record and row 2's cell alone.
    moved.partner.row = 2;  // row 2 shows the other partner
    moved.outcome = CheckOutcome::kAccessFailure;
    moved.stateAfter = kLinkStateUnclear;
    run.ApplyResult(moved);
    EXPECT_EQ(f.Record(1).LinkState, kLinkStateUnclear);
    EXPECT_EQ(f.Record(2).LinkState, kLinkStateListed);
    EXPECT_EQ(f.NumberCell(kColLinkState, 2), kLinkStateListed);
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// The extra line names a disallowing robots.txt and another canonical address
// only for a link back that was found; the partner's own line never changes.
TEST(PartnerResultLinesTest, RobotsTxtAndCanonicalJoinTheFollowFlagLine) {
    struct Case {
        CheckOutcome outcome;
        std::uint32_t followFlags;
        RobotsTxtVerdict robots;
        std::string canonical;
        // An extra line appears only when the outcome found a link back.
        std::string extra;  // UTF-8; empty: no extra line
    };
    const std::string page = "http://inu/a.html";
    // A disallowing robots.txt adds robots.txt, and an unknown verdict adds nothing. A canonical
    // equal to the page, apart from host case and fragment, adds nothing, and a different one adds
    // canonical. Together the order is follow flags, robots.txt, canonical. NotListed and access
    // failure never get the line.
    const std::vector<Case> cases = {
        {CheckOutcome::kListed, 0, RobotsTxtVerdict::kAllowed, "", ""},
        {CheckOutcome::kListed, 0, RobotsTxtVerdict::kDisallowed, "", "　　※ robots.txt"},
        {CheckOutcome::kListed, 0, RobotsTxtVerdict::kUnknown, "", ""},
        {CheckOutcome::kListed, 0, RobotsTxtVerdict::kAllowed, page, ""},
        {CheckOutcome::kListed, 0, RobotsTxtVerdict::kAllowed, "http://INU/a.html#x", ""},
        {CheckOutcome::kListed, 0, RobotsTxtVerdict::kAllowed, "http://inu/b.html",
         "　　※ canonical"},
        {CheckOutcome::kListedInFrame, kFollowRelNofollow | kFollowMetaNoindex,
         RobotsTxtVerdict::kDisallowed, "http://inu/b.html",
         "　　※ nofollow, meta noindex, robots.txt, canonical"},
        {CheckOutcome::kNotListed, 0, RobotsTxtVerdict::kDisallowed, "http://inu/b.html", ""},
        {CheckOutcome::kAccessFailure, 0, RobotsTxtVerdict::kDisallowed, "", ""},
    };
    for (const Case& c : cases) {
        PartnerCheckResult r = PartnerCheckResult::For(Partner(page, kLinkStateNew, kLinkKindText));
        r.outcome = c.outcome;
        r.stateAfter = c.outcome == CheckOutcome::kNotListed ? kLinkStateNew : kLinkStateListed;
        r.followFlags = c.followFlags;
        // The canonical address is compared with the final address, so it is set to the page.
        r.finalUrl = page;
        // Taken before the robots and canonical fields are set, so the check below shows they
        // leave the partner's own line alone.
        const std::string plainLine = PartnerResultLine(r);
        r.searchEngine.robotsTxt = c.robots;
        r.searchEngine.canonicalUrl = c.canonical;
        const std::vector<std::string> lines = PartnerResultLines(r);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], plainLine);
        if (c.extra.empty()) {
            EXPECT_EQ(lines.size(), 1u) << c.canonical;
        } else {
            ASSERT_EQ(lines.size(), 2u) << c.extra;
            EXPECT_EQ(test::U(lines[1]), c.extra);
        }
    }
}

}  // namespace
}  // namespace kestrel
