#pragma once
// Whether a Wayland compositor can be reached, asked before the toolkit starts when the program
// is told to run as a native Wayland client: the toolkit would abort (and dump core) without one.
// The answer is one sentence for the console that names the variables and says what to do.

#include <optional>
#include <string>

namespace tinkertent::WaylandDisplayCheck {

// None when a connection to the compositor opens (WAYLAND_DISPLAY, else "wayland-0", in the
// runtime folder), else why not. `platform` is the QT_QPA_PLATFORM value that asked for Wayland.
// A socket handed over in WAYLAND_SOCKET is taken on trust: connecting would use it up.
std::optional<std::string> problem(const std::string& platform);

}  // namespace tinkertent::WaylandDisplayCheck
