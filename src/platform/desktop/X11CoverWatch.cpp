#include "X11CoverWatch.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QRegion>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    bool operator==(const Rect&) const = default;
};

// Its outer rectangle, border included, as a window's parent sees it.
Rect outer(int x, int y, int width, int height, int border) { return {x, y, width + 2 * border, height + 2 * border}; }

// A window at the top of the tree, as far as the stacking needs it.
struct TopWindow {
    xcb_window_t id = XCB_WINDOW_NONE;
    std::optional<Rect> rect;  // none until known (a window reparented here says only where)
    bool mapped = false;
    // Whether it hides the watched window's rectangle whole: none until asked, and again once
    // anything that decides it may have changed.
    std::optional<bool> hides;
    xcb_window_t client = XCB_WINDOW_NONE;  // the application's window in it, where it is a frame
    // Whether it is the compositor's overlay window: none until asked (a window the root lists is
    // not).
    std::optional<bool> overlay;
};

// What the server is asked about a window to tell whether it hides a rectangle: its geometry
// (depth, place), its class, the opacity a compositor draws it at, and its bounding and clip
// shapes (the server answers with the window's own rectangles where it has none).
struct LookAsked {
    xcb_get_geometry_cookie_t geometry{};
    xcb_get_window_attributes_cookie_t attributes{};
    xcb_get_property_cookie_t opacity{};
    std::optional<xcb_shape_get_rectangles_cookie_t> bounding;
    std::optional<xcb_shape_get_rectangles_cookie_t> clip;
};

QRegion regionOf(const xcb_shape_get_rectangles_reply_t* reply) {
    QRegion region;
    if (reply == nullptr) return region;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply);
    const int count = xcb_shape_get_rectangles_rectangles_length(reply);
    for (int i = 0; i < count; ++i) region += QRect(r[i].x, r[i].y, r[i].width, r[i].height);
    return region;
}

// How a window draws, from what the server answered.
struct Look {
    QRect place;  // its outer corner in its parent, and its size inside its border
    int border = 0;
    bool mapped = false;
    bool solid = false;            // draws, without alpha, at full opacity
    std::optional<QRegion> shape;  // from its own origin; none without the shape extension

    // The part of `area` it leaves open with its origin at `origin` on the root: all of it where
    // it is not solid, else what its shape leaves out; `within` only where it lies over the area.
    QRegion leavesOpen(const QRect& area, QPoint origin, bool within = false) const {
        const QRect whole(origin - QPoint(border, border), place.size() + QSize(2 * border, 2 * border));
        const QRegion there = within ? QRegion(area) & whole : QRegion(area);
        if (!solid) return there;
        QRegion drawn(whole);
        if (shape) drawn &= shape->translated(origin);
        return there - drawn;
    }
};

}  // namespace

struct X11CoverWatch::Impl {
    std::function<void(bool)> changed;
    std::function<void(bool)> compositingChanged;
    X11EventConnection x11;
    xcb_connection_t* connection = nullptr;
    xcb_window_t watched = XCB_WINDOW_NONE;
    xcb_window_t holder = XCB_WINDOW_NONE;  // the window at the top of the tree that holds it
    bool holderStale = true;
    std::optional<Rect> held;      // the holder's rectangle the windows' looks were judged against
    std::vector<TopWindow> stack;  // bottom to top
    bool covered = false;
    std::optional<std::uint8_t> shapeEvent;  // the shape extension's notice, where the server has it
    xcb_atom_t opacityAtom = XCB_ATOM_NONE;
    xcb_atom_t wmStateAtom = XCB_ATOM_NONE;
    xcb_atom_t managerSelection = XCB_ATOM_NONE;  // the screen's compositing manager's
    std::optional<std::uint8_t> selectionEvent;   // XFixes' notice of a new owner, where the server has it
    bool compositing = false;                     // the screen is composited: see managerRuns
    // The X server is a Wayland session's XWayland: the Wayland compositor blends every window,
    // whether or not some program owns the selection there.
    bool waylandBlends = false;

