// kestrel-cli check --render: a partner whose link back a script builds is
// found by rendering its page with kestrel-render, only partners whose raw
// page holds a script but no link back are rendered, and the history says
// which checks were rendered.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "core/document/vadodediz_document.h"
#include "core/support/document_holders.h"
#include "core/support/local_http_server.h"
#include "core/support/partner_records.h"
#include "core/support/sjis_literal.h"
#include "e2e/cli_runner.h"

namespace kestrel {
namespace {

using test::DocumentHolders;
using test::LocalHttpServer;
using test::S;

// kLink points at doc.Site.SiteUrl, so any page whose markup, raw or rendered, holds it links
// back.
const std::string kLink = "<a href='http://neko.example.jp/'>猫の森</a>";

// Every partner starts not listed, of text kind, dated 2010/01/01. This is why each log line
// begins with [非掲載].
VadodedizDataSet Partner(const std::string& id, const std::string& name, const std::string& url) {
    return test::CheckedPartner(id, name, url, kLinkStateNotListed, kLinkKindText, "2010/01/01");
}

// PATH as a test sets it, restored afterwards.
class PathSetting final {
public:
    // When PATH was unset, m_old stays empty, and the destructor then sets PATH to an empty value
    // rather than removing it.
    explicit PathSetting(const std::string& path) {
        if (const char* old = ::getenv("PATH")) m_old = old;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathSetting() { ::setenv("PATH", m_old.c_str(), 1); }

private:
    std::string m_old;
};

class CliCheckRenderTest : public ::testing::Test {
protected:
    // The four pages cover four cases. script.html shows the link only after its script runs.
    // raw.html has a script and the link in its markup. plain.html has neither. never.html has a
    // script that adds no link.
    CliCheckRenderTest() : dir("cli_check_render") {
        Serve("/script.html", "<script>document.write(\"" + kLink + "\");</script>");
        Serve("/raw.html", "<script>var x = 1;</script>" + kLink);
        Serve("/plain.html", "<p>no link</p>");
        Serve("/never.html", "<script>document.title = 'x';</script>");
        doc.Site.SiteName = S("猫の森");
        doc.Site.SiteUrl = "http://neko.example.jp/";
        doc.Add(Partner("08AB0001", "兎の庭", server.Url("/script.html")));
        doc.Add(Partner("08AB0002", "犬の丘", server.Url("/raw.html")));
        doc.Add(Partner("08AB0003", "鳥の空", server.Url("/plain.html")));
        doc.Add(Partner("08AB0004", "狐の森", server.Url("/never.html")));
        path = (dir / "links.vaz").string();
        MemoryCredentialStore credentials;
        EXPECT_EQ(WriteVadodedizDocument(path, doc.Parts(), &credentials), DocumentResult::kOk);
    }

    void Serve(const std::string& p, const std::string& utf8) {
        server.Page(p, S("<html><body>" + utf8 + "</body></html>"), "text/html; charset=Shift_JIS");
    }

    // The method reads the entry's history as JSON and returns "rendered" from its first check.
    // at() throws if any key or index is missing, which fails the test.
    bool RenderedInHistory(const std::string& id) {
        const RunResult r = RunCli({"history", path, "--entry-id", id, "--format", "json"}, dir);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json json = nlohmann::json::parse(r.out);
        return json.at("checks").at(0).at("rendered").get<bool>();
    }

    ScratchDir dir;
    LocalHttpServer server;
    DocumentHolders doc;
    std::string path;
};

TEST_F(CliCheckRenderTest, FindsALinkBackAScriptBuildsAndRendersOnlySuchPages) {
    // The directory holding KESTREL_RENDER_PATH goes first on PATH, ahead of /usr/bin and /bin, so
    // the CLI finds kestrel-render by name.
    const std::string renderDir = std::filesystem::path(KESTREL_RENDER_PATH).parent_path();
    PathSetting pathSetting(renderDir + ":/usr/bin:/bin");
    const RunResult r = RunCli({"check", path, "--render"}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "相互リンク点検処理開始...",
                           "[非掲載]⇒[ 掲載 ] テキスト : (08AB0001) 兎の庭",
                           "　　※ JavaScript で作られたリンクを確認しました",
                           "[非掲載]⇒[ 掲載 ] テキスト : (08AB0002) 犬の丘",
                           "[非掲載]⇒[非掲載] テキスト : (08AB0003) 鳥の空",
                           "[非掲載]⇒[非掲載] テキスト : (08AB0004) 狐の森",
                           "　　※ JavaScript 実行後のページにもリンクがありません",
                           "相互リンク点検処理終了",
                       }));
    // The raw read, and a second one by the renderer for the script pages
    // without the link back.
    EXPECT_EQ(server.RequestCount("/script.html"), 2);
    // raw.html already shows the link in its raw markup, so it is not rendered: one request.
    EXPECT_EQ(server.RequestCount("/raw.html"), 1);
    // plain.html has no script, so it is not rendered even though it has no link back.
    EXPECT_EQ(server.RequestCount("/plain.html"), 1);
    EXPECT_EQ(server.RequestCount("/never.html"), 2);
    EXPECT_TRUE(RenderedInHistory("08AB0001"));
    EXPECT_FALSE(RenderedInHistory("08AB0002"));
    EXPECT_FALSE(RenderedInHistory("08AB0003"));
    EXPECT_TRUE(RenderedInHistory("08AB0004"));
}

// Without --render, 08AB0001 stays not listed, no JavaScript note is printed, and script.html is
// read once.
TEST_F(CliCheckRenderTest, WithoutTheSwitchNothingIsRendered) {
    const RunResult r = RunCli({"check", path}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_GE(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[1], "[非掲載]⇒[非掲載] テキスト : (08AB0001) 兎の庭");
    EXPECT_EQ(r.out.find("JavaScript"), std::string::npos);
    EXPECT_EQ(server.RequestCount("/script.html"), 1);
    EXPECT_FALSE(RenderedInHistory("08AB0001"));
}

TEST_F(CliCheckRenderTest, TheSwitchWithoutTheRendererIsRefusedBeforeTheRun) {
    // With no kestrel-render on PATH, --render is refused with exit 1 before any page is
    // requested.
    PathSetting pathSetting("/nonexistent");
    const RunResult r = RunCli({"check", path, "--render"}, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("kestrel-render"), std::string::npos) << r.err;
    EXPECT_EQ(server.RequestCount("/script.html"), 0);
}

}  // namespace
}  // namespace kestrel
