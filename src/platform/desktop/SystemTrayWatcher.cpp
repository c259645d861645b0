#include "SystemTrayWatcher.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/desktop/X11EventConnection.h"

namespace tinkertent {
namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name) {
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

}  // namespace

struct SystemTrayWatcher::Impl {
    std::function<void(bool)> changed;
    X11EventConnection x11;
    xcb_connection_t* connection = nullptr;
    xcb_atom_t selection = XCB_ATOM_NONE;
    xcb_atom_t manager = XCB_ATOM_NONE;
    xcb_window_t owner = XCB_WINDOW_NONE;

    bool open() {
        if (!x11.ok()) return false;
        connection = x11.get();
        selection = internAtom(connection, "_NET_SYSTEM_TRAY_S" + std::to_string(x11.screenNumber()));
        manager = internAtom(connection, "MANAGER");
        if (selection == XCB_ATOM_NONE || manager == XCB_ATOM_NONE) return false;
        // A starting tray tells the root window's structure listeners.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, x11.root(), XCB_CW_EVENT_MASK, &mask);
        findOwner();
        return true;
    }

    // Asks who owns the selection and listens for that window's end. An owner that is gone before
    // we listen is asked about again.
    void findOwner() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            xcb_get_selection_owner_reply_t* reply =
                xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
            owner = reply != nullptr ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
            std::free(reply);
            if (owner == XCB_WINDOW_NONE) return;
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_generic_error_t* error = xcb_request_check(
                connection, xcb_change_window_attributes_checked(connection, owner, XCB_CW_EVENT_MASK, &mask));
            if (error == nullptr) return;
            std::free(error);
        }
        owner = XCB_WINDOW_NONE;
    }

    void drain() {
        const xcb_window_t before = owner;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == manager && message->data.data32[1] == selection) findOwner();
            } else if (type == XCB_DESTROY_NOTIFY) {
                if (reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == owner) findOwner();
            }
            std::free(event);
        }
        // The server is gone: nothing more will come, and no tray.
        if (xcb_connection_has_error(connection)) owner = XCB_WINDOW_NONE;
        // A tray that took over from another is news too: its icons must dock anew.
        if (owner != before && changed) changed(owner != XCB_WINDOW_NONE);
    }
};

SystemTrayWatcher::SystemTrayWatcher(std::function<void(bool present)> changed) : impl_(std::make_unique<Impl>()) {
    impl_->changed = std::move(changed);
    if (!impl_->open()) {
        impl_.reset();
        return;
    }
    // Events read while the owner was asked for are drained at once.
    impl_->x11.listen([impl = impl_.get()] { impl->drain(); });
}

SystemTrayWatcher::~SystemTrayWatcher() = default;

bool SystemTrayWatcher::watching() const { return impl_ != nullptr && impl_->x11.listening(); }

bool SystemTrayWatcher::present() const { return impl_ != nullptr && impl_->owner != XCB_WINDOW_NONE; }

std::uint32_t SystemTrayWatcher::manager() const { return impl_ != nullptr ? impl_->owner : std::uint32_t{0}; }

}  // namespace tinkertent
