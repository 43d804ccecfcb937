/*
 * Wraps libcurl's URL API. Parse makes a handle and keeps it only for an http or https address,
 * and Part copies one component into a std::string and frees libcurl's text. Each public function
 * parses its input, edits or reads parts of the handle, and returns either the parser's rebuilt
 * address or text assembled from the parts. Every failure comes back as nullopt.
 */
#include "core/net/url_parts.h"

#include <curl/curl.h>

#include <memory>

#include "core/text/sjis.h"

namespace kestrel {
namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// nullopt both when libcurl reports an error (a port or query that is absent, for example) and
// when it hands back no text, so callers treat absence and failure alike.
std::optional<std::string> Part(CURLU* u, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(u, part, &text, flags) != CURLUE_OK || text == nullptr) return std::nullopt;
    std::string out(text);
    curl_free(text);
    return out;
}

// An http(s) address parsed; nullptr otherwise.
UrlHandle Parse(std::string_view url) {
    UrlHandle u(curl_url());
    if (!u) return nullptr;
    const std::string text(url);
    // With no flags and no base in the handle yet, a relative address is refused here.
    if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return nullptr;
    const std::optional<std::string> scheme = Part(u.get(), CURLUPART_SCHEME);
    if (!scheme || (*scheme != "http" && *scheme != "https")) return nullptr;
    return u;
}

}  // namespace

std::optional<std::string> ResolveUrlReference(std::string_view base, std::string_view reference) {
    UrlHandle u = Parse(base);
    if (!u) return std::nullopt;
    const std::string ref(reference);
    if (curl_url_set(u.get(), CURLUPART_URL, ref.c_str(), 0) != CURLUE_OK) return std::nullopt;
    const std::optional<std::string> scheme = Part(u.get(), CURLUPART_SCHEME);
    if (!scheme || (*scheme != "http" && *scheme != "https")) return std::nullopt;
    return Part(u.get(), CURLUPART_URL);
}

std::optional<std::string> NormalisedUrl(std::string_view url) {
    UrlHandle u = Parse(url);
    if (!u) return std::nullopt;
    curl_url_set(u.get(), CURLUPART_FRAGMENT, nullptr, 0);
    std::optional<std::string> host = Part(u.get(), CURLUPART_HOST);
    if (host) curl_url_set(u.get(), CURLUPART_HOST, LowerAscii(*host).c_str(), 0);
    return Part(u.get(), CURLUPART_URL);
}

std::optional<std::string> RobotsTxtUrlOf(std::string_view url) {
    UrlHandle u = Parse(url);
    if (!u) return std::nullopt;
    const std::optional<std::string> scheme = Part(u.get(), CURLUPART_SCHEME);
    const std::optional<std::string> host = Part(u.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) return std::nullopt;
    std::string out = *scheme + "://" + LowerAscii(*host);
    if (const std::optional<std::string> port = Part(u.get(), CURLUPART_PORT)) out += ":" + *port;
    out += "/robots.txt";
    return out;
}

std::optional<std::string> PathAndQueryOf(std::string_view url) {
    UrlHandle u = Parse(url);
    if (!u) return std::nullopt;
    // Covers both a path the parser does not return and one it returns empty.
    std::string out = Part(u.get(), CURLUPART_PATH).value_or("/");
    if (out.empty()) out = "/";
    if (const std::optional<std::string> query = Part(u.get(), CURLUPART_QUERY))
        out += "?" + *query;
    return out;
}

}  // namespace kestrel
