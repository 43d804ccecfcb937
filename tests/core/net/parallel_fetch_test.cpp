// Downloads through the parallel fetch end exactly as single downloads do,
// and the fetch keeps its limits on transfers at once.
#include "core/net/parallel_fetch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/net/internet.h"
#include "core/support/link_check_fixture.h"
#include "core/support/local_http_server.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;
using test::LocalHttpServer;
using test::RawTcpServer;

// Short limits; 127.0.0.1 counts as public, every other address as internal.
FetchLimits ShortLimits() {
    FetchLimits limits = test::ShortCheckLimits();
    limits.isInternalAddress = [](std::string_view ip) { return ip != "127.0.0.1"; };
    return limits;
}

// What one read leaves: its result code and the downloaded and decoded bytes.
struct Outcome {
    ReadResult code;
    std::string download;
    std::string document;
};

// The strings are built right after the read, so each outcome holds only what that read left.
Outcome Read(Internet& net, const std::string& url) {
    const ReadResult code = net.Internet_ReadHtmlFromInternet(url);
    return {code, std::string(net.Downloaded()), std::string(net.Document())};
}

// Reads each URL twice, first through a session of its own and then through a ParallelFetch with
// four jobs. Both reads must give the same result code and document. The URLs cover success, two
// character sets, errors, redirects, the size cut, stalls and broken servers.
TEST(ParallelFetch, EveryDownloadEndsAsASingleDownloadDoes) {
    LocalHttpServer server;
    LocalHttpServer internal(LocalHttpServer::Scheme::kHttp, "127.0.0.2");
    internal.Page("/x", "<html>internal</html>");
    server.Page("/sjis", test::S("<html>猫の森</html>"), "text/html; charset=Shift_JIS");
    server.Page("/euc", "<meta charset=euc-jp><html>\xC1\xEA\xB8\xDF</html>", "text/html");
    server.Page("/missing", "gone", "text/html", 404);
    server.Redirect("/moved", "/sjis");
    server.Redirect("/loop", "/loop");
    server.Redirect("/inside", internal.Url("/x"));
    std::string big = "<meta charset=\"Shift_JIS\">";
    // 2 MiB of body, well past the cut near 1,024,000 bytes that is checked below.
    big.resize(2 * 1024 * 1024, 'x');
    server.Page("/big", big);
    server.Page("/empty", "", "text/html");
    // Both stalls outlast the short limits and are expected as kReadTimeOut. /trickle never falls
    // silent, since it sends every 20 ms, and still must end that way.
    server.Stall("/stall", "<html>begun", 20s);
    server.Endless("/trickle", "<p>", 20ms);
    // Answers with bytes that form no HTTP status line; the expected code is kReadAccessFailure.
    RawTcpServer garbage([](int fd, RawTcpServer&) {
        RawTcpServer::ReadRequestHead(fd);
        RawTcpServer::SendAll(fd, "\x01garbage\r\n\r\n");
    });
    // Promises 100 bytes but sends only 2; the expected code is kReadEmpty.
    RawTcpServer shortBody([](int fd, RawTcpServer&) {
        RawTcpServer::ReadRequestHead(fd);
        RawTcpServer::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab");
    });
    // A socket whose listen queue is full, so connecting fails; like the unused port, it is
    // expected as kReadAccessFailure.
    test::FullBacklogSocket full;
    // The last URL has an upper-case scheme and is expected as kReadBadUrl.
    const std::vector<std::string> urls = {
        server.Url("/sjis"),
        server.Url("/euc"),
        server.Url("/missing"),
        server.Url("/moved"),
        server.Url("/loop"),
        server.Url("/inside"),
        server.Url("/big"),
        server.Url("/empty"),
        server.Url("/stall"),
        server.Url("/trickle"),
        garbage.Url("/"),
        shortBody.Url("/"),
        "http://127.0.0.1:" + std::to_string(test::UnusedLocalPort()) + "/",
        "http://127.0.0.1:" + std::to_string(full.Port()) + "/",
        "HTTP://127.0.0.1/",
    };
    Internet single(ShortLimits());
    // Only the single reader opens a session; the parallel one reads through the fetch it is
    // given.
    ASSERT_TRUE(single.Internet_OpenSession());
    Internet parallel(ShortLimits());
    ParallelFetch fetch(ShortLimits(), 4);
    parallel.UseParallelFetch(&fetch);
    std::vector<ReadResult> codes;
    for (const std::string& url : urls) {
        const Outcome a = Read(single, url);
        const Outcome b = Read(parallel, url);
        EXPECT_EQ(b.code, a.code) << url;
        if (url.ends_with("/big")) {
            // Cut after the first piece above 1,023,999 bytes: where that
            // falls depends on the pieces the network delivers.
            EXPECT_GE(b.download.size(), 1024000u);
            // This allows a crossing piece of up to 4,096 bytes: 1,023,999 + 4,096 = 1,028,095.
            EXPECT_LE(b.download.size(), 1028095u);
            EXPECT_EQ(b.download, big.substr(0, b.download.size()));
            EXPECT_EQ(b.document, b.download);
        } else {
            EXPECT_TRUE(b.document == a.document) << url;
            // Downloads must match only when the single read succeeded; documents must match
            // always.
            EXPECT_TRUE(b.download == a.download || a.code != kReadSuccess) << url;
        }
        codes.push_back(a.code);
    }
    EXPECT_EQ(codes, (std::vector<ReadResult>{kReadSuccess, kReadSuccess, kReadStatus4xx,
                                              kReadSuccess, kReadStatus3xx, kReadRedirectRefused,
                                              kReadSuccess, kReadEmpty, kReadTimeOut, kReadTimeOut,
                                              kReadAccessFailure, kReadEmpty, kReadAccessFailure,
                                              kReadAccessFailure, kReadBadUrl}));
    // Zero requests at /x show that the redirect to the internal address was refused before it was
    // followed.
    EXPECT_EQ(internal.RequestCount("/x"), 0);
}

