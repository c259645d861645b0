#pragma once
// A keyboard of the test's own on a wlroots compositor (the virtual keyboard protocol), with a US
// layout: it types keys by their names, as a keyboard would. Made before the program under test
// starts, it gives a compositor started without input devices a keyboard from the beginning, as a
// desktop has.

#include <memory>
#include <string>

namespace tinkertent::testsupport {

class VirtualKeyboard {
public:
    // On the compositor WAYLAND_DISPLAY names.
    VirtualKeyboard();
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    bool ok() const;
    // Presses and releases the key whose symbol has this name ("Down", "Return", "Escape"); true
    // once the compositor has taken both.
    bool tap(const std::string& keyName);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace tinkertent::testsupport
