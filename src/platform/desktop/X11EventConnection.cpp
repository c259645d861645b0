#include "X11EventConnection.h"

#include <QSocketNotifier>

#include <cstdlib>

namespace tinkertent {

X11EventConnection::X11EventConnection() {
    if (std::getenv("DISPLAY") == nullptr) return;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber_);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber_ && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(c);
        return;
    }
    connection_ = c;
    root_ = screens.data->root;
}

X11EventConnection::~X11EventConnection() {
    notifier_.reset();
    if (connection_ != nullptr) xcb_disconnect(connection_);
}

void X11EventConnection::listen(std::function<void()> drain) {
    if (connection_ == nullptr) return;
    drain_ = std::move(drain);
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        drain_();
        // The server is gone: nothing more will come.
        if (xcb_connection_has_error(connection_)) notifier_.release()->deleteLater();
    });
    xcb_flush(connection_);
    drain_();
}

}  // namespace tinkertent
