#pragma once
#include <functional>

namespace kestrel {

// Long work on the user-interface thread calls this at fixed points so that
// pending window events (repaints, a stop button) can run. The window layer
// passes a function that processes its events; the CLI and tests pass their
// own or nothing.
using EventPump = std::function<void()>;

inline void RunPendingEvents(const EventPump& pump) {
    if (pump) pump();
}

}  // namespace kestrel
