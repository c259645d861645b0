#include "VirtualPointer.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <string>

#include "wlr-virtual-pointer-unstable-v1-client.h"

#include "support/SeatDevice.h"

namespace tinkertent::testsupport {

struct VirtualPointer::Impl {
    int width = 0;
    int height = 0;
    std::uint32_t time = 0;
    SeatDevice connection{zwlr_virtual_pointer_manager_v1_interface};
    zwlr_virtual_pointer_v1* pointer = nullptr;

    ~Impl() {
        if (pointer != nullptr) zwlr_virtual_pointer_v1_destroy(pointer);
    }
};

VirtualPointer::VirtualPointer(int width, int height) : d_(std::make_unique<Impl>()) {
    d_->width = width;
    d_->height = height;
    if (!d_->connection.ok()) return;
    d_->pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(
        reinterpret_cast<zwlr_virtual_pointer_manager_v1*>(d_->connection.manager), d_->connection.seat);
    wl_display_roundtrip(d_->connection.display);
}

VirtualPointer::~VirtualPointer() = default;

bool VirtualPointer::ok() const { return d_->pointer != nullptr; }

bool VirtualPointer::moveTo(int x, int y) {
    if (!ok()) return false;
    zwlr_virtual_pointer_v1_motion_absolute(d_->pointer, d_->time += 10, static_cast<std::uint32_t>(x),
                                            static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(d_->width),
                                            static_cast<std::uint32_t>(d_->height));
    zwlr_virtual_pointer_v1_frame(d_->pointer);
    return wl_display_roundtrip(d_->connection.display) >= 0;
}

bool VirtualPointer::click(int x, int y, bool right) {
    if (!moveTo(x, y)) return false;
    const std::uint32_t button = right ? BTN_RIGHT : BTN_LEFT;
    for (const auto state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
        zwlr_virtual_pointer_v1_button(d_->pointer, d_->time += 10, button, state);
        zwlr_virtual_pointer_v1_frame(d_->pointer);
    }
    return wl_display_roundtrip(d_->connection.display) >= 0;
}

}  // namespace tinkertent::testsupport