    bool open() {
        if (!x11.ok()) return false;
        connection = x11.get();
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, x11.root(), XCB_CW_EVENT_MASK, &mask);
        const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
        if (shape != nullptr && shape->present) shapeEvent = shape->first_event + XCB_SHAPE_NOTIFY;
        opacityAtom = atom("_NET_WM_WINDOW_OPACITY");
        wmStateAtom = atom("WM_STATE");
        managerSelection = atom("_NET_WM_CM_S" + std::to_string(x11.screenNumber()));
        followManager();
        readStack();
        covered = isCovered();
        return true;
    }

    xcb_atom_t atom(std::string_view name) const {
        const auto reply = own(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // ----- the compositing manager ---------------------------------------------------------------

    // From now on a new owner of the manager's selection, or its going, is reported; asked before
    // the owner is read, so no change slips between the two. Without XFixes it is read only now.
    void followManager() {
        waylandBlends = std::getenv("WAYLAND_DISPLAY") != nullptr;
        compositing = waylandBlends;
        if (managerSelection == XCB_ATOM_NONE) return;
        const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
        std::optional<xcb_xfixes_query_version_cookie_t> version;
        if (xfixes != nullptr && xfixes->present) {
            // The extension serves a client only once it has said which version it speaks.
            version = xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION);
            xcb_xfixes_select_selection_input(connection, x11.root(), managerSelection,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
        const xcb_get_selection_owner_cookie_t owner = xcb_get_selection_owner(connection, managerSelection);
        if (version) {
            if (own(xcb_xfixes_query_version_reply(connection, *version, nullptr)))
                selectionEvent = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        }
        const auto reply = own(xcb_get_selection_owner_reply(connection, owner, nullptr));
        compositing = waylandBlends || (reply && reply->owner != XCB_WINDOW_NONE);
    }

    // What a window's alpha channel and opacity mean changes with the manager: every window is
    // judged anew.
    void managerRuns(bool running) {
        const bool now = waylandBlends || running;
        if (now == compositing) return;
        compositing = now;
        forgetLooks();
        if (compositingChanged) compositingChanged(compositing);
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
            TopWindow window{.id = children[i], .overlay = false};
            describe(window, geometries[i], attributes[i]);
            stack.push_back(window);
        }
    }

    // Where the server says a window is now and whether it is mapped; one that has gone meanwhile
    // is unmapped (its destruction is on its way).
    void describe(TopWindow& window, xcb_get_geometry_cookie_t geometryAsked,
                  xcb_get_window_attributes_cookie_t attributesAsked) {
        const auto geometry = own(xcb_get_geometry_reply(connection, geometryAsked, nullptr));
        const auto attributes = own(xcb_get_window_attributes_reply(connection, attributesAsked, nullptr));
        if (!geometry || !attributes) {
            window.mapped = false;
            return;
        }
        window.rect = outer(geometry->x, geometry->y, geometry->width, geometry->height, geometry->border_width);
        window.mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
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

    // A window's look has changed (its opacity, shape or contents): asked again once it matters.
    void looksChanged(xcb_window_t id) {
        for (TopWindow& w : stack) {
            if (w.id == id || w.client == id) w.hides.reset();
        }
    }

    void forgetLooks() {
        for (TopWindow& w : stack) w.hides.reset();
    }

    // One report of the server's about the root's children, or about the look of a window that
    // was asked about. Each says how a window is now, so a report of a change the first reading
    // already held changes nothing.
    void follow(const xcb_generic_event_t* event) {
        const xcb_window_t root = x11.root();
        const std::uint8_t type = event->response_type & 0x7f;
        if (shapeEvent && type == *shapeEvent) {
            looksChanged(reinterpret_cast<const xcb_shape_notify_event_t*>(event)->affected_window);
            return;
        }
        if (selectionEvent && type == *selectionEvent) {
            const auto* e = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
            // The owner is none once the manager has let go, or gone.
            if (e->selection == managerSelection) managerRuns(e->owner != XCB_WINDOW_NONE);
            return;
        }
        switch (type) {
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
                if (TopWindow* w = e->event == root ? find(e->window) : nullptr) {
                    w->mapped = true;
                    // A frame gets its client and the client's settings before it shows.
                    w->hides.reset();
                }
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
                const Rect now = outer(e->x, e->y, e->width, e->height, e->border_width);
                if (window->rect != now) window->hides.reset();
                window->rect = now;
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
                    take(e->window);  // into a frame, whose client it may now be
                    forgetLooks();
                }
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if (e->atom == opacityAtom) looksChanged(e->window);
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

    // ----- a window's look ---------------------------------------------------------------------------

    // From now on, changes of the window's opacity and shape are reported. Asked before the
    // window's look is read, so no change slips between the two.
    void followLooks(xcb_window_t window) {
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
        if (shapeEvent) xcb_shape_select_input(connection, window, 1);
    }

    LookAsked askLook(xcb_window_t window) {
        LookAsked asked{.geometry = xcb_get_geometry(connection, window),
                        .attributes = xcb_get_window_attributes(connection, window),
                        .opacity = xcb_get_property(connection, 0, window, opacityAtom, XCB_ATOM_CARDINAL, 0, 1)};
        if (shapeEvent) {
            asked.bounding = xcb_shape_get_rectangles(connection, window, XCB_SHAPE_SK_BOUNDING);
            asked.clip = xcb_shape_get_rectangles(connection, window, XCB_SHAPE_SK_CLIP);
        }
        return asked;
    }

    // What the server answered; none for a window that has gone.
    std::optional<Look> readLook(const LookAsked& asked) {
        const auto geometry = own(xcb_get_geometry_reply(connection, asked.geometry, nullptr));
        const auto attributes = own(xcb_get_window_attributes_reply(connection, asked.attributes, nullptr));
        const auto opacity = own(xcb_get_property_reply(connection, asked.opacity, nullptr));
        std::optional<QRegion> shape;
        for (const auto& kind : {asked.bounding, asked.clip}) {
            if (!kind) continue;
            const auto rectangles = own(xcb_shape_get_rectangles_reply(connection, *kind, nullptr));
            const QRegion region = regionOf(rectangles.get());
            shape = shape ? *shape & region : region;
        }
        if (!geometry || !attributes) return std::nullopt;
        Look look{.place = {geometry->x, geometry->y, geometry->width, geometry->height},
                  .border = geometry->border_width,
                  .mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED,
                  .solid = attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT,
                  .shape = std::move(shape)};
        // Without a manager, nothing blends a window with what is beneath it.
        if (!compositing) return look;
        if (geometry->depth == 32) look.solid = false;
        // The opacity the manager draws the window at, 0xffffffff being full.
        if (opacity && opacity->format == 32 && xcb_get_property_value_length(opacity.get()) >= 4) {
            std::uint32_t value = 0;
            std::memcpy(&value, xcb_get_property_value(opacity.get()), sizeof value);
            if (value != 0xffffffffu) look.solid = false;
        }
        return look;
    }

    // The application's window inside a frame at the top of the tree: the first window down its
    // tree (three levels at most) that the window manager marked with WM_STATE. None where the
    // window is one itself (no window manager, an override-redirect window) or has none.
    xcb_window_t clientOf(xcb_window_t top) {
        const auto ownState = own(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, top, wmStateAtom, XCB_ATOM_ANY, 0, 0), nullptr));
        if (ownState && ownState->type != XCB_ATOM_NONE) return XCB_WINDOW_NONE;
        std::vector<xcb_window_t> level = {top};
        for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
            std::vector<xcb_query_tree_cookie_t> asked;
            for (const xcb_window_t w : level) asked.push_back(xcb_query_tree(connection, w));
            std::vector<xcb_window_t> children;
            for (const auto& cookie : asked) {
                const auto tree = own(xcb_query_tree_reply(connection, cookie, nullptr));
                if (!tree) continue;
                const xcb_window_t* ids = xcb_query_tree_children(tree.get());
                children.insert(children.end(), ids, ids + xcb_query_tree_children_length(tree.get()));
            }
            // A frame holds a few windows; a tree of many is no frame's.
            if (children.size() > 64) return XCB_WINDOW_NONE;
            std::vector<xcb_get_property_cookie_t> states;
            for (const xcb_window_t w : children)
                states.push_back(xcb_get_property(connection, 0, w, wmStateAtom, XCB_ATOM_ANY, 0, 0));
            xcb_window_t found = XCB_WINDOW_NONE;
            for (std::size_t i = 0; i < children.size(); ++i) {
                const auto state = own(xcb_get_property_reply(connection, states[i], nullptr));
                if (found == XCB_WINDOW_NONE && state && state->type != XCB_ATOM_NONE) found = children[i];
            }
            if (found != XCB_WINDOW_NONE) return found;
            level = std::move(children);
        }
        return XCB_WINDOW_NONE;
    }

    // Whether the window, drawn over `area`, hides all of it: it and the application's window in
    // it (where it is a frame) draw there whole, without alpha, at full opacity. A window that
    // has gone is unmapped.
    void judge(TopWindow& window, const Rect& area) {
        if (!window.overlay) window.overlay = !listedAtTop(window.id);
        if (*window.overlay) {
            window.hides = false;
            return;
        }
        const QRect target(area.x, area.y, area.width, area.height);
        followLooks(window.id);
        const auto top = readLook(askLook(window.id));
        if (!top) {
            window.mapped = false;
            window.hides = false;
            return;
        }
        window.rect = outer(top->place.x(), top->place.y(), top->place.width(), top->place.height(), top->border);
        window.mapped = top->mapped;
        QRegion open = top->leavesOpen(target, top->place.topLeft() + QPoint(top->border, top->border));
        window.client = open.isEmpty() ? clientOf(window.id) : xcb_window_t{XCB_WINDOW_NONE};
        if (window.client != XCB_WINDOW_NONE) {
            followLooks(window.client);
            const LookAsked asked = askLook(window.client);
            const auto at = own(xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, window.client, x11.root(), 0, 0), nullptr));
            const auto inner = readLook(asked);
            // Where the client lies over the area; the frame draws the rest.
            if (at && inner) open += inner->leavesOpen(target, QPoint(at->dst_x, at->dst_y), true);
        }
        window.hides = open.isEmpty();
    }

    // Whether the root lists the window among its children. The one window at the top of the tree
    // it never lists is the compositor's overlay; one that has gone or left for a frame meanwhile
    // is not listed either, and is taken out of the stacking with the report of it.
    bool listedAtTop(xcb_window_t id) {
        const auto tree = own(xcb_query_tree_reply(connection, xcb_query_tree(connection, x11.root()), nullptr));
        if (!tree) return true;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const xcb_window_t* end = children + xcb_query_tree_children_length(tree.get());
        return std::find(children, end, id) != end;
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
        const Rect area = *at->rect;
        // The looks were judged against the rectangle it had then.
        if (held != area) {
            forgetLooks();
            held = area;
        }
        const std::size_t from = static_cast<std::size_t>(at - stack.begin()) + 1;
        for (std::size_t i = from; i < stack.size(); ++i) {
            TopWindow& above = stack[i];
            if (!above.mapped || (above.rect && !above.rect->holds(area))) continue;
            if (!above.rect || !above.hides) judge(above, area);
            if (above.mapped && above.rect && above.rect->holds(area) && *above.hides) return true;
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

X11CoverWatch::X11CoverWatch(std::uint32_t window, std::function<void(bool)> changed,
                             std::function<void(bool)> compositingChanged)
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
    impl->compositingChanged = std::move(compositingChanged);
}

X11CoverWatch::~X11CoverWatch() = default;

bool X11CoverWatch::covered() const { return impl_ && impl_->covered; }

bool X11CoverWatch::compositing() const { return impl_ && impl_->compositing; }

}  // namespace tinkertent
