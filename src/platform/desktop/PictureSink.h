#pragma once
// Where a view that keeps its own picture sends the places that changed each frame, instead of
// repainting them through the toolkit: an X11 window's pixels (WindowPixels) or a Wayland layer
// surface of its own (LayerSurface). The caller paints the kept picture that `image` gives, then
// hands over the patches of its own (what lies over the picture) and the changed rectangles.
//
// Main thread only.

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>

#include <functional>
#include <optional>

namespace tinkertent {

class PictureSink {
public:
    virtual ~PictureSink() = default;

    // The kept picture, `pixels` in size, premultiplied ARGB; its content is kept while the size
    // stays. Never copy the image (a copy would detach from memory the sink may share).
    virtual QImage& image(QSize pixels) = 0;
    // Queues a small image of the caller's own to be shown at `at` (device pixels of the window)
    // with the next `show` of rectangles.
    virtual void show(const QImage& patch, QPoint at) = 0;
    // Shows `rects` (device pixels of the picture), the picture's origin at `offset` device pixels
    // of the window, with the patches given before it.
    virtual void show(const QRegion& rects, QPoint offset) = 0;

    // Device pixels a point for the picture, where the sink decides it (a surface drawn at its
    // output's scale); none: the window's own.
    virtual std::optional<double> pixelRatio() const { return std::nullopt; }

    // Whether the picture's window is on screen (the sink shows nothing while it is not).
    virtual void setShown(bool /*shown*/) {}

    // Called with false when the window system has stopped showing what the sink sends (nothing
    // it sends would be seen, so the caller need not draw), and with true once it shows it again.
    // A sink that cannot tell never calls it: its window is drawn while shown.
    virtual void setDrawingHandler(std::function<void(bool drawing)> /*handler*/) {}

    // Whether the sink decides where its window takes clicks (`setInputRegion`), in place of the
    // window system's own window.
    virtual bool takesInputRegion() const { return false; }
    // The places that take clicks, in the window's points.
    virtual void setInputRegion(const QRegion& /*points*/) {}
};

}  // namespace tinkertent
