// The second look at pages built by scripts, with a renderer the test
// controls: who is rendered, what a rendered link back decides, what the log
// and the result say, and that a failed or late render leaves the raw
// decision.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/check/link_check_engine.h"
#include "core/check/link_check_run.h"
#include "core/support/link_check_fixture.h"

namespace kestrel {
namespace {

using test::CheckFixture;
using test::Partner;
using test::S;
using test::U;

// Appears at the end of each expected log line below.
const std::string kName = "犬の丘";
const std::string kLinkText = "<a href='http://neko.example.jp/'>猫の森</a>";
// A script tag with no link back: the raw page that should lead to a second look.
const std::string kScript = "<script src='app.js'></script>";

// Hands back a fixed document (UTF-8) and notes the pages asked for.
class FakeRenderer final : public PageRenderer {
public:
    explicit FakeRenderer(RenderedPage page) : m_page(std::move(page)) {}
    // Gives the same page whatever the address, and records each call. The test uses the recorded
    // addresses to tell whether the renderer was asked, and for which page.
    RenderedPage Render(std::string_view url) override {
        urls.emplace_back(url);
        return m_page;
    }
    std::vector<std::string> urls;

private:
    RenderedPage m_page;
};

// Wraps a body in a full document with status kRendered. A RenderedPage is built as {status,
// document}.
RenderedPage Rendered(const std::string& body) {
    return {RenderStatus::kRendered, "<html><head></head><body>" + body + "</body></html>"};
}

// The stateAfter value is checked twice: in the result and in the stored record after ApplyResult.
// The log field is the whole UTF-8 log.
struct Case {
    const char* what;
    std::string rawBody;  // the page as served
    RenderedPage rendered;
    bool renders;  // the renderer is asked
    CheckOutcome outcome;
    LinkState stateAfter;
    RenderStatus render;
    std::vector<std::string> log;
};

class SecondLookTest : public ::testing::TestWithParam<Case> {};

TEST_P(SecondLookTest, RendersOnlyScriptPagesWithoutTheLinkAndDecidesOnTheDocument) {
    const Case& c = GetParam();
    CheckFixture f;
    f.Server.Page("/p.html", S("<html><body>" + c.rawBody + "</body></html>"),
                  "text/html; charset=Shift_JIS");
    // The partner starts not listed, so every expected log line begins with [非掲載].
    f.SetPartners({{.name = kName,
                    .url = f.Server.Url("/p.html"),
                    .state = kLinkStateNotListed,
                    .completeDate = "2020/01/01"}});
    // The session is opened by hand because engine.Check is called directly, not through a run.
    ASSERT_TRUE(f.Net.Internet_OpenSession());
    FakeRenderer renderer(c.rendered);
    LinkCheckEngine engine(f.Site);
    engine.SetRenderer(&renderer);
    const PartnerCheckResult r = engine.Check(PartnerAtRow(f.Store, f.Order, 1), f.Net);
    // Writes the result to the store and the log, which the record and log checks below read back.
    LinkCheckRun(f.Store, f.Order, f.Site, f.Net, f.Log).ApplyResult(r);

    // The renderer is asked exactly once, with the page address, or not at all.
    EXPECT_EQ(renderer.urls, c.renders ? std::vector<std::string>{f.Server.Url("/p.html")}
                                       : std::vector<std::string>{});
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.stateAfter, c.stateAfter);
    EXPECT_EQ(r.render, c.render);
    // The search-engine flag is set only when rendering succeeded, not on a timeout or failure.
    EXPECT_EQ(r.searchEngine.rendered, c.render == RenderStatus::kRendered);
    EXPECT_EQ(f.Record(1).LinkState, c.stateAfter);
    EXPECT_EQ(f.Utf8Log(), c.log);
}

const std::string kListedLine = "[非掲載]⇒[ 掲載 ] テキスト : (08AB0001) " + kName;
const std::string kNotListedLine = "[非掲載]⇒[非掲載] テキスト : (08AB0001) " + kName;

// A timeout or failure falls back to the raw page, which has no link, so it is not listed and gets
// a note. A page with no script is never rendered, even though the renderer would return a link. A
// raw page that already links back is decided without rendering.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondLookTest,
    ::testing::Values(
        Case{"a script builds the link back",
             kScript,
             Rendered(kLinkText),
             true,
             CheckOutcome::kListed,
             kLinkStateListed,
             RenderStatus::kRendered,
             {kListedLine, "　　※ JavaScript で作られたリンクを確認しました"}},
        Case{"the script tag in capitals",
             "<SCRIPT>x()</SCRIPT>",
             Rendered(kLinkText),
             true,
             CheckOutcome::kListed,
             kLinkStateListed,
             RenderStatus::kRendered,
             {kListedLine, "　　※ JavaScript で作られたリンクを確認しました"}},
        Case{"the scripts add no link back",
             kScript,
             Rendered("<p>none</p>"),
             true,
             CheckOutcome::kNotListed,
             kLinkStateNotListed,
             RenderStatus::kRendered,
             {kNotListedLine, "　　※ JavaScript 実行後のページにもリンクがありません"}},
        Case{"the render times out",
             kScript,
             {RenderStatus::kTimedOut, {}},
             true,
             CheckOutcome::kNotListed,
             kLinkStateNotListed,
             RenderStatus::kTimedOut,
             {kNotListedLine, "　　※ JavaScript の実行が時間切れになりました（元のページで判定）"}},
        // A document that came with a failure is never searched.
        Case{"the renderer fails",
             kScript,
             {RenderStatus::kFailed, "<a href='http://neko.example.jp/'>猫の森</a>"},
             true,
             CheckOutcome::kNotListed,
             kLinkStateNotListed,
             RenderStatus::kFailed,
             {kNotListedLine, "　　※ JavaScript の実行に失敗しました（元のページで判定）"}},
        Case{"no script in the page",
             "<p>plain</p>",
             Rendered(kLinkText),
             false,
             CheckOutcome::kNotListed,
             kLinkStateNotListed,
             RenderStatus::kNotRendered,
             {kNotListedLine}},
        Case{"the raw page links back",
             kScript + kLinkText,
             Rendered(""),
             false,
             CheckOutcome::kListed,
             kLinkStateListed,
             RenderStatus::kNotRendered,
             {kListedLine}}),
    [](const ::testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

// Without a renderer (rendering off) a script page is decided on its raw
// HTML alone, as before.
TEST(SecondLookOff, WithoutARendererTheRawPageDecides) {
    CheckFixture f;
    f.Server.Page("/p.html", S("<html><body>" + kScript + "</body></html>"),
                  "text/html; charset=Shift_JIS");
    // No renderer is set, so the script page is judged on the raw HTML, and only the partner line
    // is written.
    f.SetPartners({{.name = kName, .url = f.Server.Url("/p.html"), .state = kLinkStateNotListed}});
    ASSERT_TRUE(f.Net.Internet_OpenSession());
    LinkCheckEngine engine(f.Site);
    const PartnerCheckResult r = engine.Check(PartnerAtRow(f.Store, f.Order, 1), f.Net);
    EXPECT_EQ(r.outcome, CheckOutcome::kNotListed);
    EXPECT_EQ(r.render, RenderStatus::kNotRendered);
    EXPECT_FALSE(r.searchEngine.rendered);
    EXPECT_EQ(r.lines.size(), 1u);
}

// A page that could not be read is not rendered: only "no link back" is
// looked at again.
TEST(SecondLookOff, AMissingPageIsNotRendered) {
    CheckFixture f;
    // /gone.html is never routed on the server, so the read fails before any second look.
    f.SetPartners({{.name = kName, .url = f.Server.Url("/gone.html")}});
    ASSERT_TRUE(f.Net.Internet_OpenSession());
    FakeRenderer renderer(Rendered(kLinkText));
    LinkCheckEngine engine(f.Site);
    engine.SetRenderer(&renderer);
    const PartnerCheckResult r = engine.Check(PartnerAtRow(f.Store, f.Order, 1), f.Net);
    EXPECT_EQ(r.outcome, CheckOutcome::kDocumentNotFound);
    EXPECT_TRUE(renderer.urls.empty());
}

TEST(PageHoldsScript, FindsTheTagInAnyCase) {
    EXPECT_TRUE(PageHoldsScript("<html><script>"));
    EXPECT_TRUE(PageHoldsScript("<ScRiPt src=x>"));
    // The "<" stands before "no", so the text holds no "<script" at all.
    EXPECT_FALSE(PageHoldsScript("<noscript"));  // no "<script" in it
    EXPECT_FALSE(PageHoldsScript("script"));
    // The tag name is cut short, so it does not match.
    EXPECT_FALSE(PageHoldsScript("<scrip"));
}

}  // namespace
}  // namespace kestrel
