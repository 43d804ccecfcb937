// The check of one partner against pages served on 127.0.0.1: states, kinds,
// result lines, frames, inline frames, completion dates and failures.
#include "core/check/link_check_engine.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/check/check_texts.h"
#include "core/check/link_check_run.h"
#include "core/check/result_lines.h"
#include "core/list/record_change_observer.h"
#include "core/support/link_check_fixture.h"
#include "core/util/function_id.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;
using test::CheckFixture;
using test::Partner;
using test::S;
using test::U;

// The partner name that ends every expected log line, after the row's id.
const std::string kName = "犬の丘";
const std::string kToday = "2024/05/06";
// Anchors by what they hold: text only, a site image only, text with a site image, text with an
// image that is not on the site, and the text こちら.
const std::string kLinkText = "<a href='http://neko.example.jp/'>猫の森</a>";
const std::string kLinkBanner =
    "<a href='http://neko.example.jp/index.html'><img src='http://neko.example.jp/bn1.gif'></a>";
const std::string kLinkTextAndBanner =
    "<a href='http://neko.example.jp/'>猫の森<img src='http://neko.example.jp/bn2.gif'></a>";
const std::string kLinkTextAndCopy =
    "<a href='http://neko.example.jp/index.htm'>猫の森<img src='copy.gif'></a>";
const std::string kLinkHere = "<a href='http://neko.example.jp/'>こちら</a>";

