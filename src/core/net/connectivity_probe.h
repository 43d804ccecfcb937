#pragma once
// The connectivity test a link-check run makes before it starts. Linux has
// no cheap, reliable equivalent of asking the system whether it is online,
// so the default treats the network as always reachable: a machine that is
// offline then reports an access failure for every partner instead. Tests
// and other callers may pass their own probe.

namespace kestrel {

class ConnectivityProbe {
public:
    virtual ~ConnectivityProbe() = default;
    // True when the machine can reach the network.
    virtual bool CanReachNetwork() = 0;
};

class AlwaysReachableProbe final : public ConnectivityProbe {
public:
    bool CanReachNetwork() override { return true; }
};

}  // namespace kestrel
