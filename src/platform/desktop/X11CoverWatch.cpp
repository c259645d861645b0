#include "X11CoverWatch.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/desktop/X11EventConnection.h"

namespace tinkertent {
namespace {

template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
Owned<Reply> own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool holds(const Rect& other) const {
        return x <= other.x && y <= other.y && x + width >= other.x + other.width &&
               y + height >= other.y + other.height;
    }
};

// Its outer rectangle, border included, as a window's parent sees it.
Rect outer(int x, int y, int width, int height, int border) { return {x, y, width + 2 * border, height + 2 * border}; }

// A window at the top of the tree, as far as the stacking needs it.
struct TopWindow {
    xcb_window_t id = XCB_WINDOW_NONE;
    std::optional<Rect> rect;  // none until known (a window reparented here says only where)
    bool mapped = false;
    std::optional<bool> opaque;  // draws, without alpha; none until asked
};

}  // namespace

struct X11CoverWatch::Impl {
    std::function<void(bool)> changed;
    X11EventConnection x11;
    xcb_connection_t* connection = nullptr;
    xcb_window_t watched = XCB_WINDOW_NONE;
    xcb_window_t holder = XCB_WINDOW_NONE;  // the window at the top of the tree that holds it
    bool holderStale = true;
    std::vector<TopWindow> stack;  // bottom to top
    bool covered = false;

