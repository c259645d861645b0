#include "WaylandDisplayCheck.h"

#include <wayland-client.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/foundation/Text.h"

namespace tinkertent::WaylandDisplayCheck {
namespace {

void quiet(const char*, va_list) {}
void toStandardError(const char* format, va_list arguments) { std::vfprintf(stderr, format, arguments); }

}  // namespace

std::optional<std::string> problem(const std::string& platform) {
    if (const char* socket = std::getenv("WAYLAND_SOCKET"); socket != nullptr && *socket != '\0') return std::nullopt;
    // The library's own complaints (a name too long, no such socket) would come before ours.
    wl_log_set_handler_client(quiet);
    wl_display* display = wl_display_connect(nullptr);
    wl_log_set_handler_client(toStandardError);  // as the library does by default
    if (display != nullptr) {
        wl_display_disconnect(display);
        return std::nullopt;
    }
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const std::string which = name == nullptr || *name == '\0'
                                  ? std::string("WAYLAND_DISPLAY is not set")
                                  : "WAYLAND_DISPLAY=" + text::cleaned(name, 60) + " cannot be reached";
    return "Tinkertent needs a Wayland compositor with QT_QPA_PLATFORM=" + text::cleaned(platform, 40) + ", and " +
           which + ": start it from your Wayland session, or without QT_QPA_PLATFORM to use the X display.";
}

}  // namespace tinkertent::WaylandDisplayCheck