// Converts with iconv in one call. The buffer of twice the input plus 16 bytes leaves room for
// these texts, and the resize cuts off the unused tail that outLeft counts.
std::string ToEucJp(const std::string& utf8) {
    iconv_t cd = ::iconv_open("EUC-JP", "UTF-8");
    std::string out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    ::iconv(cd, &in, &inLeft, &o, &outLeft);
    ::iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// The check of data index i (list row i + 1) as a run makes it: the result
// from the partner and the Internet object, then applied to its record and
// the log.
PartnerCheckResult CheckWith(LinkCheckEngine& engine, int i, CheckFixture& f) {
    // PartnerAtRow takes the 1-based list row, hence i + 1.
    PartnerCheckResult result = engine.Check(PartnerAtRow(f.Store, f.Order, i + 1), f.Net);
    // A fresh LinkCheckRun writes the result to the record and appends its log line, which the
    // tests then read.
    LinkCheckRun(f.Store, f.Order, f.Site, f.Net, f.Log).ApplyResult(result);
    return result;
}

// Counts the writes of records the store tells about.
class WriteCounter final : public RecordChangeObserver {
public:
    void RecordAdded(const VadodedizDataSource&, std::int32_t) override {}
    // Only RecordWriting is counted; the other notifications are ignored.
    void RecordWriting(const VadodedizDataSource&, std::int32_t) override { ++count; }
    void RecordWritten(const VadodedizDataSource&, std::int32_t) override {}
    void RecordsDeleting(const VadodedizDataSource&, std::span<const std::int32_t>) override {}
    void StoreCleared() override {}
    int count = 0;
};

// Changes the record shown at a list row, as another command would.
template <typename Change>
void ChangeRecord(CheckFixture& f, int row, Change change) {
    // Order is indexed from 0 while rows count from 1, hence row - 1.
    const PartnerId id = f.Order.At(row - 1);
    std::optional<kestrel::Partner> partner = f.Store.Get(id);
    ASSERT_TRUE(partner.has_value());
    change(*partner);
    ASSERT_TRUE(f.Store.Update(id, *partner));
}

class LinkCheckEngineTest : public ::testing::Test {
protected:
    // Every check needs an open Internet session; if it cannot be opened, the test stops there.
    void SetUp() override { ASSERT_TRUE(f.Net.Internet_OpenSession()); }

    // A Shift_JIS page (declared in the response header) from UTF-8 text.
    void Serve(const std::string& path, const std::string& utf8Body) {
        f.Server.Page(path, S("<html><body>" + utf8Body + "</body></html>"),
                      "text/html; charset=Shift_JIS");
    }
    std::string Url(const std::string& path) { return f.Server.Url(path); }

    // One partner on /p.html, checked once.
    void CheckOne(Partner partner) {
        // An empty name or URL takes the default, so cases give only the fields they vary.
        if (partner.name.empty()) partner.name = kName;
        if (partner.url.empty()) partner.url = Url("/p.html");
        f.SetPartners({partner});
        Check(0);
    }
    void Check(int i) {
        // A new engine for each check, so nothing carries over from one check to the next.
        LinkCheckEngine engine(f.Site);
        // The clock is fixed at noon of 2024/05/06, so a date written by the check equals kToday.
        engine.SetClock([] { return test::LocalNoon(2024, 5, 6); });
        CheckWith(engine, i, f);
    }
    std::vector<std::string> Log() const { return f.Utf8Log(); }

    CheckFixture f;
};

// The page, the partner's kind and state before the check, the state and kind expected after it,
// and the start of the log line.
struct KindCase {
    const char* name;
    std::string page;
    std::int32_t kind;
    std::int32_t state;
    std::int32_t newState;
    std::int32_t newKind;
    std::string line;  // without the id and name
};

// A matching link moves the state to 2 (掲載) and sets the completion date. Without one, 2 becomes 3
// and 0 stays 0. An unset kind (-1) never matches. Kind 4 (IF-テキスト) expects its link in an inline
// frame, so a plain link on the page is refused. A link later on the page may still match.
TEST_F(LinkCheckEngineTest, DecidesStateAndKindFromTheLinksOnThePage) {
    const std::vector<KindCase> cases = {
        {"text for テキスト", kLinkText, 0, 0, 2, 0, "[ 新規 ]⇒[ 掲載 ] テキスト : "},
        {"banner for バナー", kLinkBanner, 1, 1, 2, 1, "[申請中]⇒[ 掲載 ] バナー   : "},
        {"copy for DLバナー", kLinkTextAndCopy, 2, 3, 2, 2, "[非掲載]⇒[ 掲載 ] DLバナー : "},
        {"text and banner for 両方", kLinkTextAndBanner, 3, 4, 2, 3,
         "[ 不明 ]⇒[ 掲載 ] 両方     : "},
        {"text and copy for 両方", kLinkTextAndCopy, 3, -1, 2, 3, "[      ]⇒[ 掲載 ] 両方     : "},
        {"text and copy for テキスト", kLinkTextAndCopy, 0, 0, 2, 0,
         "[ 新規 ]⇒[ 掲載 ] テキスト : "},
        {"text and banner is no テキスト", kLinkTextAndBanner, 0, 2, 3, 0,
         "[ 掲載 ]⇒[非掲載] テキスト : "},
        {"text is no バナー", kLinkText, 1, 2, 3, 1, "[ 掲載 ]⇒[非掲載] バナー   : "},
        {"banner is no 両方", kLinkBanner, 3, 0, 0, 3, "[ 新規 ]⇒[ 新規 ] 両方     : "},
        {"こちら records nothing", kLinkHere, 0, 2, 3, 0, "[ 掲載 ]⇒[非掲載] テキスト : "},
        {"unset kind never matches", kLinkText, -1, 0, 0, -1, "[ 新規 ]⇒[ 新規 ]          : "},
        {"IF-テキスト refused on the page itself", kLinkText, 4, 2, 3, 4,
         "[ 掲載 ]⇒[非掲載]          : "},
        {"a later link may match", kLinkBanner + kLinkText, 0, 0, 2, 0,
         "[ 新規 ]⇒[ 掲載 ] テキスト : "},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset leaves each case's log holding only its own line.
        f.Reset();
        Serve("/p.html", c.page);
        CheckOne({.state = c.state, .kind = c.kind});
        const VadodedizDataSet record = f.Record(1);
        EXPECT_EQ(record.LinkState, c.newState);
        EXPECT_EQ(record.LinkKind, c.newKind);
        // The list cell must show the same new state as the record.
        EXPECT_EQ(f.NumberCell(kColLinkState, 1), c.newState);
        EXPECT_EQ(Log(), std::vector<std::string>{c.line + "(08AB0001) " + kName});
        // Only a move into 掲載 writes today's date; in the other cases the record had none and
        // keeps none.
        EXPECT_EQ(record.CompleteDate, c.newState == 2 ? kToday : "");
    }
}

struct NotFoundCase {
    std::int32_t state;
    std::int32_t newState;
    const char* label;
};

// Every state and kind meets a page whose only link is こちら. States 0, 1 and 3 stay. States 2, 4
// and the out-of-range 9 become 3. The unset state -1 becomes 0. The kind and an earlier
// completion date never change.
TEST_F(LinkCheckEngineTest, WithoutALinkBackTheStateTableApplies) {
    const NotFoundCase cases[] = {
        {0, 0, "[ 新規 ]⇒[ 新規 ]"}, {1, 1, "[申請中]⇒[申請中]"}, {2, 3, "[ 掲載 ]⇒[非掲載]"},
        {3, 3, "[非掲載]⇒[非掲載]"}, {4, 3, "[ 不明 ]⇒[非掲載]"}, {-1, 0, "[      ]⇒[ 新規 ]"},
        {9, 3, "[      ]⇒[非掲載]"},
    };
    // Kind labels padded to one width; kind 4 prints as blanks in these lines.
    const char* kindLabels[] = {"テキスト", "バナー  ", "DLバナー", "両方    ", "        "};
    // Served once before the loop; the cases rely on Reset leaving the page served.
    Serve("/p.html", "<p>no link back here</p>" + kLinkHere);
    for (const NotFoundCase& c : cases) {
        for (int kind = 0; kind <= 4; ++kind) {
            SCOPED_TRACE(std::to_string(c.state) + " kind " + std::to_string(kind));
            f.Reset();
            CheckOne({.state = c.state, .kind = kind, .completeDate = "2001/02/03"});
            EXPECT_EQ(Log(), std::vector<std::string>{std::string(c.label) + " " +
                                                      kindLabels[kind] + " : (08AB0001) " + kName});
            const VadodedizDataSet record = f.Record(1);
            EXPECT_EQ(record.LinkState, c.newState);
            EXPECT_EQ(record.LinkKind, kind);
            EXPECT_EQ(record.CompleteDate, "2001/02/03");
        }
    }
}

TEST_F(LinkCheckEngineTest, NoLinkBackWritesTheRecordOnlyWhenTheStateChanges) {
    Serve("/p.html", kLinkHere);
    f.SetPartners({{.name = kName, .url = Url("/p.html"), .state = 0}});
    // The store's observer hears whether the check wrote the record.
    WriteCounter writes;
    f.Store.SetChangeObserver(&writes);
    Check(0);
    // State 0 stays 0 without a link back, so the record is not written.
    EXPECT_EQ(writes.count, 0);
    EXPECT_EQ(f.Record(1).Note, "");
    // Changed behind the check's back: the write keeps what it does not decide.
    ChangeRecord(f, 1, [](kestrel::Partner& p) {
        p.State = kLinkStateListed;
        p.Note = "changed in the store";
    });
    writes.count = 0;
    // The check reads the record anew. It sees 掲載, writes 非掲載 once and keeps the note set by the
    // change.
    Check(0);
    EXPECT_EQ(writes.count, 1);
    EXPECT_EQ(f.Record(1).Note, "changed in the store");
    EXPECT_EQ(f.Record(1).LinkState, kLinkStateNotListed);
    // Detaches the observer before writes goes out of scope.
    f.Store.SetChangeObserver(nullptr);
}

// A link back on a 非掲載 partner keeps its old date. Once the date is cleared, the next check sets
// today's.
TEST_F(LinkCheckEngineTest, CompleteDateIsSetOnceAndKept) {
    Serve("/p.html", kLinkText);
    CheckOne({.state = 3, .kind = 0, .completeDate = "2019/01/02"});
    EXPECT_EQ(f.Record(1).CompleteDate, "2019/01/02");
    EXPECT_EQ(f.Record(1).LinkState, kLinkStateListed);
    ChangeRecord(f, 1, [](kestrel::Partner& p) { p.CompleteDate.clear(); });
    Check(0);
    EXPECT_EQ(f.Record(1).CompleteDate, kToday);
}

// topSub 1 checks linkUrl instead of url, so row 1 is found listed through /sub.html. Row 2, with
// topSub 2, checks its own url. Neither row requests /top.html.
TEST_F(LinkCheckEngineTest, TheSubPageIsCheckedForTopSubOne) {
    Serve("/top.html", "nothing");
    Serve("/sub.html", kLinkText);
    f.SetPartners(
        {{.name = kName, .url = Url("/top.html"), .topSub = 1, .linkUrl = Url("/sub.html")},
         {.name = kName, .url = Url("/sub.html"), .topSub = 2, .linkUrl = Url("/top.html")}});
    Check(0);
    Check(1);
    EXPECT_EQ(f.Record(1).LinkState, kLinkStateListed);
    EXPECT_EQ(f.Record(2).LinkState, kLinkStateListed);
    EXPECT_EQ(f.Server.RequestCount("/top.html"), 0);
}

// Neither response header names a charset, so each page's encoding must come from its meta
// element. The EUC-JP page is made by ToEucJp.
TEST_F(LinkCheckEngineTest, JapaneseSiteNameIsFoundInEucJpAndUtf8Pages) {
    const std::string body =
        "<html><body><p>相互リンク</p><a href='http://neko.example.jp/'>ようこそ猫の森へ</a>"
        "</body></html>";
    f.Server.Page("/euc.html", ToEucJp("<meta charset=EUC-JP>" + body), "text/html");
    f.Server.Page("/utf8.html", "<meta charset=UTF-8>" + body, "text/html");
    f.SetPartners({{.name = "ウサギの森", .url = Url("/euc.html")},
                   {.name = "鹿の谷", .url = Url("/utf8.html")}});
    Check(0);
    Check(1);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) ウサギの森",
                         "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0002) 鹿の谷",
                     }));
}