    bool open() {
        if (!x11.ok()) return false;
        connection = x11.get();
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, x11.root(), XCB_CW_EVENT_MASK, &mask);
        readStack();
        covered = isCovered();
        return true;
    }

    // ----- the stacking ------------------------------------------------------------------------------

    // Reads the top of the tree afresh: the children of the root, bottom to top.
    void readStack() {
        stack.clear();
        holderStale = true;
        const auto tree = own(xcb_query_tree_reply(connection, xcb_query_tree(connection, x11.root()), nullptr));
        if (!tree) return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        std::vector<xcb_get_geometry_cookie_t> geometries;
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        for (int i = 0; i < count; ++i) {
            geometries.push_back(xcb_get_geometry(connection, children[i]));
            attributes.push_back(xcb_get_window_attributes(connection, children[i]));
        }
        for (int i = 0; i < count; ++i) {
            TopWindow window{.id = children[i]};
            describe(window, geometries[i], attributes[i]);
            stack.push_back(window);
        }
    }

    // What the server says of a window now; one that has gone meanwhile is unmapped (its
    // destruction is on its way).
    void describe(TopWindow& window, xcb_get_geometry_cookie_t geometryAsked,
                  xcb_get_window_attributes_cookie_t attributesAsked) {
        const auto geometry = own(xcb_get_geometry_reply(connection, geometryAsked, nullptr));
        const auto attributes = own(xcb_get_window_attributes_reply(connection, attributesAsked, nullptr));
        if (!geometry || !attributes) {
            window.mapped = false;
            window.opaque = false;
            return;
        }
        window.rect = outer(geometry->x, geometry->y, geometry->width, geometry->height, geometry->border_width);
        window.mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
        // A window with an alpha channel may be seen through; an input-only one draws nothing.
        window.opaque = attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT && geometry->depth != 32;
    }

    void describe(TopWindow& window) {
        describe(window, xcb_get_geometry(connection, window.id), xcb_get_window_attributes(connection, window.id));
    }

    TopWindow* find(xcb_window_t id) {
        const auto it = std::find_if(stack.begin(), stack.end(), [id](const TopWindow& w) { return w.id == id; });
        return it == stack.end() ? nullptr : &*it;
    }

    // Takes a window out of the stacking; what it was, if it was there.
    std::optional<TopWindow> take(xcb_window_t id) {
        const auto it = std::find_if(stack.begin(), stack.end(), [id](const TopWindow& w) { return w.id == id; });
        if (it == stack.end()) return std::nullopt;
        TopWindow window = *it;
        stack.erase(it);
        return window;
    }

    // Puts a window just above `below` (at the bottom for none); false when `below` is not known.
    bool putAbove(TopWindow window, xcb_window_t below) {
        if (below == XCB_WINDOW_NONE) {
            stack.insert(stack.begin(), window);
            return true;
        }
        const auto it = std::find_if(stack.begin(), stack.end(), [below](const TopWindow& w) { return w.id == below; });
        if (it == stack.end()) return false;
        stack.insert(it + 1, window);
        return true;
    }

    // One report of the server's about the root's children. Each says how a window is now, so a
    // report of a change the first reading already held changes nothing.
    void follow(const xcb_generic_event_t* event) {
        const xcb_window_t root = x11.root();
        switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(event);
                if (e->parent != root || find(e->window) != nullptr) break;
                // A new window goes on top, unmapped.
                stack.push_back({.id = e->window, .rect = outer(e->x, e->y, e->width, e->height, e->border_width)});
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
                if (e->event != root) break;
                take(e->window);
                if (e->window == holder || e->window == watched) holderStale = true;
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                if (TopWindow* w = e->event == root ? find(e->window) : nullptr) w->mapped = true;
                break;
            }
            case XCB_UNMAP_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
                if (TopWindow* w = e->event == root ? find(e->window) : nullptr) w->mapped = false;
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                if (e->event != root) break;
                auto window = take(e->window);
                if (!window) break;
                window->rect = outer(e->x, e->y, e->width, e->height, e->border_width);
                // Just above its sibling: a sibling never heard of means the reading has drifted.
                if (!putAbove(*window, e->above_sibling)) readStack();
                break;
            }
            case XCB_CIRCULATE_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_circulate_notify_event_t*>(event);
                if (e->event != root) break;
                auto window = take(e->window);
                if (!window) break;
                if (e->place == XCB_PLACE_ON_TOP) stack.push_back(*window);
                else stack.insert(stack.begin(), *window);
                break;
            }
            case XCB_REPARENT_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
                if (e->window == watched || e->window == holder) holderStale = true;
                if (e->parent == root) {
                    // Onto the root, on top and unmapped; its size is asked once it matters.
                    if (find(e->window) == nullptr) stack.push_back({.id = e->window});
                } else if (e->event == root) {
                    take(e->window);  // into a frame
                }
                break;
            }
            default: break;
        }
    }

    // The window at the top of the tree that holds the watched one, walking up from it.
    xcb_window_t findHolder() const {
        xcb_window_t window = watched;
        for (int level = 0; level < 32 && window != XCB_WINDOW_NONE; ++level) {
            const auto tree = own(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
            if (!tree) return XCB_WINDOW_NONE;  // gone
            if (tree->parent == x11.root()) return window;
            window = tree->parent;
        }
        return XCB_WINDOW_NONE;
    }

    // ----- covered -----------------------------------------------------------------------------------

    bool isCovered() {
        if (holderStale) {
            holder = findHolder();
            holderStale = false;
        }
        const auto at = std::find_if(stack.begin(), stack.end(), [this](const TopWindow& w) { return w.id == holder; });
        if (at == stack.end()) return false;
        if (!at->rect) describe(*at);
        if (!at->rect) return false;
        const Rect held = *at->rect;
        for (auto above = at + 1; above != stack.end(); ++above) {
            if (!above->mapped || (above->rect && !above->rect->holds(held))) continue;
            if (!above->rect || !above->opaque) describe(*above);
            if (above->mapped && *above->opaque && above->rect && above->rect->holds(held)) return true;
        }
        return false;
    }

    void drain() {
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                follow(event);
                std::free(event);
            }
            // The server is gone: nothing more will come, and nothing covers the window.
            if (xcb_connection_has_error(connection)) {
                settle(false);
                return;
            }
            // Asking about a window reads what the server wrote meanwhile into the queue, where no
            // wake-up will come for it: it is followed before anything is said.
            const bool now = isCovered();
            xcb_generic_event_t* more = xcb_poll_for_queued_event(connection);
            if (more == nullptr) {
                settle(now);
                return;
            }
            follow(more);
            std::free(more);
        }
    }

    void settle(bool now) {
        if (now == covered) return;
        covered = now;
        if (changed) changed(covered);
    }
};

X11CoverWatch::X11CoverWatch(std::uint32_t window, std::function<void(bool)> changed)
    : impl_(std::make_unique<Impl>()) {
    impl_->watched = window;
    if (!impl_->open()) {
        impl_.reset();
        return;
    }
    Impl* impl = impl_.get();
    // Reports read while the first reading was waited for are followed at once; what they say
    // is the state at start, which the owner reads rather than hears.
    impl->x11.listen([impl] { impl->drain(); });
    impl->changed = std::move(changed);
}

X11CoverWatch::~X11CoverWatch() = default;

bool X11CoverWatch::covered() const { return impl_ && impl_->covered; }

}  // namespace tinkertent
