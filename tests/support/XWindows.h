#pragma once
// X windows of a test's own, made on a connection of its own to DISPLAY: plain ones the window
// manager frames, override-redirect ones (as a screen locker's), see-through and input-only ones,
// mapped (waited for until the server shows them), restacked, unmapped and destroyed.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/Wait.h"

namespace tinkertent::testsupport {

class XWindows {
public:
    XWindows() : connection_(xcb_connect(nullptr, nullptr)) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    ~XWindows() { xcb_disconnect(connection_); }
    XWindows(const XWindows&) = delete;
    XWindows& operator=(const XWindows&) = delete;

    int width() const { return screen_->width_in_pixels; }
    int height() const { return screen_->height_in_pixels; }

    enum class Kind { managed, overrideRedirect, seeThrough, inputOnly };

    xcb_window_t make(Kind kind, int x, int y, int w, int h) {
        const xcb_window_t id = xcb_generate_id(connection_);
        std::uint8_t depth = XCB_COPY_FROM_PARENT;
        xcb_visualid_t visual = XCB_COPY_FROM_PARENT;
        std::uint32_t mask = 0;
        std::vector<std::uint32_t> values;
        if (kind == Kind::seeThrough) {
            // A visual with alpha needs a colormap and a border of its own.
            depth = 32;
            visual = alphaVisual();
            const xcb_colormap_t colormap = xcb_generate_id(connection_);
            xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, colormap, screen_->root, visual);
            mask = XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP;
            values = {0, 0, 1, colormap};
        } else if (kind == Kind::inputOnly) {
            mask = XCB_CW_OVERRIDE_REDIRECT;
            values = {1};
        } else {
            mask = XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT;
            values = {screen_->black_pixel, kind == Kind::overrideRedirect ? 1u : 0u};
        }
        xcb_create_window(connection_, kind == Kind::inputOnly ? 0 : depth, id, screen_->root,
                          static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::uint16_t>(w),
                          static_cast<std::uint16_t>(h), 0,
                          kind == Kind::inputOnly ? XCB_WINDOW_CLASS_INPUT_ONLY : XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                          mask, values.data());
        if (kind == Kind::managed) {
            // Where the test put it, not where the window manager would place it.
            constexpr std::uint32_t userPosition = 1;
            constexpr std::uint32_t userSize = 2;
            std::uint32_t hints[18] = {userPosition | userSize, static_cast<std::uint32_t>(x),
                                       static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(w),
                                       static_cast<std::uint32_t>(h)};
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS,
                                XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        }
        xcb_flush(connection_);
        return id;
    }

    void setAtoms(xcb_window_t window, const char* property, const std::vector<const char*>& names) {
        std::vector<xcb_atom_t> atoms;
        for (const char* name : names) atoms.push_back(atom(name));
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
    }

    // Mapped and, for a window the window manager frames, framed and shown.
    bool map(xcb_window_t window) {
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
        return waitUntil([&] { return viewable(window); });
    }
    void unmap(xcb_window_t window) {
        xcb_unmap_window(connection_, window);
        xcb_flush(connection_);
    }
    void destroy(xcb_window_t window) {
        xcb_destroy_window(connection_, window);
        xcb_flush(connection_);
    }
    void restack(xcb_window_t window, std::uint32_t mode) {
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
        xcb_flush(connection_);
    }

private:
    bool viewable(xcb_window_t window) {
        auto* reply =
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
        const bool yes = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return yes;
    }
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return a;
    }
    xcb_visualid_t alphaVisual() const {
        for (auto depths = xcb_screen_allowed_depths_iterator(screen_); depths.rem > 0; xcb_depth_next(&depths)) {
            if (depths.data->depth != 32) continue;
            auto visuals = xcb_depth_visuals_iterator(depths.data);
            if (visuals.rem > 0) return visuals.data->visual_id;
        }
        return XCB_COPY_FROM_PARENT;
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
};

}  // namespace tinkertent::testsupport
