#include "XDisplayCheck.h"

#include <xcb/xcb.h>

#include "platform/foundation/Text.h"

namespace tinkertent::XDisplayCheck {

Answer check(const char* display) {
    const std::string needs = "Tinkertent needs an X display (XWayland under Wayland), and ";
    const std::string where = ": start it from your desktop session.";
    if (display == nullptr || *display == '\0') return {.problem = needs + "DISPLAY is not set" + where};
    std::shared_ptr<void> connection(xcb_connect(display, nullptr),
                                     [](void* c) { xcb_disconnect(static_cast<xcb_connection_t*>(c)); });
    if (xcb_connection_has_error(static_cast<xcb_connection_t*>(connection.get())) == 0)
        return {.connection = std::move(connection)};
    return {.problem = needs + "DISPLAY=" + text::cleaned(display, 60) + " cannot be reached" + where};
}

}  // namespace tinkertent::XDisplayCheck