// An inline frame replaces the page's own links, and its src need not be its first attribute. A's
// frame holds text and banner, so A becomes IF-両方 (kind 7) despite the plain link on its page. B's
// IF-テキスト is found. C's frame has no link back, so C goes to 非掲載. D's frame is missing, which
// makes D 不明 (4).
TEST_F(LinkCheckEngineTest, InlineFrameLinksSetTheIfKinds) {
    Serve("/if-both.html", kLinkTextAndBanner);
    Serve("/if-text.html", kLinkText);
    Serve("/if-none.html", kLinkHere);
    // The page's own links do not count once an inline frame is followed.
    Serve("/a.html", kLinkText + "<iframe name=x src='if-both.html'></iframe>");
    Serve("/b.html", "<iframe src='if-text.html' name=y></iframe>");
    Serve("/c.html", "<iframe src='if-none.html'></iframe>");
    Serve("/d.html", "<iframe src='/missing.html'></iframe>");
    f.SetPartners({{.name = "A", .url = Url("/a.html"), .state = 0, .kind = -1},
                   {.name = "B", .url = Url("/b.html"), .state = 1, .kind = 4},
                   {.name = "C", .url = Url("/c.html"), .state = 2, .kind = 5},
                   {.name = "D", .url = Url("/d.html"), .state = 2, .kind = 0}});
    for (int i = 0; i < 4; ++i) Check(i);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "[ 新規 ]⇒[ 掲載 ] IF-両方    : (08AB0001) A",
                         "[申請中]⇒[ 掲載 ] IF-テキスト: (08AB0002) B",
                         "[ 掲載 ]⇒[非掲載]          : (08AB0003) C",
                         "[ 掲載 ]⇒[不明] access failure : (08AB0004) D",
                     }));
    const std::int32_t kinds[] = {7, 4, 5, 0};
    const std::int32_t states[] = {2, 2, 3, 4};
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(f.Record(row).LinkKind, kinds[row - 1]) << row;
        EXPECT_EQ(f.Record(row).LinkState, states[row - 1]) << row;
    }
    EXPECT_EQ(f.Record(1).CompleteDate, kToday);
    // C moves to 非掲載 and had no date, so none is written.
    EXPECT_EQ(f.Record(3).CompleteDate, "");
}

