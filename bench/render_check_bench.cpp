// Speed of the second look at pages built by scripts: the check of one
// partner whose link back a script builds (by document.write, after a
// 500 ms timer, from a fetch() of JSON), rendered by kestrel-render, and
// the same partner checked without rendering (the run without --render).
// The pages come from the tests' local HTTP server. Peak memory of one
// render: /usr/bin/time -v kestrel-render URL ("Maximum resident set size"
// of the renderer; its engine helpers are separate processes).

#include <benchmark/benchmark.h>

#include <string>

#ifdef KESTREL_RENDER_PATH
#include "core/check/link_check_engine.h"
#include "core/check/spawned_page_renderer.h"
#include "core/support/link_check_fixture.h"

namespace {

using namespace kestrel;

const std::string kLink = "<a href='http://neko.example.jp/'>猫の森</a>";

struct Pages {
    Pages() {
        Serve("/write.html", "<script>document.write(\"" + kLink + "\");</script>");
        Serve("/timer.html",
              "<div id='l'></div><script>setTimeout(function () {"
              " document.getElementById('l').innerHTML = \"" +
                  kLink + "\"; }, 500);</script>");
        Serve("/fetch.html",
              "<div id='l'></div><script>fetch('links.json').then(function (r) { return "
              "r.json(); }).then(function (x) { document.getElementById('l').innerHTML = "
              "\"<a href='\" + x.url + \"'>\" + x.name + \"</a>\"; });</script>");
        f.Server.Page("/links.json", R"({"url": "http://neko.example.jp/", "name": "猫の森"})",
                      "application/json");
        f.Net.Internet_OpenSession();
    }
    void Serve(const std::string& path, const std::string& body) {
        f.Server.Page(path, test::S("<html><body>" + body + "</body></html>"),
                      "text/html; charset=Shift_JIS");
    }
    test::CheckFixture f;
};

const char* const kPaths[] = {"/write.html", "/timer.html", "/fetch.html"};

void Check(benchmark::State& state, bool render) {
    static Pages pages;
    test::CheckFixture& f = pages.f;
    f.Reset();
    f.SetPartners({{.name = "犬の丘",
                    .url = f.Server.Url(kPaths[state.range(0)]),
                    .state = kLinkStateNotListed}});
    SpawnedPageRenderer renderer({.program = KESTREL_RENDER_PATH});
    LinkCheckEngine engine(f.Site);
    if (render) engine.SetRenderer(&renderer);
    for (auto _ : state) {
        const PartnerCheckResult r = engine.Check(PartnerAtRow(f.Store, f.Order, 1), f.Net);
        if (r.FoundLinkBack() != render) state.SkipWithError("unexpected decision");
    }
    state.SetLabel(kPaths[state.range(0)]);
}

void BM_RenderedCheck(benchmark::State& state) {
    Check(state, true);
}
BENCHMARK(BM_RenderedCheck)
    ->DenseRange(0, 2)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_RawCheck(benchmark::State& state) {
    Check(state, false);
}
BENCHMARK(BM_RawCheck)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
#endif
