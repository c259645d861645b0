#pragma once
// The places of a top-level X11 window that take clicks (the SHAPE extension's input shape):
// a click anywhere else goes to the window beneath, as if this one were not there. What the window
// shows is not changed. A compositor that puts X windows on Wayland (XWayland) passes the shape on
// as the surface's input region.
//
// Setting it is one request with no answer awaited, so it never holds up a frame; the same places
// again send nothing. A window manager that frames the window copies the shape to the frame when
// the shape changes after it took the window on: so the places are best set once it is shown. On a platform without
// X11, or a server without SHAPE, `attach` gives none and the whole window keeps taking clicks. Main thread only.

#include <QRegion>

#include <memory>

class QWindow;

namespace tinkertent::x11 {

class InputRegion {
public:
    // For the native window of `window` (created); none when its clicks cannot be shaped.
    static std::unique_ptr<InputRegion> attach(QWindow& window);
    ~InputRegion();
    InputRegion(const InputRegion&) = delete;
    InputRegion& operator=(const InputRegion&) = delete;

    // The places that take clicks, in the window's points (scaled here to the server's pixels,
    // rounded outward); everywhere else lets them through. A window the toolkit has made anew (its
    // old one destroyed) gets them again.
    void set(const QRegion& points);
    // The places last set.
    const QRegion& places() const { return places_; }
    // The window has been mapped anew: the next `set` sends its places even when they are the
    // same (a window manager that put the window in a new frame may have read none).
    void resend() { sentTo_ = 0; }

    // Whether a click at `windowPoint` (the window's points) goes through `window` to the one
    // beneath: only where places have been set for it and leave the point out.
    static bool letsThrough(const QWindow& window, QPoint windowPoint);

private:
    explicit InputRegion(QWindow& window);

    QWindow& window_;
    QRegion places_;
    unsigned long sentTo_ = 0;  // the native window the places were last sent to
    bool shaped_ = false;       // places have been set
};

}  // namespace tinkertent::x11