// A banner in A's frame turns kind 1 into 5 (IF-バナー); B's kind 6 (IF-DLバナー) is kept. Unclosed
// iframe tags are still followed.
TEST_F(LinkCheckEngineTest, InlineFramesOfBannerKindsUseTheirOwnRules) {
    Serve("/if-banner.html", kLinkBanner);
    Serve("/if-copy.html", kLinkTextAndCopy);
    Serve("/p1.html", "<iframe src='if-banner.html'>");
    Serve("/p2.html", "<iframe src='if-copy.html'>");
    f.SetPartners({{.name = "A", .url = Url("/p1.html"), .kind = 1},
                   {.name = "B", .url = Url("/p2.html"), .kind = 6}});
    Check(0);
    Check(1);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "[ 新規 ]⇒[ 掲載 ] IF-バナー  : (08AB0001) A",
                         "[ 新規 ]⇒[ 掲載 ] IF-DLバナー: (08AB0002) B",
                     }));
    EXPECT_EQ(f.Record(1).LinkKind, 5);
    EXPECT_EQ(f.Record(2).LinkKind, 6);
}

// Frames are followed one level only. A's second frame, reached through ../ and /, holds the link.
// B's only frame is itself a frameset, so no link is found. C is searched as a page of its own.
// The iframe inside main.html is never fetched, and only A requests main.html.
TEST_F(LinkCheckEngineTest, FramesetsAreSearchedOneLevelDeep) {
    Serve("/menu.html", "<a href='http://other/'>menu</a>");
    Serve("/main.html", kLinkText + "<iframe src='deep.html'></iframe>");
    Serve("/deep.html", kLinkTextAndBanner);
    Serve("/nested.html", "<frameset><frame src='main.html'></frameset>");
    // Relative sources resolve against the page; the link back is in the second frame.
    Serve("/fs/a.html", "<frameset><frame src='../menu.html'><frame src='/main.html'></frameset>");
    // Frames inside frames are not followed.
    Serve("/fs/b.html", "<frameset><frame src='../nested.html'></frameset>");
    // A frame whose src is not its first attribute is not followed: the page
    // itself is searched.
    Serve("/fs/c.html", "<frameset><frame name=main src='../main.html'></frameset>");
    f.SetPartners({{.name = "A", .url = Url("/fs/a.html"), .kind = 0},
                   {.name = "B", .url = Url("/fs/b.html"), .state = 2, .kind = 0},
                   {.name = "C", .url = Url("/fs/c.html"), .state = 2, .kind = 3}});
    for (int i = 0; i < 3; ++i) Check(i);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "[ 新規 ]⇒[ 掲載 ] テキスト : (08AB0001) A",
                         "[ 掲載 ]⇒[非掲載] テキスト : (08AB0002) B",
                         "[ 掲載 ]⇒[非掲載] 両方     : (08AB0003) C",
                     }));
    EXPECT_EQ(f.Server.RequestCount("/deep.html"), 0);
    EXPECT_EQ(f.Server.RequestCount("/main.html"), 1);
}

