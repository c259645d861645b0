#pragma once
// A window of a desktop test's own on the test's X server, as the one a user types into.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/Wait.h"

namespace tinkertent::testsupport {

// A window of the test's own that has the keyboard, as the one the user types into: it counts the
// keys pressed and the buttons clicked in it.
class TypedInto {
public:
    TypedInto() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 100, 100, 400, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        xcb_map_window(c_, window_);
        xcb_flush(c_);
    }
    ~TypedInto() { xcb_disconnect(c_); }
    TypedInto(const TypedInto&) = delete;
    TypedInto& operator=(const TypedInto&) = delete;

    std::string id() const { return std::to_string(window_); }
    // Given the keyboard (once the window manager shows it); true once it has it.
    bool focus() {
        return waitUntil(
            [&] {
                xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
                auto* focus = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
                const bool has = focus != nullptr && focus->focus == window_;
                std::free(focus);
                return has;
            },
            std::chrono::seconds(60), Meanwhile::sleep);
    }
    // Whether a client (this one) can take the keyboard and the pointer now, as a grab by another
    // program's menu would forbid; they are given back at once.
    bool othersCanGrab() {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        auto* keyboard = xcb_grab_keyboard_reply(
            c_, xcb_grab_keyboard(c_, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
        auto* pointer =
            xcb_grab_pointer_reply(c_,
                                   xcb_grab_pointer(c_, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                    XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME),
                                   nullptr);
        const bool both = keyboard != nullptr && keyboard->status == XCB_GRAB_STATUS_SUCCESS && pointer != nullptr &&
                          pointer->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(keyboard);
        std::free(pointer);
        xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
        xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        return both;
    }
    int keys() { return read(), keys_; }
    int clicks() { return read(), clicks_; }

private:
    void read() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_KEY_PRESS) ++keys_;
            if (type == XCB_BUTTON_PRESS) ++clicks_;
            std::free(event);
        }
    }
    xcb_connection_t* c_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    int keys_ = 0;
    int clicks_ = 0;
};

}  // namespace tinkertent::testsupport
