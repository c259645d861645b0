#pragma once
// What a test's own input device on a wlroots compositor starts from: a connection to the
// compositor WAYLAND_DISPLAY names, its seat, and the manager global that makes such devices.

#include <wayland-client.h>

#include <cstring>

namespace tinkertent::testsupport {

struct SeatDevice {
    wl_display* display = nullptr;  // none: no compositor to reach
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;  // none: the compositor offers no such devices

    // Connects and binds the seat and version 1 of `managerInterface`.
    explicit SeatDevice(const wl_interface& managerInterface) : wanted_(&managerInterface) {
        display = wl_display_connect(nullptr);
        if (display == nullptr) return;
        wl_registry* registry = wl_display_get_registry(display);
        static const wl_registry_listener listener{
            .global =
                [](void* data, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t) {
                    auto* self = static_cast<SeatDevice*>(data);
                    if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat == nullptr)
                        self->seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
                    if (std::strcmp(interface, self->wanted_->name) == 0)
                        self->manager = static_cast<wl_proxy*>(wl_registry_bind(r, name, self->wanted_, 1));
                },
            .global_remove = [](void*, wl_registry*, std::uint32_t) {},
        };
        wl_registry_add_listener(registry, &listener, this);
        wl_display_roundtrip(display);
        wl_registry_destroy(registry);
    }
    // The device (made from the manager) goes first; then the manager, the seat and the connection.
    ~SeatDevice() {
        if (manager != nullptr) wl_proxy_destroy(manager);
        if (seat != nullptr) wl_seat_destroy(seat);
        if (display != nullptr) {
            wl_display_roundtrip(display);
            wl_display_disconnect(display);
        }
    }
    SeatDevice(const SeatDevice&) = delete;
    SeatDevice& operator=(const SeatDevice&) = delete;

    bool ok() const { return manager != nullptr && seat != nullptr; }

private:
    const wl_interface* wanted_;
};

}  // namespace tinkertent::testsupport