// Two frames stall for 20 s and one is missing. Any frame that cannot be fetched makes the check
// an access failure, and the state becomes 不明 whatever it was.
TEST_F(LinkCheckEngineTest, FramesThatCannotBeFetchedOrAnalysedMakeTheStateUnclear) {
    f.Server.Stall("/slow1.html", "<html>", 20s);
    f.Server.Stall("/slow2.html", "<html>", 20s);
    Serve("/timeouts.html", "<frameset><frame src='slow1.html'><frame src='slow2.html'>");
    Serve("/missing.html", "<frameset><frame src='nothing-here.html'></frameset>");
    f.SetPartners({{.name = "A", .url = Url("/timeouts.html"), .state = 2},
                   {.name = "B", .url = Url("/missing.html"), .state = 0}});
    Check(0);
    Check(1);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "[ 掲載 ]⇒[不明] access failure : (08AB0001) A",
                         "[ 新規 ]⇒[不明] access failure : (08AB0002) B",
                     }));
    EXPECT_EQ(f.Record(1).LinkState, kLinkStateUnclear);
    EXPECT_EQ(f.Record(2).LinkState, kLinkStateUnclear);
}

TEST_F(LinkCheckEngineTest, APageTheLexerCannotFinishIsAnAnalyzeFailure) {
    // The lexer looks at its clock every few kilobytes.
    Serve("/p.html", kLinkText + "<p>" + std::string(20000, 'x') + "</p>");
    Serve("/fs.html", "<frameset><frame src='p.html'></frameset>");
    f.SetPartners({{.name = "A", .url = Url("/p.html"), .state = 2},
                   {.name = "B", .url = Url("/fs.html"), .state = 1}});
    LinkCheckEngine engine(f.Site);
    // A lexer whose clock jumps past its time limit fails every analysis.
    auto now = std::chrono::steady_clock::now();
    // now is captured by reference and grows by 20 s on each read, so every time-limit check finds
    // the limit passed, for the page and for the frame alike.
    engine.Lexer().SetClock([&now] { return now += 20s; });
    CheckWith(engine, 0, f);
    CheckWith(engine, 1, f);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "[ 掲載 ]⇒[不明] analyze failure : (08AB0001) A",
                         "[申請中]⇒[不明] analyze failure : (08AB0002) B",
                     }));
    EXPECT_EQ(f.Record(1).LinkState, kLinkStateUnclear);
    EXPECT_EQ(f.Record(2).LinkState, kLinkStateUnclear);
}

