#pragma once
// Whether a window stacked above one of ours hides it whole: a screen locker that is a window over
// everything (override-redirect and as large as the screen, as several X11 lockers are), or a
// fullscreen window the window manager raised above a dock.
//
// The watched window counts as covered while a window above it (comparing the windows at the top
// of the tree that hold each, the window manager's frames) is mapped and hides the watched one's
// whole rectangle: its rectangle holds it and it draws all of it solidly. A window does not where
// it is input-only or its bounding or clip shape leaves any of the rectangle open, and, while a
// compositing manager runs, where it has an alpha channel or is to be drawn at less than full
// opacity (_NET_WM_WINDOW_OPACITY); nor where the application's window in a frame (the one marked
// with WM_STATE) does so over the rectangle. Without a compositing manager the server draws an
// alpha channel as it is and nobody reads the opacity, so such a window hides what is beneath.
// A window that covers only part of it, or lies below it, covers nothing.
//
// The compositing manager is the owner of the screen's _NET_WM_CM_S<n> selection, followed as it
// comes and goes (XFixes), and every window is judged again then; the owner is told each time the
// screen turns composited or not. On a Wayland session's XWayland (WAYLAND_DISPLAY set) the
// Wayland compositor blends every window, whoever owns the selection.
// The composite extension's overlay window, which the server reports made and mapped at the top
// of the tree but leaves out of the tree it lists, is where a manager draws the screen, the
// watched window with it: it never counts, nor does it while some other program alone holds it.
//
// Nothing polls: the stacking at the top of the tree is read once, then followed from the
// server's reports of windows made, destroyed, mapped, unmapped, moved, restacked and
// reparented there. A window that has just turned up is asked about only once it could cover the
// watched one (a few round trips for those, none for the rest); from then on the server reports
// changes of its opacity and shape, and of its client's, and it is asked again after each.
//
// It reads a connection of its own when the server writes to it. Without an X server, nothing is
// covered. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

namespace tinkertent {

class X11CoverWatch {
public:
    // Watches the X window `window` (of DISPLAY's default screen); `changed` is told each time
    // whether it is covered, and `compositingChanged` (where given) whether the screen is
    // composited, each time that changes.
    X11CoverWatch(std::uint32_t window, std::function<void(bool covered)> changed,
                  std::function<void(bool compositing)> compositingChanged = {});
    ~X11CoverWatch();
    X11CoverWatch(const X11CoverWatch&) = delete;
    X11CoverWatch& operator=(const X11CoverWatch&) = delete;

    bool covered() const;
    // Whether the screen is composited now: a compositing manager runs, or a Wayland compositor
    // blends the XWayland windows. Not without an X server.
    bool compositing() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tinkertent
