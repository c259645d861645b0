#pragma once
// Whether the X server keeps the screen dark: its screen saver runs (the MIT-SCREEN-SAVER
// extension tells each start and end as it happens, so nothing polls), or the monitor sleeps
// (DPMS standby, suspend or off). DPMS announces nothing. The server starts the saver as it puts
// the monitor to sleep and ends it when input wakes the monitor, so DPMS is asked at each change
// of the saver; and while the screen is dark, once a `darkCheckInterval` besides, so that a server
// that wakes the monitor without a word from the saver is followed back to a lit screen within
// it. While the screen is lit nothing is asked at all; a server that puts the monitor to sleep
// without starting its saver goes unnoticed.
//
// It reads a connection of its own when the server writes to it. Without an X server, or without
// either extension, that part is simply not watched and counts as lit. Main thread only.

#include <chrono>
#include <functional>
#include <memory>

#include "platform/desktop/HideReasons.h"

namespace tinkertent {

class X11ScreenSaverWatch {
public:
    static constexpr std::chrono::seconds darkCheckInterval{1};

    // `changed` is told each time the reasons change.
    explicit X11ScreenSaverWatch(std::function<void(HideReasons)> changed);
    ~X11ScreenSaverWatch();
    X11ScreenSaverWatch(const X11ScreenSaverWatch&) = delete;
    X11ScreenSaverWatch& operator=(const X11ScreenSaverWatch&) = delete;

    // `screenSaver` and `displayAsleep`, as the server said last.
    HideReasons reasons() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tinkertent
