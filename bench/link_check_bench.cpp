// Speed of the link check: the engine's own work on one partner page that is
// already in memory (tokenise, search, decide, follow flags, what search
// engines see of the page, apply; also with the robots.txt verdict), a whole
// run over 300 partners served on 127.0.0.1 without delay (on the calling
// thread, and as the link-check job the window uses), and runs over 1000
// partners whose server answers each request after 100 ms, with 1, 16 and 64
// pages fetched at once (the partners spread over 40 host names that all lead
// to 127.0.0.1). Run the 64-job case alone
// (--benchmark_filter=Delayed/64) for its own peak memory figure.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "core/check/link_check_engine.h"
#include "core/check/link_check_run.h"
#include "core/check/result_log.h"
#include "core/check/robots_txt_cache.h"
#include "core/document/vadodediz_list.h"
#include "core/jobs/link_check_job.h"
#include "core/list/display_order.h"
#include "core/net/internet.h"
#include "core/text/codec.h"

#ifdef KESTREL_BENCH_LOCAL_SERVER
#include "core/support/local_http_server.h"
#endif

namespace {

using namespace kestrel;

constexpr std::size_t kPageBytes = 100 * 1024;
const char* const kUserUrl = "http://www.hoshikuzu.example.jp/";

// A partner's link page in Shift_JIS, a little under sjisBytes long: a head
// with meta data and script, tables of partner links with banners and
// Japanese descriptions, and near its end the link back to the user site.
std::string PartnerLinkPage(std::size_t sjisBytes) {
    std::string page;
    const auto add = [&page](const std::string& utf8) { page += Utf8ToSjis(utf8); };
    add("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
        "<html lang=\"ja\">\r\n<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"
        "<title>リンク集 - 猫と紅茶の部屋</title>\r\n"
        "<script type=\"text/javascript\"><!--\r\n"
        "function openWin(u) { window.open(u, \"sub\", \"width=600,height=400\"); }\r\n"
        "//--></script>\r\n</head>\r\n<body bgcolor=\"#fffaf0\">\r\n"
        "<h1>リンク集</h1>\r\n<p>相互リンク募集中です。<a "
        "href=\"../bbs/\">掲示板</a>へどうぞ。</p>\r\n"
        "<table border=\"1\" cellpadding=\"4\" width=\"90%\">\r\n");
    const std::string backLink = Utf8ToSjis(
        "<tr><td><a href=\"http://www.hoshikuzu.example.jp/index.html\" target=\"_blank\">"
        "<img src=\"http://www.hoshikuzu.example.jp/img/bn88.gif\" width=\"88\" "
        "height=\"31\"></a></td>\r\n<td><a href=\"http://www.hoshikuzu.example.jp/\">星屑の小部屋"
        "</a><br>管理人：星野さん</td></tr>\r\n");
    const std::string footer = Utf8ToSjis(
        "</table>\r\n<hr><address>猫と紅茶の部屋</address>\r\n"
        "</body>\r\n</html>\r\n");
    const char* const genres[] = {"日記", "イラスト", "小説", "ゲーム", "写真", "音楽"};
    for (int i = 0; page.size() + 1024 + backLink.size() + footer.size() < sjisBytes; ++i) {
        const std::string n = std::to_string(i);
        const std::string url = "http://www.site" + n + ".example.jp/~user" + n + "/";
        add("<!-- No." + n + " -->\r\n<tr>\r\n  <td><a href=\"" + url +
            "\" target=\"_blank\"><img src=\"" + url +
            "img/banner88x31.gif\" width=\"88\" height=\"31\" border=\"0\" alt=\"サイト" + n +
            "\"></a></td>\r\n  <td><a href=\"" + url + "index.html\"><b>星空と猫の部屋 第" + n +
            "号館</b></a><br>\r\n  <font size=\"2\">管理人：山田太郎さん　ジャンル：" +
            genres[i % 6] +
            "・毎日更新しています！&nbsp;お気軽にどうぞ。</font></td>\r\n</tr>\r\n");
    }
    return page + backLink + footer;
}

const std::string& Page() {
    static const std::string page = PartnerLinkPage(kPageBytes);
    return page;
}

UserSite BenchUserSite() {
    UserSite site;
    site.SiteName = Utf8ToSjis("星屑の小部屋");
    site.SiteUrl = kUserUrl;
    site.Banner1Url = "http://www.hoshikuzu.example.jp/img/bn88.gif";
    return site;
}

void AddPartner(VadodedizDataSource& store, int n, const std::string& url) {
    VadodedizDataSet r;
    r.EntryId = "08AB" + std::to_string(10000 + n);
    r.SiteName = Utf8ToSjis("猫と紅茶の部屋 ") + std::to_string(n);
    r.SiteUrl = url;
    r.LinkUrl = url;
    r.LinkState = kLinkStateListed;
    r.LinkKind = kLinkKindBoth;
    r.TopSub = 0;
    r.CheckEnable = 1;
    r.CompleteDate = "2008/06/15";
    store.DataSet = r;
    store.AddRecord();
    store.WriteRecord(store.CurrentIndex());
}

// A link-check run over the partners addPartners puts in its store, every
// row shown, for the bench user site, with one fetcher and one log.
struct PartnersRun {
    explicit PartnersRun(const std::function<void(VadodedizDataSource&)>& addPartners,
                         const FetchLimits& limits = {})
        : net(limits) {
        addPartners(store);
        DisplayPartners(store, order, std::nullopt);
    }

