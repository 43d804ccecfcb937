/*
 * Exercises the Internet fetcher against local HTTP, HTTPS and raw TCP servers. The tests cover
 * URL checks, status mapping, charset detection and conversion, redirects and the rule that
 * refuses a hop from a public to an internal address. They also cover request headers, size cuts,
 * time-outs and misbehaving servers. Most tests share the InternetTest fixture, whose session is
 * opened in SetUp, because a read without an open session fails before sending anything.
 * ShortLimits shrinks the time-outs so failure paths finish quickly, while one real-time test
 * keeps the default limits.
 */
#include "core/net/internet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/support/local_http_server.h"
#include "core/support/sjis_literal.h"
#include "core/util/function_id.h"

namespace kestrel {
namespace {
using namespace std::chrono_literals;
using test::LocalHttpServer;
using test::RawTcpServer;
using test::S;

const std::string kTail = "\n</head><body>page</body></html>\n";
// Shift_JIS bytes that are not valid UTF-8 ("あい").
const std::string kSjisBytes = "\x82\xA0\x82\xA2";

// Short limits so that time-outs take a fraction of a second.
FetchLimits ShortLimits() {
    FetchLimits limits;
    limits.connectTimeout = 300ms;
    limits.sendTimeout = 1000ms;
    limits.receiveTimeout = 1000ms;
    // pageWait bounds how long a read waits for the body; the stall and trickle tests end after
    // about this long instead of the server's 20 s.
    limits.pageWait = 400ms;
    limits.stopGrace = 300ms;
    return limits;
}

class InternetTest : public ::testing::Test {
protected:
    // Every read needs an open session, so a failure here stops the test before any read would
    // report an access failure.
    void SetUp() override { ASSERT_TRUE(m_net.Internet_OpenSession()); }

    int Read(const std::string& url) { return m_net.Internet_ReadHtmlFromInternet(url); }

