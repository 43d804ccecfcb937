#pragma once
// Where the link check gets its pages from: one page at a time, brought into
// memory as Shift_JIS text, with what the response said about it. The
// Internet object (core/net/internet.h) is the program's page source; tests
// of the check may pass their own.
//
// A page source is used by one thread at a time: the one that runs the check
// (the link-check job's worker thread).

#include <string>
#include <string_view>

namespace kestrel {

// The result codes of a page read, by their fixed numbers (see
// core/net/internet.h for the meaning of each).
enum ReadResult : int {
    kReadNotRead = 0,  // no read took place (the check failed before it)
    kReadBadUrl = 1,
    kReadAccessFailure = 3,
    kReadTimeOut = 4,
    kReadStatusZero = 5,
    kReadStatusOdd = 6,
    kReadStatus1xx = 7,
    kReadStatus3xx = 8,
    kReadStatus4xx = 9,
    kReadStatus5xx = 10,
    kReadEmpty = 11,
    kReadNoCharset = 12,
    kReadSuccess = 13,
    kReadRedirectRefused = 14,
};

class PageSource {
public:
    virtual ~PageSource() = default;
    // Brings the page of url; on kReadSuccess Page() holds it in Shift_JIS.
    virtual ReadResult ReadPage(std::string_view url) = 0;
    // The page of the last successful read (empty otherwise); valid until the
    // next read.
    virtual std::string_view Page() const = 0;
    // The HTTP status of the last read's final response (0 when there was
    // none, also for a URL that was not fetched at all).
    virtual int PageStatus() const = 0;
    // The X-Robots-Tag headers of that response joined by ", ".
    virtual std::string_view PageRobotsTag() const = 0;
    // Its Link headers joined by ", " (empty: none or not known).
    virtual std::string_view PageLinkHeader() const { return {}; }
    // The address the page came from after redirects (empty: not known, the
    // URL read is the page's address).
    virtual std::string_view PageFinalUrl() const { return {}; }
};

}  // namespace kestrel
