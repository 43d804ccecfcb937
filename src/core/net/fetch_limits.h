#pragma once
// The time limits of page fetching. The program always uses the values
// below; only tests construct an Internet with shorter ones, so that a
// time-out does not take seconds.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "core/net/address_class.h"

namespace kestrel {

// The page buffers: DownloadBuffer and DocumentBuffer hold this many bytes;
// the body is read in pieces of kDownloadPieceSize and cut after the first
// piece that takes it above kDownloadCutLength.
inline constexpr std::size_t kPageBufferSize = 1048576;
inline constexpr std::size_t kDownloadPieceSize = 4096;
inline constexpr std::size_t kDownloadCutLength = 1023999;

// Results of a download other than a status code.
inline constexpr int kDownloadAccessFailure = -1;
inline constexpr int kDownloadTimeOut = -2;
inline constexpr int kDownloadRedirectRefused = -10;  // far from any status

struct FetchLimits {
    // Opening a connection, per attempt (name lookup, TCP and TLS included).
    std::chrono::milliseconds connectTimeout{6000};
    // A failed connect is tried this many more times.
    int connectRetries = 2;
    // Sending and receiving: libcurl has no per-call send or receive
    // time-out; a transfer is ended when it moves less than one byte per
    // second during this long (whole seconds, at least 1). The longer of the
    // two values is used.
    std::chrono::milliseconds sendTimeout{6000};
    std::chrono::milliseconds receiveTimeout{10000};
    // How long Internet_ReadHtmlFromInternet waits for the body once the
    // response has begun, and the grace a stopped worker is given.
    std::chrono::milliseconds pageWait{7000};
    std::chrono::milliseconds stopGrace{3000};
    // Redirects followed before a response counts as unresolved.
    long maxRedirects = 10;
    // Which addresses count as internal: a redirect from a public address to
    // one of them is not followed (tests replace it).
    AddressClassifier isInternalAddress = IsInternalAddress;
    // Tests only: a CA bundle to trust (for a local HTTPS server). Empty:
    // the system's store.
    std::string caFile;
    // Tests and benchmarks only: fixed name lookups, "HOST:PORT:ADDRESS"
    // each, so that many host names can lead to one local server.
    std::vector<std::string> resolve;

    // The longest time opening a URL may take before it counts as failed:
    // every connect attempt, then the send and receive windows.
    std::chrono::milliseconds OpenLimit() const {
        return connectTimeout * (connectRetries + 1) + sendTimeout + receiveTimeout;
    }
};

}  // namespace kestrel
