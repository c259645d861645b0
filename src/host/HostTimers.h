#pragma once
// The timers the agent host runs on: repeating ones and one-shot ones, each firing on the main
// thread. The running program uses Qt timers on the main loop (QtHostTimers); tests and
// benchmarks drive their own with a manual clock.
//
// Destroying the timers object stops every timer it made; a cancelled or stopped timer never
// fires again.
//
// Thread contract: main thread only.

#include <cstdint>
#include <functional>

namespace tinkertent {

class HostTimers {
public:
    using Handle = std::uint64_t;
    using Fire = std::function<void()>;

    virtual ~HostTimers() = default;
    // Fires every `seconds` from now on, until cancelled.
    virtual Handle repeating(double seconds, Fire fire) = 0;
    // Fires once, `seconds` from now.
    virtual void once(double seconds, Fire fire) = 0;
    // Stops a repeating timer; an unknown handle is ignored.
    virtual void cancel(Handle handle) = 0;
};

}  // namespace tinkertent
