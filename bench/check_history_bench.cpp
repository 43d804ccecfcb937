// What the check history adds to a link-check run of 100000 partners: for
// every partner the follow flags of its page (robots meta over the tokens, the
// header, the anchors read again for rel; the engine decides them now) and
// the row made from its result, written in batches of 2000 in transactions,
// and the run's row at the end; the history file made new for each run. The
// pages are not fetched: the run's own work is not measured, only what the
// flags and the recorder add to it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/check/check_texts.h"
#include "core/check/follow_flags.h"
#include "core/check/partner_check_result.h"
#include "core/history/check_history_recorder.h"
#include "core/html/html_lexer.h"
#include "core/list/display_order.h"
#include "core/net/internet.h"
#include "core/text/codec.h"
#include "support/realistic_records.h"

namespace {

using namespace kestrel;
namespace fs = std::filesystem;
constexpr std::size_t kPartners = 100000;

// A partner's link page of about 12 KB: head with robots meta, a menu, 60
// other partners' links and the link back with rel near the end.
std::string LinkPage() {
    std::string html =
        "<html><head><meta http-equiv='Content-Type' content='text/html; charset=Shift_JIS'>"
        "<meta name='robots' content='index, nofollow'><title>相互リンク集</title></head><body>"
        "<div class='menu'><a href='index.html'>トップ</a> <a href='bbs.html'>掲示板</a></div>";
    for (int i = 0; i < 60; ++i) {
        html += "<p><a href='http://partner" + std::to_string(i) +
                ".example.jp/' target='_blank'><img src='http://partner" + std::to_string(i) +
                ".example.jp/bn.gif' width=88 height=31 alt='バナー'></a>相互リンクのサイト" +
                std::to_string(i) + "です。よろしくお願いします。</p>\n";
    }
    html +=
        "<p><a rel='nofollow sponsored' href='http://neko.example.jp/'>猫の森</a></p>"
        "</body></html>";
    return Utf8ToSjis(html);
}

void BM_RecordRunOf100kPartners(benchmark::State& state) {
    VadodedizDataSource store;
    kestrel::bench::FillStore(store, kPartners);
    DisplayOrder order;
    DisplayPartners(store, order, std::nullopt);
    UserSite site;
    site.SiteName = Utf8ToSjis("猫の森");
    site.SiteUrl = "http://neko.example.jp/";
    Internet net;
    const std::string page = LinkPage();
    net.LoadDownloadBuffer(page);
    net.Internet_ConvertDocument(net.Internet_DescernDocumentCharset());
    HtmlLexerLists lists;
    HtmlLexerH lexer;
    lexer.SetLists(lists);
    lexer.SetSource(net.Document());
    lexer.Analyze(false);
    // Every other partner lists the user site, so half the pages get flags.
    for (int row = 1; row <= order.Count(); ++row) {
        const PartnerId id = order.At(row - 1);
        Partner partner = *store.Get(id);
        partner.State = row % 2 ? kLinkStateListed : kLinkStateNotListed;
        store.Update(id, partner);
    }
    FollowFlagsCollector follow(site);
    // The run's results as the engine leaves them (the run made them anyway).
    std::vector<PartnerCheckResult> results;
    results.reserve(static_cast<std::size_t>(order.Count()));
    for (int row = 1; row <= order.Count(); ++row) {
        PartnerCheckResult result = PartnerCheckResult::For(PartnerAtRow(store, order, row));
        result.readCode = kReadSuccess;  // the page was not fetched: no status
        result.outcome = result.stateBefore == kLinkStateListed ? CheckOutcome::kListed
                                                                : CheckOutcome::kNotListed;
        results.push_back(std::move(result));
    }

    std::string pattern = (fs::temp_directory_path() / "kestrel-bench-history-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(dir / "links.history.sqlite3");
        state.ResumeTiming();

        std::unique_ptr<CheckHistoryStore> history;
        if (state.range(0) != 0)
            CheckHistoryStore::Open(dir / "links.vaz", CheckHistoryStore::Mode::kWrite, history);
        CheckHistoryRecorder recorder(history.get());
        recorder.BeginRun(0);
        for (PartnerCheckResult& result : results) {
            if (state.range(1) != 0) {
                follow.Reset();
                follow.AddPage(lists.tokens, lists.urls, lists.values, net.Document(),
                               net.ResponseRobotsTag());
                if (result.FoundLinkBack()) {
                    result.followFlags = follow.Flags();
                    result.linkUrl = follow.LinkUrl();
                }
            }
            recorder.OnPartnerChecked(result);
        }
        recorder.EndRun(0);
        if (recorder.WriteFailed()) state.SkipWithError(recorder.LastError().c_str());
        const bool written = history != nullptr;
        history.reset();  // the checkpoint of the journal into the file

        state.PauseTiming();
        if (written) bytes = fs::file_size(dir / "links.history.sqlite3");
        state.ResumeTiming();
    }
    state.counters["partners"] = static_cast<double>(order.Count());
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    fs::remove_all(dir);
}
// Args: {history written, pages analysed for follow flags}.
BENCHMARK(BM_RecordRunOf100kPartners)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