    // Runs over all rows once an iteration; a run that does not take place
    // ends the benchmark with an error.
    void RunAll(benchmark::State& state) {
        for (auto _ : state) {
            run.ResetStop();
            if (run.Engine_MutualLinkCheck(LinkCheckMode::kAllRows) != LinkCheckRunResult::kDone) {
                state.SkipWithError("the run did not take place");
                break;
            }
        }
    }

    VadodedizDataSource store;
    DisplayOrder order;
    const UserSite site = BenchUserSite();
    ResultLog log;
    Internet net;
    LinkCheckRun run{store, order, site, net, log};
};

// A page source that holds one page, already in Shift_JIS: no network.
class LoadedPage final : public PageSource {
public:
    explicit LoadedPage(std::string page) : m_page(std::move(page)) {}
    ReadResult ReadPage(std::string_view) override { return kReadSuccess; }
    std::string_view Page() const override { return m_page; }
    int PageStatus() const override { return 200; }
    std::string_view PageRobotsTag() const override { return {}; }

private:
    std::string m_page;
};

// Everything of one partner's check but the network: tokenise, search,
// decide, the follow flags, the result lines, and the result applied to the
// partner's record and the log.
void BM_LinkCheckEngineOnePage100KB(benchmark::State& state) {
    PartnersRun b([](VadodedizDataSource& store) {
        AddPartner(store, 1, "http://www.partner.example.jp/link.html");
    });
    LoadedPage page(Page());
    LinkCheckEngine engine(b.site);
    const PartnerToCheck partner = PartnerAtRow(b.store, b.order, 1);
    std::int32_t links = 0;
    for (auto _ : state) {
        const PartnerCheckResult result = engine.Check(partner, page);
        b.run.ApplyResult(result);
        links = result.links.Count;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Page().size()));
    state.counters["page_bytes"] = static_cast<double>(Page().size());
    state.counters["links_found"] = links;
    state.counters["log_lines"] = static_cast<double>(b.log.LineCount());
}
BENCHMARK(BM_LinkCheckEngineOnePage100KB)->Unit(benchmark::kMicrosecond);

// The same with the run's robots.txt cache, as a run checks every partner
// after the first of its site: the page's path judged by the site's rules
// (the file itself was fetched and parsed once, before the loop).
void BM_LinkCheckEngineOnePage100KBWithRobotsTxt(benchmark::State& state) {
    PartnersRun b([](VadodedizDataSource& store) {
        AddPartner(store, 1, "http://www.partner.example.jp/~user/links/link.html?from=top");
    });
    LoadedPage page(Page());
    RobotsTxtCache robots([](const std::string&) {
        return RobotsTxtResponse{200,
                                 "User-agent: *\nDisallow: /cgi-bin/\nDisallow: /*.cgi$\n"
                                 "Disallow: /~user/private/\nAllow: /~user/private/open/\n"
                                 "\nUser-agent: Googlebot\nDisallow: /search\n"
                                 "Disallow: /*?sid=\nAllow: /~user/\n"
                                 "Sitemap: http://www.partner.example.jp/sitemap.xml\n"};
    });
    LinkCheckEngine engine(b.site);
    engine.SetRobotsTxt(&robots);
    const PartnerToCheck partner = PartnerAtRow(b.store, b.order, 1);
    engine.Check(partner, page);  // the site's file, once
    for (auto _ : state) {
        const PartnerCheckResult result = engine.Check(partner, page);
        b.run.ApplyResult(result);
        benchmark::DoNotOptimize(result.searchEngine.robotsTxt);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Page().size()));
    state.counters["robots_fetches"] = robots.Fetches();
}
BENCHMARK(BM_LinkCheckEngineOnePage100KBWithRobotsTxt)->Unit(benchmark::kMicrosecond);