// The final response's status and X-Robots-Tag headers (joined), which the
// check history records, come out of both paths alike.
TEST(ParallelFetch, StatusAndRobotsTagAreThoseOfASingleDownload) {
    // The two X-Robots-Tag headers are expected joined as "noindex, nofollow". After the redirect,
    // the values of the final /tagged response count. The 404 has no such header and gives an
    // empty string.
    LocalHttpServer server;
    server.Route("/tagged", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Robots-Tag", "noindex");
        res.set_header("X-Robots-Tag", "nofollow");
        res.set_content("<meta charset=\"Shift_JIS\"><p>tagged</p>", "text/html");
    });
    server.Redirect("/moved", "/tagged");
    server.Page("/missing", "gone", "text/html", 404);
    Internet single(ShortLimits());
    ASSERT_TRUE(single.Internet_OpenSession());
    Internet parallel(ShortLimits());
    ParallelFetch fetch(ShortLimits(), 4);
    parallel.UseParallelFetch(&fetch);
    const struct {
        const char* path;
        int status;
        std::string robots;
    } cases[] = {
        {"/tagged", 200, "noindex, nofollow"},
        {"/moved", 200, "noindex, nofollow"},
        {"/missing", 404, ""},
    };
    for (const auto& c : cases) {
        // Each case reads through both objects in turn, so the status and tag must be those of the
        // latest read.
        for (Internet* net : {&single, &parallel}) {
            net->Internet_ReadHtmlFromInternet(server.Url(c.path));
            EXPECT_EQ(net->ResponseStatus(), c.status) << c.path;
            EXPECT_EQ(net->ResponseRobotsTag(), c.robots) << c.path;
        }
    }
}

// Sends 24 slow requests spread over four host names, six each, through five jobs. Each answer
// takes 100 ms, which keeps the queue full. So the peak in all must reach exactly 5, while no host
// ever has more than 2 at once.
TEST(ParallelFetch, NeverMoreThanTwoToOneHostNorMoreThanJobsInAll) {
    LocalHttpServer server(LocalHttpServer::Scheme::kHttp, "127.0.0.1", 32);
    FetchLimits limits = ShortLimits();
    for (const char* host : {"a.test", "b.test", "c.test", "d.test"})
        limits.resolve.push_back(std::string(host) + ":" + std::to_string(server.Port()) +
                                 ":127.0.0.1");
    server.Route("/slow", [&server](const httplib::Request&, httplib::Response& res) {
        server.SleepUnlessStopping(100ms);
        res.set_content("<html></html>", "text/html");
    });
    ParallelFetch fetch(limits, 5);
    std::vector<ParallelFetch::Ticket> tickets;
    for (int i = 0; i < 24; ++i) {
        // i % 4 cycles through a, b, c and d, so i = 5 goes to b.test.
        const std::string host = std::string(1, static_cast<char>('a' + i % 4)) + ".test";
        tickets.push_back(
            fetch.Submit("http://" + host + ":" + std::to_string(server.Port()) + "/slow"));
    }
    for (const auto ticket : tickets) {
        while (!fetch.IsDone(ticket)) std::this_thread::sleep_for(1ms);
        EXPECT_EQ(fetch.Take(ticket).download, 200);
    }
    EXPECT_EQ(fetch.MostAtOnceToOneHost(), 2);
    EXPECT_EQ(fetch.MostAtOnce(), 5);
    EXPECT_EQ(server.RequestCount("/slow"), 24);
}

}  // namespace
}  // namespace kestrel
