#include "X11Window.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

#include "X11EventConnection.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace tinkertent::x11 {
namespace {

xcb_connection_t* connection() {
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return native ? native->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const std::string& name) {
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    return xcb_setup_roots_iterator(setup).data->root;
}

constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
const char* const kStates[] = {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                               "_NET_WM_STATE_SKIP_PAGER"};

// A request to the window manager about `window`, sent to the root window as EWMH asks.
void clientMessage(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1,
                   std::uint32_t d2, std::uint32_t d3) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = d3;
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// The states to set: all four, or all but sticky.
std::vector<const char*> statesFor(bool allWorkspaces) {
    std::vector<const char*> names;
    for (const char* name : kStates)
        if (allWorkspaces || std::string(name) != "_NET_WM_STATE_STICKY") names.push_back(name);
    return names;
}

void setStates(xcb_connection_t* c, xcb_window_t id, bool allWorkspaces) {
    std::vector<xcb_atom_t> states;
    for (const char* name : statesFor(allWorkspaces)) states.push_back(atom(c, name));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
    if (allWorkspaces) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                            &kAllDesktops);
    }
}

void requestStates(xcb_connection_t* c, xcb_window_t id, bool allWorkspaces) {
    const xcb_atom_t netWmState = atom(c, "_NET_WM_STATE");
    constexpr std::uint32_t add = 1;
    // Two states a message, as the protocol allows.
    const auto names = statesFor(allWorkspaces);
    constexpr std::uint32_t normalApplication = 1;  // who is asking
    for (std::size_t i = 0; i < names.size(); i += 2) {
        clientMessage(c, id, netWmState, add, atom(c, names[i]), i + 1 < names.size() ? atom(c, names[i + 1]) : 0,
                      normalApplication);
    }
    if (allWorkspaces) clientMessage(c, id, atom(c, "_NET_WM_DESKTOP"), kAllDesktops, 0, 0, normalApplication);
    xcb_flush(c);
}

// The X server's time now, as a window manager compares it with the time of the user's last input:
// the time of a property change on a window of a connection of its own, read from the server's
// notice (the toolkit's connection would take that notice to itself). The current time (0) where
// it cannot be had within a moment.
std::uint32_t serverTime() {
    struct Clock {
        X11EventConnection connection;
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_atom_t property = XCB_ATOM_NONE;
    };
    static Clock* const clock = [] {
        auto* made = new Clock;
        xcb_connection_t* c = made->connection.get();
        if (c == nullptr) return made;
        made->window = xcb_generate_id(c);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, made->window, made->connection.root(), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        made->property = atom(c, "_TINKERTENT_SERVER_TIME");
        return made;
    }();
    xcb_connection_t* c = clock->connection.get();
    if (c == nullptr || clock->window == XCB_WINDOW_NONE || xcb_connection_has_error(c) != 0) return XCB_CURRENT_TIME;
    // Nothing appended: only the notice is wanted.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, clock->window, clock->property, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const bool notice = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
            const std::uint32_t time = notice ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
            std::free(event);
            if (notice) return time;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(c) != 0) return XCB_CURRENT_TIME;
        pollfd readable{.fd = xcb_get_file_descriptor(c), .events = POLLIN, .revents = 0};
        ::poll(&readable, 1, static_cast<int>(left.count()));
    }
}

// Whether the window manager says it takes the request `name` (_NET_SUPPORTED).
bool managerSupports(xcb_connection_t* c, const char* name) {
    const xcb_atom_t wanted = atom(c, name);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, rootOf(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096), nullptr);
    if (reply == nullptr) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
    const bool supported = std::find(atoms, atoms + count, wanted) != atoms + count;
    std::free(reply);
    return supported;
}

// Who asks the window manager: a pager or another tool acting for the user, who asked for the
// window elsewhere (a tray's menu, a hotkey, another window), so no focus-stealing check applies.
constexpr std::uint32_t kAskedByTheUser = 2;

}  // namespace

bool available() { return connection() != nullptr; }

