#pragma once
// Whether an X11 system tray runs (a tray host owning the screen's _NET_SYSTEM_TRAY_S selection),
// and word each time one starts or goes away. A starting tray announces itself with a MANAGER
// message on the root window; a leaving one takes its selection window with it. Both reach a
// connection of the watcher's own, read when the server writes to it, so nothing polls. Without an
// X server the watcher watches nothing. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

namespace tinkertent {

class SystemTrayWatcher {
public:
    // `changed` is told whether a tray runs each time the tray's window changes (one came, went, or
    // took over from another), never for the first one.
    explicit SystemTrayWatcher(std::function<void(bool present)> changed = {});
    ~SystemTrayWatcher();
    SystemTrayWatcher(const SystemTrayWatcher&) = delete;
    SystemTrayWatcher& operator=(const SystemTrayWatcher&) = delete;

    // Connected to an X server, so `present` answers.
    bool watching() const;
    // A tray host owns the selection now.
    bool present() const;
    // Its window (the tray manager, which icons ask to dock them); 0 while none.
    std::uint32_t manager() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tinkertent
