#pragma once
// A connection of a watcher's own to the X server, for the events it listens for there: opened on
// DISPLAY's default screen, whose root window it knows, and read when the server writes to it, so
// nothing polls. Main thread only.

#include <xcb/xcb.h>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace tinkertent {

class X11EventConnection {
public:
    // Opens the connection; `ok` says whether it did (not without DISPLAY or a server).
    X11EventConnection();
    ~X11EventConnection();
    X11EventConnection(const X11EventConnection&) = delete;
    X11EventConnection& operator=(const X11EventConnection&) = delete;

    bool ok() const { return connection_ != nullptr; }
    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return root_; }
    int screenNumber() const { return screenNumber_; }

    // From now on `drain` runs each time the server has written, to read what waits in the queue;
    // what came before is drained at once. Once the server is gone, nothing more is read.
    void listen(std::function<void()> drain);
    // Whether it is still listening: the server has not gone.
    bool listening() const { return notifier_ != nullptr; }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    int screenNumber_ = 0;
    std::function<void()> drain_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tinkertent