// These failures write only a display line and leave each state at 掲載 (2). Labels are padded to 28
// Shift_JIS bytes before the colon, and names to 60. An empty name prints as no title, and a
// longer name is cut to 56 bytes plus " ...". 404 and 500 both show as not found. The windows-1252
// page shows as ？.
TEST_F(LinkCheckEngineTest, NetworkAndCharsetProblemsGiveDisplayOnlyLines) {
    const std::string longName(70, 'N');
    f.Server.Page("/404.html", "gone", "text/html", 404);
    f.Server.Page("/500.html", "oops", "text/html", 500);
    f.Server.Page("/empty.html", "", "text/html; charset=Shift_JIS");
    f.Server.Page("/latin.html", "<meta charset=windows-1252><p>\xE9t\xE9", "text/html");
    f.Server.Stall("/stall.html", "<html>", 20s);
    f.SetPartners({{.name = kName, .url = Url("/404.html"), .state = 2},
                   {.name = "", .url = Url("/500.html"), .state = 2},
                   {.name = kName, .url = Url("/empty.html"), .state = 2},
                   {.name = kName, .url = Url("/latin.html"), .state = 2},
                   {.name = longName, .url = Url("/stall.html"), .state = 2}});
    for (int i = 0; i < 5; ++i) Check(i);
    // kName takes 6 bytes in Shift_JIS, so 54 blanks pad it to 60.
    const std::string name = S(kName) + std::string(60 - 6, ' ');
    const std::vector<std::string> expected = {
        "not found" + std::string(19, ' ') + ": (08AB0001) " + name,
        "not found" + std::string(19, ' ') + ": (08AB0002) no title" + std::string(52, ' '),
        "empty" + std::string(23, ' ') + ": (08AB0003) " + name,
        S("？") + std::string(26, ' ') + ": (08AB0004) " + name,
        "TimeOut" + std::string(21, ' ') + ": (08AB0005) " + std::string(56, 'N') + " ...",
    };
    EXPECT_EQ(f.Log.Lines(), expected);
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(f.Record(row).LinkState, 2) << row;
}

TEST_F(LinkCheckEngineTest, HostileServersEndInOneLineEach) {
    f.Server.Redirect("/loop1", "/loop2");
    f.Server.Redirect("/loop2", "/loop1");
    f.Server.Endless("/endless", "<p>and more ", 20ms);
    // 8 KB chunks with no delay, so the body runs into the 1 MB cut.
    f.Server.Endless("/huge", std::string(8192, 'x'), 0ms);
    test::RawTcpServer garbage([](int fd, test::RawTcpServer&) {
        test::RawTcpServer::ReadRequestHead(fd);
        // The length is given as 14 so that the leading NUL byte is sent too.
        test::RawTcpServer::SendAll(fd, std::string("\x00\xFF garbage\r\n\r\n", 14));
    });
    f.SetPartners({{.name = "A", .url = Url("/loop1")},
                   {.name = "B", .url = Url("/endless")},
                   {.name = "C", .url = Url("/huge")},
                   {.name = "D", .url = garbage.Url("/")},
                   {.name = "E", .url = "HTTP://neko/"}});
    // Each hostile server must end in exactly one log line: the redirect loop, the slow endless
    // body, the huge body, the garbage reply and the upper-case scheme.
    for (int i = 0; i < 5; ++i) Check(i);
    const auto lines = f.Log.Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].substr(0, 9), "not found");
    EXPECT_EQ(lines[1].substr(0, 7), "TimeOut");
    // A body cut at 1 MB is analysed as far as it came.
    EXPECT_EQ(U(lines[2]), "[ 新規 ]⇒[ 新規 ] テキスト : (08AB0003) C");
    EXPECT_EQ(U(lines[3]), "[ 新規 ]⇒[不明] access failure : (08AB0004) D");
    EXPECT_EQ(lines[4].substr(0, 5), "empty");  // not an http URL: no request at all
}

