// Speed of the HTML lexer on a realistic 1 MB Japanese link page (Shift_JIS):
// a head with meta data, style and script, then tables of partner links with
// banners, Japanese descriptions, comments and counter scripts.

#include <benchmark/benchmark.h>

#include <string>

#include "core/html/html_lexer.h"
#include "core/text/codec.h"

namespace {

using kestrel::HtmlLexerH;
using kestrel::HtmlLexerLists;

// The page is built to stay a little under this size, and the same value goes to SetSource beside
// the page's real size.
constexpr std::size_t kPageBytes = 1048576;

// The page in Shift_JIS, a little under sjisBytes long.
std::string LinkPage(std::size_t sjisBytes) {
    std::string page;
    // Every piece is converted to Shift_JIS before it is appended, so page.size() always counts
    // Shift_JIS bytes, as the size limit requires.
    const auto add = [&page](const std::string& utf8) { page += kestrel::Utf8ToSjis(utf8); };
    add("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
        "<html lang=\"ja\">\r\n<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"
        "<meta name=\"keywords\" content=\"相互リンク,リンク集,イラスト,日記\">\r\n"
        "<title>リンク集 - 星屑の小部屋</title>\r\n"
        "<style type=\"text/css\"><!--\r\n"
        "body { background: #fffaf0; color: #333333; font-size: 12px; }\r\n"
        "a:link { color: #0066cc; } a:hover { color: #ff6600; }\r\n"
        "td.banner { width: 100px; text-align: center; }\r\n--></style>\r\n"
        "<script type=\"text/javascript\"><!--\r\n"
        "function openWin(u) { window.open(u, \"sub\", \"width=600,height=400\"); }\r\n"
        "if (a < b && c > d) { document.write(\"<b>ようこそ</b>\"); }\r\n"
        "//--></script>\r\n</head>\r\n"
        "<body bgcolor=\"#fffaf0\" text=\"#333333\" link=\"#0066cc\">\r\n"
        "<center><h1>リンク集</h1></center>\r\n"
        "<p>当サイトは<b>リンクフリー</b>です。相互リンクをご希望の方は"
        "<a href=\"mailto:owner@example.jp\">メール</a>または"
        "<a href=\"../bbs/index.html\">掲示板</a>でお知らせください。<br>\r\n"
        "バナーは<a "
        "href=\"banner.html\">こちら</a>からお持ち帰りください。&nbsp;&copy;2008</p>\r\n");
    const char* const genres[] = {"日記", "イラスト", "小説", "ゲーム", "写真", "音楽"};
    const std::string footer = kestrel::Utf8ToSjis(
        "</table>\r\n<hr>\r\n<address>Copyright (C) 星屑の小部屋 All rights reserved."
        "</address>\r\n</body>\r\n</html>\r\n");
    // Before each row at least 2048 bytes plus the footer remain free, so the row added on the
    // last pass still leaves the page under sjisBytes.
    for (int i = 0; page.size() + 2048 + footer.size() < sjisBytes; ++i) {
        // Every 20 rows the previous table is closed (not before the first) and a new category
        // opens; for i = 40 that is category 3 with genre 小説, from (40 / 20) % 6 = 2.
        if (i % 20 == 0) {
            if (i > 0) add("</table>\r\n");
            add("<h3>カテゴリ" + std::to_string(i / 20 + 1) + "：" + genres[(i / 20) % 6] +
                "系のサイト様</h3>\r\n<p>こちらは" + genres[(i / 20) % 6] +
                "を中心としたサイト様のリンクです。ｶﾞﾝﾊﾞﾘﾏｽ！</p>\r\n"
                "<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\" width=\"90%\">\r\n");
        }
        const std::string n = std::to_string(i);
        const std::string url = "http://www.site" + n + ".example.jp/~user" + n + "/";
        add("<!-- 相互リンク No." + n +
            " 登録日 2008/06/15 -->\r\n<tr>\r\n"
            "  <td class=\"banner\"><a href=\"" +
            url +
            "\" target=\"_blank\">"
            "<img src=\"" +
            url +
            "img/banner88x31.gif\" width=\"88\" height=\"31\" "
            "border=\"0\" alt=\"星空サイト" +
            n +
            "\"></a></td>\r\n"
            "  <td><a href=\"" +
            url +
            "index.html\" target=\"_blank\"><b>星空と猫の部屋 "
            "第" +
            n +
            "号館</b></a><br>\r\n"
            "  <font size=\"2\" color=\"#666666\">管理人：山田太郎さん　ジャンル：" +
            genres[i % 6] +
            "・ソフト表現・小説など。\r\n  毎日更新しています！"
            "&nbsp;お気軽にどうぞ。</font></td>\r\n</tr>\r\n");
        // A counter script follows rows 49, 99, 149 and so on: one every 50 rows.
        if (i % 50 == 49)
            add("<script language=\"JavaScript\">document.write('<img src=\"/cgi-bin/"
                "count.cgi?id=" +
                n + "\">');</script>\r\n");
    }
    // The footer begins with the closing tag of the last table still open.
    return page + footer;
}

const std::string& LinkPage() {
    // The page is generated once, on first use, and shared by both benchmarks; AnalyzeLinkPage
    // fetches it before its loop, so building it is never timed.
    static const std::string page = LinkPage(kPageBytes);
    return page;
}

void AnalyzeLinkPage(benchmark::State& state, bool recordErrors) {
    const std::string& page = LinkPage();
    HtmlLexerH lexer;
    HtmlLexerLists lists;
    for (auto _ : state) {
        // The lists and the source are handed to the lexer again on every pass before Analyze
        // runs.
        lexer.SetLists(lists, recordErrors);
        lexer.SetSource(page.data(), kPageBytes, page.size());
        if (!lexer.Analyze(recordErrors)) state.SkipWithError("Analyze failed");
        benchmark::DoNotOptimize(lists.tokens.data());
    }
    // Bytes processed are iterations times the Shift_JIS page size, so the report gives a
    // throughput figure.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
    state.counters["page_bytes"] = static_cast<double>(page.size());
    // The counters read the lists as the final pass left them.
    state.counters["tokens"] = static_cast<double>(lists.tokens.size());
    state.counters["urls"] = static_cast<double>(lists.urls.size());
    state.counters["texts"] = static_cast<double>(lists.texts.size());
    state.counters["errors"] = static_cast<double>(lists.errors.size());
}

// The two benchmarks differ only in recordErrors, which is passed to both SetLists and Analyze.
void BM_HtmlLexerLinkPage1MB(benchmark::State& state) {
    AnalyzeLinkPage(state, false);
}
void BM_HtmlLexerLinkPage1MBRecordingErrors(benchmark::State& state) {
    AnalyzeLinkPage(state, true);
}

BENCHMARK(BM_HtmlLexerLinkPage1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlLexerLinkPage1MBRecordingErrors)->Unit(benchmark::kMillisecond);

}  // namespace
