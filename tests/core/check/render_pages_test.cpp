// The second look with the real renderer: kestrel-render loads pages of a
// local server whose scripts build the link back in different ways, and the
// engine decides on the document it prints. The page server counts as a
// public address for the renderer (as the redirect tests treat 127.0.0.1),
// so that the private-address rule is in force; 127.0.0.2 is the internal
// network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/check/link_check_engine.h"
#include "core/check/link_check_run.h"
#include "core/check/spawned_page_renderer.h"
#include "core/support/link_check_fixture.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;
using test::CheckFixture;
using test::LocalHttpServer;
using test::S;

const std::string kName = "犬の丘";
const std::string kLink = "<a href='http://neko.example.jp/'>猫の森</a>";
const std::string kLinksJson = R"([{"url": "http://neko.example.jp/", "name": "猫の森"}])";

// Fills the element "links" with the anchors of a JSON list from url.
std::string FetchScript(const std::string& url) {
    return "<div id='links'></div><script>fetch('" + url +
           "').then(function (r) { return r.json(); }).then(function (list) {"
           "  list.forEach(function (x) {"
           "    var a = document.createElement('a'); a.href = x.url; a.textContent = x.name;"
           "    document.getElementById('links').appendChild(a); }); });</script>";
}

class RenderPagesTest : public ::testing::Test {
protected:
    RenderPagesTest() : internal(LocalHttpServer::Scheme::kHttp, "127.0.0.2") {
        Serve("/write.html", "<script>document.write(\"" + kLink + "\");</script>");
        Serve("/timer.html",
              "<div id='links'></div><script>setTimeout(function () {"
              " document.getElementById('links').innerHTML = \"" +
                  kLink + "\"; }, 500);</script>");
        Serve("/fetch.html", FetchScript("links.json"));
        f.Server.Page("/links.json", kLinksJson, "application/json");
        Serve("/never.html",
              "<p id='p'></p><script>document.getElementById('p').textContent ="
              " 'built by a script';</script>");
        Serve("/loop.html", "<script>for (;;) {}</script>");
        // Reaches into the internal network by a script's request and by a
        // redirect of a script source.
        internal.Page("/links.json", kLinksJson, "application/json");
        internal.Page("/links.js", "document.write(\"" + S(kLink) + "\");",
                      "text/javascript; charset=Shift_JIS");
        f.Server.Redirect("/redirected.js", internal.Url("/links.js"));
        Serve("/private.html",
              FetchScript(internal.Url("/links.json")) + "<script src='redirected.js'></script>");
        EXPECT_TRUE(f.Net.Internet_OpenSession());
    }

    void Serve(const std::string& path, const std::string& body) {
        f.Server.Page(path, S("<html><body>" + body + "</body></html>"),
                      "text/html; charset=Shift_JIS");
    }

    PartnerCheckResult Check(const std::string& path, std::chrono::seconds cap = 15s,
                             std::vector<std::string> publicIps = {"127.0.0.1"}) {
        f.Reset();
        f.SetPartners({{.name = kName, .url = f.Server.Url(path), .state = kLinkStateNotListed}});
        SpawnedPageRenderer renderer(
            {.program = KESTREL_RENDER_PATH, .cap = cap, .publicIps = std::move(publicIps)});
        LinkCheckEngine engine(f.Site);
        engine.SetRenderer(&renderer);
        PartnerCheckResult r = engine.Check(PartnerAtRow(f.Store, f.Order, 1), f.Net);
        LinkCheckRun(f.Store, f.Order, f.Site, f.Net, f.Log).ApplyResult(r);
        return r;
    }

    CheckFixture f;
    LocalHttpServer internal;
};

TEST_F(RenderPagesTest, ALinkBackAScriptBuildsIsFound) {
    for (const char* path : {"/write.html", "/timer.html", "/fetch.html"}) {
        const PartnerCheckResult r = Check(path);
        EXPECT_EQ(r.outcome, CheckOutcome::kListed) << path;
        EXPECT_EQ(r.render, RenderStatus::kRendered) << path;
        EXPECT_TRUE(r.searchEngine.rendered) << path;
        EXPECT_EQ(r.linkUrl, "http://neko.example.jp/") << path;
        EXPECT_EQ(f.Record(1).LinkState, kLinkStateListed) << path;
        EXPECT_EQ(f.Utf8Log(),
                  (std::vector<std::string>{"[非掲載]⇒[ 掲載 ] テキスト : (08AB0001) " + kName,
                                            "　　※ JavaScript で作られたリンクを確認しました"}))
            << path;
    }
}

TEST_F(RenderPagesTest, APageWhoseScriptsAddNoLinkStaysNotListed) {
    const PartnerCheckResult r = Check("/never.html");
    EXPECT_EQ(r.outcome, CheckOutcome::kNotListed);
    EXPECT_EQ(r.render, RenderStatus::kRendered);
    EXPECT_EQ(f.Record(1).LinkState, kLinkStateNotListed);
    EXPECT_EQ(f.Utf8Log().back(), "　　※ JavaScript 実行後のページにもリンクがありません");
}

TEST_F(RenderPagesTest, AScriptThatNeverEndsIsCappedAndTheRawDecisionStands) {
    const PartnerCheckResult r = Check("/loop.html", 2s);
    EXPECT_EQ(r.outcome, CheckOutcome::kNotListed);
    EXPECT_EQ(r.render, RenderStatus::kTimedOut);
    EXPECT_FALSE(r.searchEngine.rendered);
    EXPECT_EQ(f.Record(1).LinkState, kLinkStateNotListed);
    EXPECT_EQ(f.Utf8Log(),
              (std::vector<std::string>{
                  "[非掲載]⇒[非掲載] テキスト : (08AB0001) " + kName,
                  "　　※ JavaScript の実行が時間切れになりました（元のページで判定）"}));
}

TEST_F(RenderPagesTest, APublicPageCannotReachTheInternalNetwork) {
    const PartnerCheckResult r = Check("/private.html");
    EXPECT_EQ(r.outcome, CheckOutcome::kNotListed);
    EXPECT_EQ(r.render, RenderStatus::kRendered);
    EXPECT_EQ(internal.RequestCount("/links.json"), 0);
    EXPECT_EQ(internal.RequestCount("/links.js"), 0);
    EXPECT_EQ(f.Server.RequestCount("/redirected.js"), 1);
}

// The page's own address decides: a page in the internal network (here the
// test server as it is, on loopback) may load from it.
TEST_F(RenderPagesTest, AnInternalPageMayReachTheInternalNetwork) {
    const PartnerCheckResult r = Check("/private.html", 15s, {});
    EXPECT_EQ(r.outcome, CheckOutcome::kListed);
    EXPECT_EQ(internal.RequestCount("/links.js"), 1);
}

// A renderer program that is missing is a failed second look, not a failed
// check.
TEST_F(RenderPagesTest, AMissingRendererLeavesTheRawDecision) {
    f.SetPartners(
        {{.name = kName, .url = f.Server.Url("/write.html"), .state = kLinkStateNotListed}});
    SpawnedPageRenderer renderer({.program = "/nonexistent/kestrel-render"});
    LinkCheckEngine engine(f.Site);
    engine.SetRenderer(&renderer);
    const PartnerCheckResult r = engine.Check(PartnerAtRow(f.Store, f.Order, 1), f.Net);
    EXPECT_EQ(r.outcome, CheckOutcome::kNotListed);
    EXPECT_EQ(r.render, RenderStatus::kFailed);
}

}  // namespace
}  // namespace kestrel