    // One fetcher serves all reads of a test, so Document, Downloaded and their lengths always
    // reflect the latest read.
    Internet m_net{ShortLimits()};
    LocalHttpServer m_server;
};

TEST_F(InternetTest, RefusesUrlsThatAreNotHttpWithoutAnyAccess) {
    for (const std::string url :
         {"HTTP://127.0.0.1/", "http:/", "", "ftp://127.0.0.1/x", "Http://127.0.0.1/x"}) {
        EXPECT_EQ(Read(url), kReadBadUrl) << url;
    }
}

// Redirect statuses that are not followed, 300 and a 303 registered with no target, come back as
// kReadStatus3xx. The unregistered path gets the server's own 4xx answer.
TEST_F(InternetTest, MapsTheStatusOfTheAnswer) {
    m_server.Page("/missing", "<html>gone</html>", "text/html", 404);
    m_server.Page("/broken", "<html>error</html>", "text/html", 500);
    m_server.Page("/teapot", "<html>odd</html>", "text/html", 418);
    m_server.Page("/choices", "<html>choose</html>", "text/html", 300);
    m_server.Page("/see-other-nowhere", "", "text/html", 303);
    const std::vector<std::pair<std::string, int>> cases = {
        {"/missing", kReadStatus4xx}, {"/unknown", kReadStatus4xx},
        {"/broken", kReadStatus5xx},  {"/teapot", kReadStatus4xx},
        {"/choices", kReadStatus3xx}, {"/see-other-nowhere", kReadStatus3xx},
    };
    for (const auto& [path, code] : cases) EXPECT_EQ(Read(m_server.Url(path)), code) << path;
}

// -1 and -2 are the download's failure and time-out markers, and 0 has its own code. Any other
// negative value, and anything outside 100..599, falls into kReadStatusOdd. The redirect-refused
// marker is mapped on its own.
TEST(ReadResultFromDownload, MapsEveryStatusClass) {
    const std::vector<std::pair<int, int>> cases = {
        {-1, kReadAccessFailure}, {-2, kReadTimeOut},    {0, kReadStatusZero},
        {99, kReadStatusOdd},     {100, kReadStatus1xx}, {199, kReadStatus1xx},
        {200, kReadSuccess},      {299, kReadSuccess},   {300, kReadStatus3xx},
        {399, kReadStatus3xx},    {400, kReadStatus4xx}, {499, kReadStatus4xx},
        {500, kReadStatus5xx},    {599, kReadStatus5xx}, {600, kReadStatusOdd},
        {-3, kReadStatusOdd},
    };
    for (const auto& [status, code] : cases)
        EXPECT_EQ(ReadResultFromDownload(status), code) << status;
    EXPECT_EQ(ReadResultFromDownload(kDownloadRedirectRefused), kReadRedirectRefused);
}

TEST_F(InternetTest, ConvertsAPageInEveryKnownCharset) {
    // "相互リンク" in the three charsets, each declared by the page.
    const std::string euc = "\xC1\xEA\xB8\xDF\xA5\xEA\xA5\xF3\xA5\xAF";
    const std::string utf8 = "相互リンク";
    m_server.Page("/sjis", "<meta content=\"text/html; charset=Shift_JIS\">" + S(utf8) + kTail);
    m_server.Page("/euc", "<meta content=\"text/html; charset=EUC-JP\">" + euc + kTail);
    m_server.Page("/utf8", "<meta charset=\"utf-8\">" + utf8 + kTail);
    for (const char* path : {"/sjis", "/euc", "/utf8"}) {
        ASSERT_EQ(Read(m_server.Url(path)), kReadSuccess) << path;
        EXPECT_NE(m_net.Document().find(S(utf8)), std::string_view::npos) << path;
        // The length must match the converted text, since conversion can change the byte count.
        EXPECT_EQ(m_net.DocumentLength(), static_cast<int>(m_net.Document().size()));
    }
}

// The header's charset is used here only because the page declares none. The other two pages name
// no charset anywhere and pass as UTF-8, plain ASCII included.
TEST_F(InternetTest, FallsBackToTheHeaderThenToUtf8) {
    const std::string euc = "<html>\xC1\xEA\xB8\xDF</html>";
    m_server.Page("/euc-by-header", euc, "text/html; charset=EUC-JP");
    m_server.Page("/plain-utf8", "<html>相互</html>", "text/html");
    m_server.Page("/plain-ascii", "<html>links</html>", "text/html");
    ASSERT_EQ(Read(m_server.Url("/euc-by-header")), kReadSuccess);
    EXPECT_EQ(m_net.Document(), "<html>" + S("相互") + "</html>");
    ASSERT_EQ(Read(m_server.Url("/plain-utf8")), kReadSuccess);
    EXPECT_EQ(m_net.Document(), "<html>" + S("相互") + "</html>");
    ASSERT_EQ(Read(m_server.Url("/plain-ascii")), kReadSuccess);
    EXPECT_EQ(m_net.Document(), "<html>links</html>");
}

// A page is refused when the page or header names another charset, or when nothing names one and
// the bytes are not valid UTF-8. The document is left empty either way.
TEST_F(InternetTest, ReportsAPageWithoutUsableCharset) {
    m_server.Page("/undeclared", "<html>" + kSjisBytes + kTail, "text/html");
    m_server.Page("/western", "<meta charset=windows-1252>" + kTail, "text/html");
    m_server.Page("/western-header", "<html>" + kSjisBytes + kTail,
                  "text/html; charset=windows-1252");
    for (const char* path : {"/undeclared", "/western", "/western-header"}) {
        EXPECT_EQ(Read(m_server.Url(path)), kReadNoCharset) << path;
        EXPECT_EQ(m_net.DocumentLength(), 0) << path;
    }
}

// An empty body gets its own code instead of success.
TEST_F(InternetTest, ReportsAnEmptyPage) {
    m_server.Page("/empty", "", "text/html");
    EXPECT_EQ(Read(m_server.Url("/empty")), kReadEmpty);
}

// Two hops, a 302 carrying a full URL and then a 301 carrying a path; the document is that of the
// final page.
TEST_F(InternetTest, FollowsRedirects) {
    m_server.Page("/new", "<html>moved here</html>", "text/html");
    m_server.Redirect("/old", "/new", 301);
    m_server.Redirect("/older", m_server.Url("/old"), 302);
    ASSERT_EQ(Read(m_server.Url("/older")), kReadSuccess);
    EXPECT_EQ(m_net.Document(), "<html>moved here</html>");
}

// Only the redirect limit ends this loop, and the status of the last answer becomes the result.
TEST_F(InternetTest, ARedirectLoopIsAnUnresolvedRedirect) {
    m_server.Redirect("/loop", "/loop");
    EXPECT_EQ(Read(m_server.Url("/loop")), kReadStatus3xx);
    EXPECT_EQ(m_server.RequestCount("/loop"), 11);  // the first request and 10 redirects
}

TEST_F(InternetTest, ARedirectLoopGivesTheSameResultEveryTime) {
    // Also when every answer closes its connection and the loop spans paths.
    m_server.Route("/ping", [](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", "/pong");
        res.set_header("Connection", "close");
        res.set_content("<html>moved</html>", "text/html");
    });
    m_server.Redirect("/pong", "/ping", 301);
    // Repeating on one fetcher checks that nothing left by an earlier loop changes a later result.
    for (int run = 0; run < 20; ++run) EXPECT_EQ(Read(m_server.Url("/ping")), kReadStatus3xx) << run;
}

// The address rule with a classifier that calls 127.0.0.1 public and
// 127.0.0.2 internal: the redirect from one to the other is not followed.
TEST(InternetRedirectRule, ARedirectFromAPublicToAnInternalAddressIsRefused) {
    LocalHttpServer publicServer;
    LocalHttpServer internalServer(LocalHttpServer::Scheme::kHttp, "127.0.0.2");
    internalServer.Page("/secret", "<html>internal</html>", "text/html");
    publicServer.Redirect("/to-internal", internalServer.Url("/secret"));
    publicServer.Page("/page", "<html>public</html>", "text/html");
    publicServer.Redirect("/to-public", "/page");
    internalServer.Redirect("/back", publicServer.Url("/page"));
    internalServer.Redirect("/inside", "/secret");

    FetchLimits limits = ShortLimits();
    limits.isInternalAddress = [](std::string_view ip) { return ip != "127.0.0.1"; };
    Internet net(limits);
    ASSERT_TRUE(net.Internet_OpenSession());
    struct Case {
        std::string url;
        int code;
    };
    const std::vector<Case> cases = {
        {publicServer.Url("/to-internal"), kReadRedirectRefused},
        {publicServer.Url("/to-public"), kReadSuccess},   // public to public
        {internalServer.Url("/secret"), kReadSuccess},    // an internal partner itself
        {internalServer.Url("/inside"), kReadSuccess},    // internal to internal
        {internalServer.Url("/back"), kReadSuccess},      // internal to public
        {publicServer.Url("/to-internal"), kReadRedirectRefused},  // not only the first time
    };
    // Only the direction of a hop matters. Reads starting internal may go anywhere; reads starting
    // public may not go internal, on the last row too.
    for (const Case& c : cases) EXPECT_EQ(net.Internet_ReadHtmlFromInternet(c.url), c.code) << c.url;
    EXPECT_EQ(internalServer.RequestCount("/secret"), 2);  // the two direct fetches only

    // With the standard classifier both addresses are internal: followed.
    Internet standard(ShortLimits());
    ASSERT_TRUE(standard.Internet_OpenSession());
    EXPECT_EQ(standard.Internet_ReadHtmlFromInternet(publicServer.Url("/to-internal")),
              kReadSuccess);
    EXPECT_EQ(standard.Document(), "<html>internal</html>");
}

TEST_F(InternetTest, SendsTheAgentAndBypassesCaches) {
    m_server.Page("/p", "<html></html>");
    Read(m_server.Url("/p"));
    const httplib::Headers headers = m_server.LastRequestHeaders("/p");
    const auto value = [&](const char* key) {
        const auto it = headers.find(key);
        return it == headers.end() ? std::string() : it->second;
    };
    EXPECT_EQ(value("User-Agent"), "Kestrel");
    EXPECT_EQ(value("Cache-Control"), "no-cache");
    EXPECT_EQ(value("Pragma"), "no-cache");
}

// The page declares Shift_JIS and is otherwise ASCII, so the converted length equals the
// downloaded length.
TEST_F(InternetTest, CutsALargePageAfterTheFirstPieceAbove1023999Bytes) {
    std::string big = "<meta charset=\"Shift_JIS\">" + kTail;
    big.resize(2 * 1024 * 1024, 'x');
    m_server.Page("/big", big);
    ASSERT_EQ(Read(m_server.Url("/big")), kReadSuccess);
    // The final piece may add up to 4096 bytes past the threshold, so the length lies between
    // 1024000 and 1023999 + 4096 = 1028095, and the cut page still counts as success.
    EXPECT_GE(m_net.DownloadLength(), 1024000);
    EXPECT_LE(m_net.DownloadLength(), 1028095);
    EXPECT_EQ(m_net.DocumentLength(), m_net.DownloadLength());
    // The downloaded bytes must be an exact prefix of the served page.
    EXPECT_EQ(m_net.Downloaded(), std::string_view(big).substr(0, m_net.DownloadLength()));
}

// 10000-byte chunks with no delay reach the size cut inside pageWait, so an endless body ends as
// success rather than a time-out.
TEST_F(InternetTest, AnEndlessBodyIsCutToo) {
    m_server.Endless("/endless", std::string(10000, 'a'), 0ms);
    ASSERT_EQ(Read(m_server.Url("/endless")), kReadSuccess);
    EXPECT_GE(m_net.DownloadLength(), 1024000);
    EXPECT_LE(m_net.DownloadLength(), 1028095);
}

// The pump set here must be called while the read waits, and a time-out leaves the document empty.
TEST_F(InternetTest, AStalledBodyTimesOutAndLetsEventsRun) {
    int pumped = 0;
    m_net.SetEventPump([&] { ++pumped; });
    m_server.Stall("/stall", "<html>begun", 20s);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Read(m_server.Url("/stall")), kReadTimeOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);  // never the server's 20 s
    EXPECT_GT(pumped, 0);
    EXPECT_EQ(m_net.DocumentLength(), 0);
}

// Three bytes every 20 ms is about 150 bytes a second, far from the size cut, so only pageWait can
// end this read.
TEST_F(InternetTest, ABodyThatNeverFinishesTimesOut) {
    m_server.Endless("/trickle", "<p>", 20ms);
    EXPECT_EQ(Read(m_server.Url("/trickle")), kReadTimeOut);
}

// Nothing listens on that port, so the connect is refused and mapped to an access failure.
TEST_F(InternetTest, ARefusedConnectionIsAnAccessFailure) {
    EXPECT_EQ(Read("http://127.0.0.1:" + std::to_string(test::UnusedLocalPort()) + "/"),
              kReadAccessFailure);
}

TEST_F(InternetTest, AConnectThatNeverCompletesIsTriedThreeTimes) {
    // A listening socket whose accept queue is full drops further connects.
    test::FullBacklogSocket full;
    // With the 300 ms connect time-out from ShortLimits, three attempts give a lower bound of 900
    // ms.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Read("http://127.0.0.1:" + std::to_string(full.Port()) + "/"), kReadAccessFailure);
    // The first attempt and two retries, each given the whole connect time-out.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 3 * m_net.Limits().connectTimeout);
}

// Closing the session makes reads fail before any request reaches the server; reopening it
// restores normal reads on the same object.
TEST_F(InternetTest, WithoutASessionEveryFetchFails) {
    m_server.Page("/p", "<html></html>");
    m_net.Internet_CloseSession();
    EXPECT_EQ(Read(m_server.Url("/p")), kReadAccessFailure);
    EXPECT_EQ(m_server.RequestCount("/p"), 0);
    ASSERT_TRUE(m_net.Internet_OpenSession());
    EXPECT_EQ(Read(m_server.Url("/p")), kReadSuccess);
}

// CurrentFunctionName reports the last recorded id. A successful read ends in the conversion step,
// while a bad URL returns before it, leaving the read function's own id.
TEST_F(InternetTest, RecordsItsFunctionIds) {
    m_server.Page("/p", "<html></html>");
    Read(m_server.Url("/p"));
    EXPECT_EQ(CurrentFunctionName(), "Internet_ConvertStringUtf8ToShiftJis");
    EXPECT_EQ(Read("bad"), kReadBadUrl);
    EXPECT_EQ(CurrentFunctionName(), "Internet_ReadHtmlFromInternet");
}

// Servers that misbehave: each ends with one result code within the limits.
struct Hostile {
    const char* name;
    std::string answer;  // sent after the request head
    // When set, the server keeps the connection open after its answer, trickling header lines or
    // staying silent, until it is stopped.
    bool trickleHeaderForever;
    int code;
};

TEST_F(InternetTest, HostileServersEndWithOneCode) {
    // A body cut short of its Content-Length gives kReadEmpty rather than the two bytes that
    // arrived. Six bytes that are neither declared nor valid UTF-8 give kReadNoCharset.
    const std::vector<Hostile> cases = {
        {"garbage bytes", std::string("\x00\xFF\x13garbage\r\n\r\n", 15), false,
         kReadAccessFailure},
        {"closes at once", "", false, kReadAccessFailure},
        {"informational answer only", "HTTP/1.1 100 Continue\r\n\r\n", false, kReadAccessFailure},
        // libcurl takes status 0 for a malformed answer: code 5 cannot occur.
        {"status 0", "HTTP/1.1 000 Zero\r\nContent-Length: 2\r\n\r\nab", false, kReadAccessFailure},
        {"status out of range", "HTTP/1.1 600 Odd\r\nContent-Length: 2\r\n\r\nab", false,
         kReadStatusOdd},
        {"body shorter than announced", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab", false,
         kReadEmpty},
        {"garbage body", "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n\xFF\xFE\x80\x81\x01\x9F",
         false, kReadNoCharset},
        {"header that never ends", "HTTP/1.1 200 OK\r\n", true, kReadAccessFailure},
        {"silent after the request", "", true, kReadAccessFailure},
    };
    for (const Hostile& c : cases) {
        // Each case runs its own raw server, which reads the request head, sends the answer byte
        // for byte and then either returns or stalls.
        RawTcpServer raw([&c](int fd, RawTcpServer& server) {
            RawTcpServer::ReadRequestHead(fd);
            if (!RawTcpServer::SendAll(fd, c.answer)) return;
            if (!c.trickleHeaderForever) return;
            // An empty answer with trickling set is the silent server: it holds the connection for
            // 30 s or until stopped.
            if (c.answer.empty()) {
                server.SleepUnlessStopping(30s);
                return;
            }
            // One more header line every 100 ms keeps the head from ending, until
            // SleepUnlessStopping reports true or a send fails.
            while (!server.SleepUnlessStopping(100ms))
                if (!RawTcpServer::SendAll(fd, "X-Slow: 1\r\n")) return;
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Read(raw.Url("/")), c.code) << c.name;
        // The silent server would hold for 30 s and the trickling one without end, so only the
        // fetcher's limits can end those cases within 10 s.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << c.name;
    }
}

// Trust comes from caFile alone: without the test server's certificate file, the same URL fails
// with an access failure.
TEST(InternetHttps, FetchesOverTls) {
    LocalHttpServer server(LocalHttpServer::Scheme::kHttps);
    server.Page("/secure", "<html>secure</html>");
    FetchLimits limits = ShortLimits();
    limits.caFile = LocalHttpServer::TlsCertificateFile();
    Internet net(limits);
    ASSERT_TRUE(net.Internet_OpenSession());
    ASSERT_EQ(net.Internet_ReadHtmlFromInternet(server.Url("/secure")), kReadSuccess);
    EXPECT_EQ(net.Document(), "<html>secure</html>");

    // Without trusting the certificate the page cannot be opened.
    Internet strict(ShortLimits());
    ASSERT_TRUE(strict.Internet_OpenSession());
    EXPECT_EQ(strict.Internet_ReadHtmlFromInternet(server.Url("/secure")), kReadAccessFailure);
}

// With the default limits a stalled body must be waited on for at least 7 s before the read gives
// up.
TEST(InternetRealTime, AStalledBodyTimesOutAfterSevenSeconds) {
    LocalHttpServer server;
    server.Stall("/stall", "<html>begun", 30s);
    Internet net;  // the program's own limits
    ASSERT_TRUE(net.Internet_OpenSession());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(net.Internet_ReadHtmlFromInternet(server.Url("/stall")), kReadTimeOut);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 7s);
    EXPECT_LT(took, 7s + 3s + 1s);  // the wait, at most the grace, some slack
}

// A probe that always reports no network, to show that Internet_TestAccessInternet asks the
// installed probe.
class NoNetwork final : public ConnectivityProbe {
public:
    bool CanReachNetwork() override { return false; }
};

// With no probe set the answer is true; after SetConnectivityProbe the fetcher asks the new probe
// instead.
TEST(InternetProbe, DefaultsToReachableAndCanBeReplaced) {
    Internet net(ShortLimits());
    EXPECT_TRUE(net.Internet_TestAccessInternet());
    net.SetConnectivityProbe(std::make_shared<NoNetwork>());
    EXPECT_FALSE(net.Internet_TestAccessInternet());
}

// A loaded file goes through LoadDownloadBuffer instead of a fetch, and detection and conversion
// are then called separately by the caller.
TEST(InternetImport, DetectsAndConvertsALoadedFile) {
    Internet net(ShortLimits());
    const std::string euc = "<html>\xC1\xEA\xB8\xDF</html>";
    net.LoadDownloadBuffer("<meta charset=euc-jp>" + euc + kTail);
    const CharsetCode charset = net.Internet_DescernDocumentCharset();
    ASSERT_EQ(charset, kCharsetEucJp);
    // Conversion returns the document length, positive on success.
    EXPECT_GT(net.Internet_ConvertDocument(charset), 0);
    EXPECT_NE(net.Document().find(S("相互")), std::string_view::npos);

    // A file has no header: undeclared Shift_JIS stays undetected ...
    net.LoadDownloadBuffer("<html>" + kSjisBytes + "</html>");
    EXPECT_EQ(net.Internet_DescernDocumentCharset(), kCharsetNone);
    // ... and the user's choice converts it.
    EXPECT_EQ(net.Internet_ConvertDocument(kCharsetShiftJis), 17);
    EXPECT_EQ(net.Document(), "<html>" + kSjisBytes + "</html>");
    // kCharsetOther converts nothing, returns 0 and empties the document.
    EXPECT_EQ(net.Internet_ConvertDocument(kCharsetOther), 0);
    EXPECT_EQ(net.DocumentLength(), 0);

    // Only the first 1048576 bytes are used.
    net.LoadDownloadBuffer(std::string(kPageBufferSize + 10, 'a'));
    EXPECT_EQ(net.DownloadLength(), static_cast<int>(kPageBufferSize));
}

// 16384 * 3 + 5 = 49157 bytes pass three full 16384-byte blocks, so the pump runs three times, and
// the 60000-byte output takes every byte.
TEST(CopyPageWithEvents, CopiesAndLetsEventsRunEvery16384Bytes) {
    int pumped = 0;
    const std::string in(16384 * 3 + 5, 'z');
    std::string out(20000 * 3, '\0');
    EXPECT_EQ(CopyPageWithEvents(in, out, [&] { ++pumped; }), in.size());
    EXPECT_EQ(pumped, 3);
    EXPECT_EQ(out.substr(0, in.size()), in);
    // A 10-byte output receives only 10 bytes and that count is returned; no pump is passed here.
    std::string small(10, '\0');
    EXPECT_EQ(CopyPageWithEvents(in, small), 10u);
}

}  // namespace
}  // namespace kestrel
