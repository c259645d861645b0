#pragma once
// X windows of a test's own, made on a connection of its own to DISPLAY: plain ones the window
// manager frames, override-redirect ones (as a screen locker's), see-through (an alpha channel)
// and input-only ones, mapped (waited for until the server shows them), restacked, unmapped and
// destroyed; their properties set and their shapes cut.

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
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

    // A see-through window is override-redirect, a managed see-through one the window manager's.
    // A framed one is an application's window (marked with WM_STATE) in an override-redirect
    // frame the test makes, as a window manager would, though one that passes on nothing of its
    // client's: the window made is the client, and mapping or destroying it maps or destroys the
    // frame.
    enum class Kind { managed, overrideRedirect, seeThrough, managedSeeThrough, inputOnly, framed };

    xcb_window_t make(Kind kind, int x, int y, int w, int h) {
        if (kind == Kind::framed) {
            const xcb_window_t frame = make(Kind::overrideRedirect, x, y, w, h);
            const xcb_window_t client = xcb_generate_id(connection_);
            xcb_create_window(connection_, XCB_COPY_FROM_PARENT, client, frame, 0, 0, static_cast<std::uint16_t>(w),
                              static_cast<std::uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                              XCB_CW_BACK_PIXEL, &screen_->white_pixel);
            constexpr std::uint32_t normalState[2] = {1, XCB_NONE};
            const xcb_atom_t wmState = atom("WM_STATE");
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, client, wmState, wmState, 32, 2, normalState);
            xcb_map_window(connection_, client);
            xcb_flush(connection_);
            frames_.emplace_back(client, frame);
            return client;
        }
        const xcb_window_t id = xcb_generate_id(connection_);
        std::uint8_t depth = XCB_COPY_FROM_PARENT;
        xcb_visualid_t visual = XCB_COPY_FROM_PARENT;
        std::uint32_t mask = 0;
        std::vector<std::uint32_t> values;
        if (kind == Kind::seeThrough || kind == Kind::managedSeeThrough) {
            // A visual with alpha needs a colormap and a border of its own.
            depth = 32;
            visual = alphaVisual();
            const xcb_colormap_t colormap = xcb_generate_id(connection_);
            xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, colormap, screen_->root, visual);
            mask = XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP;
            values = {0, 0, kind == Kind::seeThrough ? 1u : 0u, colormap};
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
        if (kind == Kind::managed || kind == Kind::managedSeeThrough) {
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

    void setCardinal(xcb_window_t window, const char* property, std::uint32_t value) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_CARDINAL, 32, 1,
                            &value);
        xcb_flush(connection_);
    }
    void removeProperty(xcb_window_t window, const char* property) {
        xcb_delete_property(connection_, window, atom(property));
        xcb_flush(connection_);
    }

    // The window's bounding or clip shape (XCB_SHAPE_SK_…) set to the rectangles given, from its
    // origin; none given, the window's whole rectangle again.
    void shape(xcb_window_t window, std::uint8_t kind, const std::vector<xcb_rectangle_t>& rectangles) {
        if (rectangles.empty()) {
            xcb_shape_mask(connection_, XCB_SHAPE_SO_SET, kind, window, 0, 0, XCB_NONE);
        } else {
            xcb_shape_rectangles(connection_, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                                 static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
        }
        xcb_flush(connection_);
    }

    // A screen-wide window's bounding or clip shape set to all of the screen but the hole at x, y,
    // w wide and h high.
    void shapeAllBut(xcb_window_t window, std::uint8_t kind, int x, int y, int w, int h) {
        const auto r = [](int left, int top, int across, int down) {
            return xcb_rectangle_t{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                                   static_cast<std::uint16_t>(across), static_cast<std::uint16_t>(down)};
        };
        shape(window, kind,
              {r(0, 0, width(), y), r(0, y + h, width(), height() - y - h), r(0, y, x, h),
               r(x + w, y, width() - x - w, h)});
    }

    // The window at the top of the tree that holds it: the window manager's frame around it, or
    // itself.
    xcb_window_t topOf(xcb_window_t window) {
        for (;;) {
            auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
            if (tree == nullptr) return window;
            const bool top = tree->parent == tree->root;
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (top) return window;
            window = parent;
        }
    }

    // Mapped and, for a window the window manager frames, framed and shown.
    bool map(xcb_window_t window) {
        xcb_map_window(connection_, frameOf(window));
        xcb_flush(connection_);
        return waitUntil([&] { return viewable(window); });
    }
    void unmap(xcb_window_t window) {
        xcb_unmap_window(connection_, window);
        xcb_flush(connection_);
    }
    void destroy(xcb_window_t window) {
        xcb_destroy_window(connection_, frameOf(window));
        xcb_flush(connection_);
    }
    void restack(xcb_window_t window, std::uint32_t mode) {
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
        xcb_flush(connection_);
    }

private:
    // The frame the test made around a framed window; any other window itself.
    xcb_window_t frameOf(xcb_window_t window) const {
        for (const auto& [client, frame] : frames_)
            if (client == window) return frame;
        return window;
    }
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
    std::vector<std::pair<xcb_window_t, xcb_window_t>> frames_;  // client, frame
};

}  // namespace tinkertent::testsupport
