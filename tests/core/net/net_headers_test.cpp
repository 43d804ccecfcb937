// The headers of the fetch layer and the link check that windows include
// keep libcurl to themselves.
#include <gtest/gtest.h>

#include "core/check/link_check_engine.h"
#include "core/check/link_check_run.h"
#include "core/net/internet.h"

#ifdef CURLINC_CURL_H
#error "a header that windows include pulls in libcurl"
#endif

namespace kestrel {
namespace {

TEST(NetHeaders, KeepLibcurlOut) {
    // The check is the #error above; an object made from the headers alone.
    Internet net;
    EXPECT_FALSE(net.HasSession());
}

}  // namespace
}  // namespace kestrel
