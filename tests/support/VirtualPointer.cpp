#include "VirtualPointer.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstring>
#include <string>

#include "wlr-virtual-pointer-unstable-v1-client.h"

namespace tinkertent::testsupport {

struct VirtualPointer::Impl {
    int width = 0;
    int height = 0;
    std::uint32_t time = 0;
    wl_display* display = nullptr;
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
    zwlr_virtual_pointer_v1* pointer = nullptr;

    ~Impl() {
        if (pointer != nullptr) zwlr_virtual_pointer_v1_destroy(pointer);
        if (manager != nullptr) zwlr_virtual_pointer_manager_v1_destroy(manager);
        if (seat != nullptr) wl_seat_destroy(seat);
        if (display != nullptr) {
            wl_display_roundtrip(display);
            wl_display_disconnect(display);
        }
    }
};

VirtualPointer::VirtualPointer(int width, int height) : d_(std::make_unique<Impl>()) {
    d_->width = width;
    d_->height = height;
    d_->display = wl_display_connect(nullptr);
    if (d_->display == nullptr) return;
    wl_registry* registry = wl_display_get_registry(d_->display);
    static const wl_registry_listener listener{
        .global =
            [](void* data, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t) {
                auto* self = static_cast<Impl*>(data);
                if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat == nullptr)
                    self->seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
                if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
                    self->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
                        wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
            },
        .global_remove = [](void*, wl_registry*, std::uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, d_.get());
    wl_display_roundtrip(d_->display);
    wl_registry_destroy(registry);
    if (d_->manager == nullptr) return;
    d_->pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(d_->manager, d_->seat);
    wl_display_roundtrip(d_->display);
}

VirtualPointer::~VirtualPointer() = default;

bool VirtualPointer::ok() const { return d_->pointer != nullptr; }

bool VirtualPointer::moveTo(int x, int y) {
    if (!ok()) return false;
    zwlr_virtual_pointer_v1_motion_absolute(d_->pointer, d_->time += 10, static_cast<std::uint32_t>(x),
                                            static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(d_->width),
                                            static_cast<std::uint32_t>(d_->height));
    zwlr_virtual_pointer_v1_frame(d_->pointer);
    return wl_display_roundtrip(d_->display) >= 0;
}

bool VirtualPointer::click(int x, int y, bool right) {
    if (!moveTo(x, y)) return false;
    const std::uint32_t button = right ? BTN_RIGHT : BTN_LEFT;
    for (const auto state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
        zwlr_virtual_pointer_v1_button(d_->pointer, d_->time += 10, button, state);
        zwlr_virtual_pointer_v1_frame(d_->pointer);
    }
    return wl_display_roundtrip(d_->display) >= 0;
}

}  // namespace tinkertent::testsupport
