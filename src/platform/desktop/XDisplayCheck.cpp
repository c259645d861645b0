#include "XDisplayCheck.h"

#include <xcb/xcb.h>

#include "platform/foundation/Text.h"

namespace tinkertent::XDisplayCheck {

std::optional<std::string> problem(const char* display) {
    const std::string needs = "Tinkertent needs an X display (XWayland under Wayland), and ";
    const std::string where = ": start it from your desktop session.";
    if (display == nullptr || *display == '\0') return needs + "DISPLAY is not set" + where;
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (reached) return std::nullopt;
    return needs + "DISPLAY=" + text::cleaned(display, 60) + " cannot be reached" + where;
}

}  // namespace tinkertent::XDisplayCheck
