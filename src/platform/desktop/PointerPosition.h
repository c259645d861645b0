#pragma once
// Where the pointer is on the screen, asked of the X server without waiting for the answer: each
// sample takes the answer to the question the last one asked (when it has come) and asks again,
// on a connection of its own that nothing watches. A frame that samples the pointer so never
// blocks on a round trip and wakes no thread, however often the pointer moves; the place it gets
// is as old as the previous sample. Without an X server (or before the first answer) the toolkit
// is asked directly. Main thread only.

#include <QPoint>

#include <memory>
#include <optional>

namespace tinkertent::x11 {

class PointerPosition {
public:
    static PointerPosition& shared();

    PointerPosition();
    ~PointerPosition();
    PointerPosition(const PointerPosition&) = delete;
    PointerPosition& operator=(const PointerPosition&) = delete;

    // The pointer's place in the toolkit's screen coordinates (as `QCursor::pos`).
    QPoint sample();

    // While the pointer is over a surface of this program that the X server does not see (a layer
    // surface of its own), that surface tells where it is, and samples give that place; none: the
    // pointer has left it, and the server answers again.
    void setOverSurface(std::optional<QPoint> at) { overSurface_ = at; }

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
    std::optional<QPoint> overSurface_;
};

}  // namespace tinkertent::x11