TEST_F(LinkCheckEngineTest, TheLogIsTrimmedBeforeA500thLine) {
    Serve("/p.html", kLinkText);
    f.SetPartners({{.name = kName, .url = Url("/p.html")}});
    for (int n = 0; n < 499; ++n) f.Log.Append("line " + std::to_string(n));
    Check(0);
    ASSERT_EQ(f.Log.LineCount(), 500u);
    EXPECT_EQ(f.Log.Line(0), "line 0");
    Check(0);  // 500 lines: the first 20 go, the new first line is the marker
    ASSERT_EQ(f.Log.LineCount(), 481u);
    EXPECT_EQ(U(f.Log.Line(0)), "．．．（省略）");
    EXPECT_EQ(f.Log.Line(1), "line 21");
    EXPECT_EQ(U(f.Log.Lines().back()), "[ 掲載 ]⇒[ 掲載 ] テキスト : (08AB0001) " + kName);
}

TEST_F(LinkCheckEngineTest, StepsRecordTheirFunctionIds) {
    Serve("/p.html", kLinkHere);
    CheckOne({.state = 0});
    // CurrentFunctionName reports the last step entered; after a whole check that is
    // Engine_DeleteListItems.
    EXPECT_EQ(CurrentFunctionName(), "Engine_DeleteListItems");
    LinkCheckEngine engine(f.Site);
    // A result for row 1 made without a fetch, enough to run single steps on their own.
    PartnerCheckResult result = PartnerCheckResult::For(PartnerAtRow(f.Store, f.Order, 1));
    engine.Engine_SetCompleteDate(result);
    EXPECT_EQ(CurrentFunctionName(), "Engine_SetCompleteDate");
    Engine_GetBeforeLinkStateString(result.stateBefore);
    EXPECT_EQ(CurrentFunctionName(), "Engine_GetBeforeLinkStateString");
    engine.Engine_SearchFrameLink();
    EXPECT_EQ(CurrentFunctionName(), "Engine_SearchFrameLink");
}

// A partner on a public address whose page redirects into the internal
// network: access failure, with the reason in the line.
TEST(LinkCheckEngineRedirectRule, ARefusedRedirectIsAnAccessFailureThatSaysWhy) {
    FetchLimits limits = test::ShortCheckLimits();
    limits.isInternalAddress = [](std::string_view ip) { return ip != "127.0.0.1"; };
    CheckFixture f(limits);
    test::LocalHttpServer internal(test::LocalHttpServer::Scheme::kHttp, "127.0.0.2");
    internal.Page("/p.html", S("<html><body>" + kLinkText + "</body></html>"),
                  "text/html; charset=Shift_JIS");
    f.Server.Redirect("/p.html", internal.Url("/p.html"));
    f.SetPartners({{.name = kName, .url = f.Server.Url("/p.html"), .state = kLinkStateListed}});
    ASSERT_TRUE(f.Net.Internet_OpenSession());
    LinkCheckEngine engine(f.Site);
    CheckWith(engine, 0, f);
    EXPECT_EQ(f.Utf8Log(),
              std::vector<std::string>{
                  "[ 掲載 ]⇒[不明] access failure (redirect to a private address) : (08AB0001) " +
                  kName});
    EXPECT_EQ(f.Record(1).LinkState, kLinkStateUnclear);
    // The redirect is refused before it is followed, so the internal server is never asked.
    EXPECT_EQ(internal.RequestCount("/p.html"), 0);
}

}  // namespace
}  // namespace kestrel
