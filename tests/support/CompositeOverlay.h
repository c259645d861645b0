#pragma once
// The composite extension's overlay window, which a compositing manager takes to draw the screen
// on: mapped above every other window (and left out of the window tree the server lists) while
// some client holds it, gone once the last one lets go. `OverlayTaken` holds it on a connection of
// its own for the life of the object, as a manager does; `overlayHeldElsewhere` tells whether
// another client holds it, and `compositingManagerRuns` whether a manager owns the screen's
// _NET_WM_CM_S0 selection.

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tinkertent::testsupport {

namespace overlaydetail {

inline xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// Takes the overlay on the connection (the server makes and maps it for the first client that
// does); none without the extension.
inline xcb_window_t take(xcb_connection_t* c) {
    // The extension serves a client only once it has said which version it speaks.
    auto* version = xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr);
    if (version == nullptr) return XCB_WINDOW_NONE;
    std::free(version);
    auto* reply = xcb_composite_get_overlay_window_reply(c, xcb_composite_get_overlay_window(c, rootOf(c)), nullptr);
    const xcb_window_t overlay = reply != nullptr ? reply->overlay_win : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    return overlay;
}

inline bool viewable(xcb_connection_t* c, xcb_window_t window) {
    auto* reply = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool yes = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return yes;
}

}  // namespace overlaydetail

class OverlayTaken {
public:
    OverlayTaken() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_) == 0) overlay_ = overlaydetail::take(connection_);
    }
    // Closing the connection lets go of it.
    ~OverlayTaken() { xcb_disconnect(connection_); }
    OverlayTaken(const OverlayTaken&) = delete;
    OverlayTaken& operator=(const OverlayTaken&) = delete;

    // Whether it is mapped above the other windows now.
    bool shown() const { return overlay_ != XCB_WINDOW_NONE && overlaydetail::viewable(connection_, overlay_); }

private:
    xcb_connection_t* connection_;
    xcb_window_t overlay_ = XCB_WINDOW_NONE;
};

// Taken here and let go again, the overlay is still shown: another client holds it.
inline bool overlayHeldElsewhere() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool held = false;
    if (xcb_connection_has_error(c) == 0) {
        const xcb_window_t overlay = overlaydetail::take(c);
        xcb_composite_release_overlay_window(c, overlaydetail::rootOf(c));
        held = overlay != XCB_WINDOW_NONE && overlaydetail::viewable(c, overlay);
    }
    xcb_disconnect(c);
    return held;
}

inline bool compositingManagerRuns() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool owned = false;
    if (xcb_connection_has_error(c) == 0) {
        const char* name = "_NET_WM_CM_S0";
        auto* atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        if (atom != nullptr) {
            auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
            owned = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
        }
        std::free(atom);
    }
    xcb_disconnect(c);
    return owned;
}

}  // namespace tinkertent::testsupport