#ifdef KESTREL_BENCH_LOCAL_SERVER
constexpr int kLocalPartners = 300;

// kLocalPartners partners, each with its own 100 KB page on server.
void AddLocalPartners(test::LocalHttpServer& server, VadodedizDataSource& store) {
    for (int n = 0; n < kLocalPartners; ++n) {
        const std::string path = "/p" + std::to_string(n) + "/link.html";
        server.Page(path, Page(), "text/html; charset=Shift_JIS");
        AddPartner(store, n, server.Url(path));
    }
}

// A run over the local partners.
void BM_LinkCheckRun300PartnersLocal(benchmark::State& state) {
    test::LocalHttpServer server;
    PartnersRun b([&server](VadodedizDataSource& store) { AddLocalPartners(server, store); });
    b.RunAll(state);
    state.counters["partners"] = kLocalPartners;
    state.counters["log_lines"] = static_cast<double>(b.log.LineCount());
}
BENCHMARK(BM_LinkCheckRun300PartnersLocal)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

// The same run as the window and kestrel-cli make it: the link-check job,
// its checks on a worker thread and every step applied on this thread, no
// history file. CPU time of the whole process (the server's threads
// included).
void BM_LinkCheckRun300PartnersLocalAsTheWindow(benchmark::State& state) {
    test::LocalHttpServer server;
    VadodedizList document;
    AddLocalPartners(server, document.Store());
    DisplayPartners(document.Store(), document.Order(), std::nullopt);
    document.Site() = BenchUserSite();
    ResultLog log;
    Internet net;
    for (auto _ : state) {
        LinkCheckJob job(document, net, log, {.jobs = 1, .recordHistory = false});
        if (job.RunHere() != LinkCheckRunResult::kDone) {
            state.SkipWithError("the run did not take place");
            break;
        }
    }
    state.counters["partners"] = kLocalPartners;
    state.counters["log_lines"] = static_cast<double>(log.LineCount());
}
BENCHMARK(BM_LinkCheckRun300PartnersLocalAsTheWindow)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

// The process's peak resident memory so far, in MB.
double PeakMemoryMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// 1000 partners, every answer after 100 ms; state.range(0) pages at once.
void BM_LinkCheckRun1000PartnersDelayed(benchmark::State& state) {
    constexpr int kPartners = 1000;
    constexpr int kHosts = 40;
    const int jobs = static_cast<int>(state.range(0));
    test::LocalHttpServer server(test::LocalHttpServer::Scheme::kHttp, "127.0.0.1", 160);
    const std::string page = Utf8ToSjis(
        "<html><head><meta charset=\"Shift_JIS\"><title>リンク集</title></head><body>"
        "<a href=\"http://www.hoshikuzu.example.jp/\">星屑の小部屋</a></body></html>");
    FetchLimits limits;
    for (int h = 0; h < kHosts; ++h)
        limits.resolve.push_back("h" + std::to_string(h) +
                                 ".bench.test:" + std::to_string(server.Port()) + ":127.0.0.1");
    PartnersRun b(
        [&](VadodedizDataSource& store) {
            for (int n = 0; n < kPartners; ++n) {
                const std::string path = "/p" + std::to_string(n) + "/link.html";
                server.Route(path,
                             [&server, &page](const httplib::Request&, httplib::Response& res) {
                                 server.SleepUnlessStopping(std::chrono::milliseconds(100));
                                 res.set_content(page, "text/html; charset=Shift_JIS");
                             });
                AddPartner(store, n,
                           "http://h" + std::to_string(n % kHosts) +
                               ".bench.test:" + std::to_string(server.Port()) + path);
            }
        },
        limits);
    b.run.SetJobs(jobs);
    b.RunAll(state);
    state.counters["jobs"] = jobs;
    state.counters["log_lines"] = static_cast<double>(b.log.LineCount());
    state.counters["peak_rss_mb"] = PeakMemoryMb();
}
BENCHMARK(BM_LinkCheckRun1000PartnersDelayed)
    ->Arg(1)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
#endif

}  // namespace
