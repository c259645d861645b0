#pragma once
// The toolkit's mouse button for a Wayland pointer's button code (the kernel's); no button for
// those a surface of ours does not answer to.

#include <linux/input-event-codes.h>

#include <Qt>

#include <cstdint>

namespace tinkertent::wayland {

inline Qt::MouseButton mouseButton(std::uint32_t code) {
    switch (code) {
        case BTN_LEFT: return Qt::LeftButton;
        case BTN_RIGHT: return Qt::RightButton;
        case BTN_MIDDLE: return Qt::MiddleButton;
        default: return Qt::NoButton;
    }
}

}  // namespace tinkertent::wayland
