#include "VirtualKeyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>

#include "virtual-keyboard-unstable-v1-client.h"

#include "support/SeatDevice.h"

namespace tinkertent::testsupport {

struct VirtualKeyboard::Impl {
    std::uint32_t time = 0;
    SeatDevice connection{zwp_virtual_keyboard_manager_v1_interface};
    zwp_virtual_keyboard_v1* keyboard = nullptr;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;

    ~Impl() {
        if (keyboard != nullptr) zwp_virtual_keyboard_v1_destroy(keyboard);
        if (keymap != nullptr) xkb_keymap_unref(keymap);
        if (context != nullptr) xkb_context_unref(context);
    }

    // The compositor's key code of the key that types `sym` unshifted; 0 where there is none.
    std::uint32_t codeOf(xkb_keysym_t sym) const {
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
            const xkb_keysym_t* syms = nullptr;
            const int n = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms);
            for (int i = 0; i < n; ++i)
                if (syms[i] == sym) return code - 8;
        }
        return 0;
    }
};

VirtualKeyboard::VirtualKeyboard() : d_(std::make_unique<Impl>()) {
    d_->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names us{.rules = nullptr, .model = nullptr, .layout = "us", .variant = nullptr, .options = nullptr};
    d_->keymap =
        d_->context != nullptr ? xkb_keymap_new_from_names(d_->context, &us, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    if (d_->keymap == nullptr || !d_->connection.ok()) return;
    d_->keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
        reinterpret_cast<zwp_virtual_keyboard_manager_v1*>(d_->connection.manager), d_->connection.seat);

    // The keymap goes as a file the compositor maps, its text ending in a zero byte.
    char* text = xkb_keymap_get_as_string(d_->keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("tinkertent-test-keymap", MFD_CLOEXEC);
    const bool written = fd >= 0 && ::write(fd, text, size) == static_cast<ssize_t>(size);
    std::free(text);
    if (written)
        zwp_virtual_keyboard_v1_keymap(d_->keyboard, XKB_KEYMAP_FORMAT_TEXT_V1, fd, static_cast<std::uint32_t>(size));
    if (fd >= 0) ::close(fd);
    if (!written || wl_display_roundtrip(d_->connection.display) < 0) {
        zwp_virtual_keyboard_v1_destroy(d_->keyboard);
        d_->keyboard = nullptr;
    }
}

VirtualKeyboard::~VirtualKeyboard() = default;

bool VirtualKeyboard::ok() const { return d_->keyboard != nullptr; }

bool VirtualKeyboard::tap(const std::string& keyName) {
    if (!ok()) return false;
    const xkb_keysym_t sym = xkb_keysym_from_name(keyName.c_str(), XKB_KEYSYM_NO_FLAGS);
    const std::uint32_t code = sym == XKB_KEY_NoSymbol ? 0 : d_->codeOf(sym);
    if (code == 0) return false;
    zwp_virtual_keyboard_v1_key(d_->keyboard, d_->time += 10, code, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(d_->keyboard, d_->time += 10, code, WL_KEYBOARD_KEY_STATE_RELEASED);
    return wl_display_roundtrip(d_->connection.display) >= 0;
}

}  // namespace tinkertent::testsupport