void prepareStripWindow(QWindow& window) {
    xcb_connection_t* c = connection();
    if (c == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window.winId());

    const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    setStates(c, id, true);
    // Never offered the focus (no WM_TAKE_FOCUS beside the input hint of false): the window
    // manager's close and ping only.
    const xcb_atom_t protocols[] = {atom(c, "WM_DELETE_WINDOW"), atom(c, "_NET_WM_PING")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 2, protocols);
    // A dock with a shape of its own gets no shadow from xfwm4's compositor, which honours no hint
    // for it. The shape is every pixel the window may ever have (the server cuts it to the window),
    // so nothing of the strip is hidden, whatever its size.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (shape != nullptr && shape->present) {
        const xcb_rectangle_t everything{0, 0, 0x7fff, 0x7fff};
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0, 1,
                             &everything);
    }
    xcb_flush(c);
}

void mapStripWindow(QWindow& window, const std::function<void()>& show) {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        show();
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t userTime = atom(c, "_NET_WM_USER_TIME");
    const xcb_atom_t userTimeWindow = atom(c, "_NET_WM_USER_TIME_WINDOW");
    // No window manager reads the window between its mapping and the user time going.
    xcb_grab_server(c);
    show();
    xcb_delete_property(c, id, userTimeWindow);
    xcb_delete_property(c, id, userTime);
    xcb_ungrab_server(c);
    xcb_flush(c);
}

void requestStripStates(QWindow& window) {
    xcb_connection_t* c = connection();
    if (c == nullptr) return;
    requestStates(c, static_cast<xcb_window_t>(window.winId()), true);
}

void preparePanelWindow(QWindow& window, bool allWorkspaces, bool notification) {
    xcb_connection_t* c = connection();
    if (c == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (notification) {
        const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE_NOTIFICATION");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    }
    setStates(c, id, allWorkspaces);
    xcb_flush(c);
}

void requestPanelStates(QWindow& window, bool allWorkspaces) {
    xcb_connection_t* c = connection();
    if (c == nullptr) return;
    requestStates(c, static_cast<xcb_window_t>(window.winId()), allWorkspaces);
}

void prepareFloatingWindow(QWindow& window) {
    xcb_connection_t* c = connection();
    if (c == nullptr) return;
    const xcb_atom_t types[] = {atom(c, "_NET_WM_WINDOW_TYPE_DIALOG"), atom(c, "_NET_WM_WINDOW_TYPE_NORMAL")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 2, types);
    xcb_flush(c);
}

void activateWindow(QWindow& window) {
    xcb_connection_t* c = connection();
    if (c == nullptr) return;
    // With no window manager to ask (a bare X server, a kiosk), the toolkit sets the focus itself,
    // once the window is mapped.
    if (!managerSupports(c, "_NET_ACTIVE_WINDOW")) {
        window.requestActivate();
        return;
    }
    // In the user's name, at the server's time now: the window manager takes it out of its icon,
    // onto this workspace, raises and focuses it, whatever input it heard of last. (Without a
    // time mutter calls the request buggy on its console, each time.)
    clientMessage(c, static_cast<xcb_window_t>(window.winId()), atom(c, "_NET_ACTIVE_WINDOW"), kAskedByTheUser,
                  serverTime(), XCB_NONE, 0);
    xcb_flush(c);
}

void raiseWindow(QWindow& window) {
    xcb_connection_t* c = connection();
    if (c == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (managerSupports(c, "_NET_RESTACK_WINDOW")) {
        // In the user's name: above every window of its layer, no sibling named.
        clientMessage(c, id, atom(c, "_NET_RESTACK_WINDOW"), kAskedByTheUser, XCB_NONE, XCB_STACK_MODE_ABOVE, 0);
    } else {
        // Where the manager takes no such request (xfwm4), a restacking of the window itself, which
        // it hears of as a request from the program.
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    xcb_flush(c);
}

bool isDestroyNotice(const QByteArray& eventType, const void* message, unsigned long window) {
    if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
    return reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == window;
}

bool compositingManagerRunning() {
    xcb_connection_t* c = connection();
    if (c == nullptr) return false;
    // The selection of screen 0; Qt runs on the display's default screen.
    const std::string name = "_NET_WM_CM_S0";
    const xcb_atom_t selection = atom(c, name);
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    if (reply == nullptr) return false;
    const bool owned = reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

}  // namespace tinkertent::x11
