#pragma once
// Puts an image's pixels straight into an X11 window, for a view that keeps its own picture and
// knows which parts of it changed each frame. The toolkit's way (repaint the region into its
// backing store, then send that) blends every changed pixel once more and copies it twice more.
// Here the picture itself lives in memory the X server shares when it can (MIT-SHM), so a frame
// sends a few small requests and no pixels; over a connection that cannot share memory the
// changed rectangles are sent as image data.
//
// The server reads a shared rectangle when it comes to it, and the caller may be painting the
// next frame by then: the rectangle then shows some of the newer frame, whose own rectangles
// follow and are read no earlier. So once the server has caught up, the window always holds the
// latest picture; at worst a lagging server shows one frame torn. (Waiting for the server each
// frame, a round trip, cost more than all the rest of sending.)
//
// Only for a window whose visual is 32-bit ARGB in the client's byte order (the transparent strip
// under a compositing manager); `attach` says no otherwise, and on any other platform, and the
// caller paints through the toolkit as before. Pixels sent here bypass the toolkit's backing store,
// so the caller still paints the same picture when the toolkit asks (an expose, a child widget).
//
// Not thread-safe: the GUI thread only.

#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <memory>

#include "PictureSink.h"

class QRegion;
class QWindow;

namespace tinkertent::x11 {

class WindowPixels : public PictureSink {
public:
    // For the native top-level `window` (created and shown); none when it cannot be used.
    static std::unique_ptr<WindowPixels> attach(QWindow& window);
    ~WindowPixels() override;
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    // The picture, `pixels` in size, premultiplied ARGB; its content is kept while the size stays.
    // Never copy the image (a copy would detach from shared memory).
    QImage& image(QSize pixels) override;
    // Sends `rects` (device pixels of the picture) to the window, the picture's origin at `offset`
    // device pixels of the window, with the patches given before it.
    void show(const QRegion& rects, QPoint offset) override;
    // Queues a small image of the caller's own to go to the window at `at` device pixels with the
    // next `show` of rectangles.
    void show(const QImage& patch, QPoint at) override;
    // Whether the picture is shared with the server (false: pixels go over the connection).
    bool sharesMemory() const { return segment_ != 0; }

private:
    struct Connection;
    explicit WindowPixels(QWindow& window);
    bool allocateShared(QSize pixels);
    void releaseShared();
    // Sends the rectangle `r` of `image` as image data, its origin at `at`.
    void sendData(const QImage& image, const QRect& r, QPoint at);

    QWindow& window_;
    std::unique_ptr<Connection> x_;
    QImage image_;
    bool shareable_ = false;     // the server offers MIT-SHM and accepted our first segment
    std::uint32_t segment_ = 0;  // the server's id of the attached segment, 0 when none
    void* memory_ = nullptr;
    std::uint32_t gc_ = 0;
};

}  // namespace tinkertent::x11
