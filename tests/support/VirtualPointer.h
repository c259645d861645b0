#pragma once
// A pointer of the test's own on a wlroots compositor (the virtual pointer protocol): it moves to
// a place of the output layout and clicks there, as a mouse would. Its creation also gives a
// compositor started without input devices a pointer at all.

#include <memory>

namespace tinkertent::testsupport {

class VirtualPointer {
public:
    // On the compositor WAYLAND_DISPLAY names; `width` × `height` is the layout it moves over.
    VirtualPointer(int width, int height);
    ~VirtualPointer();
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    bool ok() const;
    // Moves to (x, y) and presses and releases the left (or right) button there; true once the
    // compositor has taken it all.
    bool click(int x, int y, bool right = false);
    bool moveTo(int x, int y);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace tinkertent::testsupport
