#pragma once
// The strip as a layer surface of its own (the wlr layer shell, offered by sway and the other
// wlroots compositors and by KDE), for a program that otherwise runs on XWayland: there the X11
// strip would be an ordinary window to the compositor (tiled on sway, and given the focus). The
// surface is anchored to the bottom, left and right of the output, a margin above its bottom
// edge, on the top layer, and never takes the keyboard.
//
// It shows the caller's kept picture: each frame's changed rectangles (and the patches laid over
// them) are copied into the composed picture, and from there into a free shared-memory buffer,
// which goes to the compositor with only the changed places damaged. Two buffers take turns; a
// buffer the compositor still holds is never written, and one that missed frames catches up on
// everything they changed. At most one frame waits for the compositor (its frame callback); what
// changes meanwhile goes with the next.
//
// The compositor's events are read on the main loop; nothing waits for an answer except the
// connection's first question at creation. When the surface's output goes away, a new surface is
// made on whichever output the compositor chooses. Clicks land only in the input region; presses,
// releases and where the pointer is over the surface go to the pointer handler.
//
// Main thread only.

#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

#include "PictureSink.h"

namespace tinkertent::wayland {

class LayerStrip final : public PictureSink {
public:
    struct Init {
        QSize size;            // in points: the strip's width and height
        int bottomMargin = 0;  // points between the surface and the output's bottom edge
        int scale = 1;         // device pixels per point
    };
    struct Pointer {
        // A button pressed or released at a place of the surface (points).
        std::function<void(QPointF at, Qt::MouseButton button, bool pressed)> button;
        // Where the pointer is over the surface; none once it has left.
        std::function<void(std::optional<QPointF> at)> moved;
    };

    // On the compositor WAYLAND_DISPLAY names, when it offers the layer shell and shared memory;
    // none otherwise (no Wayland session, or a compositor without it, as GNOME's).
    static std::unique_ptr<LayerStrip> create(const Init& init);
    ~LayerStrip() override;
    LayerStrip(const LayerStrip&) = delete;
    LayerStrip& operator=(const LayerStrip&) = delete;

    QImage& image(QSize pixels) override;
    void show(const QImage& patch, QPoint at) override;
    void show(const QRegion& rects, QPoint offset) override;
    bool takesInputRegion() const override { return true; }
    void setInputRegion(const QRegion& points) override;
    void setShown(bool shown) override;

    void setPointerHandler(Pointer pointer);

    // The frames sent to the compositor so far, and the pixels they damaged.
    struct Counts {
        long frames = 0;
        long long damagedPixels = 0;
    };
    Counts counts() const;

private:
    struct Impl;
    explicit LayerStrip(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

}  // namespace tinkertent::wayland
