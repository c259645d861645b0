#pragma once
// A surface of the wlr layer shell (offered by sway and the other wlroots compositors and by KDE):
// the compositor keeps it at an edge of the output, on a layer above ordinary windows, never
// tiles it and never gives it the keyboard. The strip is one (at the bottom, on the top layer); so
// are the notices that show over everything and let every click through (on the overlay layer).
// A program on XWayland has it too: without it, its X11 windows would be ordinary windows to the
// compositor (tiled on sway, and given the focus).
//
// It shows the caller's kept picture: each frame's changed rectangles (and the patches laid over
// them) are copied into the composed picture, and from there into a free shared-memory buffer,
// which goes to the compositor with only the changed places damaged. Two buffers take turns; a
// buffer the compositor still holds is never written, and one that missed frames catches up on
// everything they changed. At most one frame waits for the compositor (its frame callback); what
// changes meanwhile goes with the next.
//
// The picture has as many pixels a point as the output it shows on: the compositor's fractional
// scale for the surface where it offers one (with a viewport), else the output's whole-number
// scale. When that changes the caller is told, and draws the picture anew at the new size. Its size
// and place in points are the caller's, who follows the output's size (`setPlace`); a surface across
// its output is as wide as the compositor makes it, and the caller hears its width and its output.
//
// The compositor's events are read on the main loop; nothing waits for an answer except the
// connection's first questions at creation. The surface shows on the output named at creation
// (`Init::output`, or later `setOutput`), else on the one the compositor chooses (the focused one).
// When the surface's output goes away, a new surface is made on whichever output the compositor
// chooses; with none to choose, once one is there. An open menu closes as soon as the compositor
// announces that output gone, before the surface goes.
//
// A frame left unanswered for a while (a fullscreen window over the surface, its output off) or
// no output at all means the compositor shows nothing sent: the drawing handler hears so, and
// hears again with the next answer or a new surface's first. Clicks land only in the input region; presses,
// releases and where the pointer is over the surface go to the pointer handler.
//
// A menu opens as a popup of the surface (LayerPopup), on the same connection; it ends before the
// surface does, and while it is open the surface has the keyboard. A menu that goes unseen (the
// compositor shows nothing of the surface: a fullscreen window over it) ends half a second later,
// and the keyboard goes back.
//
// Main thread only.

#include <QPointF>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PictureSink.h"

namespace tinkertent::wayland {

class LayerPopup;

class LayerSurface final : public PictureSink {
public:
    enum class Edge { top, bottom };
    enum class Layer { top, overlay };
    struct Init {
        QSize size;                // in points
        Edge edge = Edge::bottom;  // the output's edge it sits at
        int fromEdge = 0;          // points between the surface and that edge
        // Points from the output's left edge; none: centred across the output.
        std::optional<int> fromLeft{};
        // As wide as its output, whatever the size's width (the first guess): the compositor says
        // how wide, now and as the output changes (`setOutputHandler`).
        bool acrossOutput = false;
        // The output to show on, by the compositor's name for it; empty, or one not there: the
        // compositor chooses.
        std::string output{};
        Layer layer = Layer::top;
        // Within the area other layer surfaces (a panel bar) keep for themselves; otherwise placed
        // against the output's own edges.
        bool besidePanels = false;
        const char* name = "tinkertent";  // the compositor's name for this kind of surface
    };
    struct Pointer {
        // A button pressed or released at a place of the surface (points).
        std::function<void(QPointF at, Qt::MouseButton button, bool pressed)> button;
        // Where the pointer is over the surface; none once it has left.
        std::function<void(std::optional<QPointF> at)> moved;
    };

    // On the compositor WAYLAND_DISPLAY names, when it offers the layer shell and shared memory;
    // none otherwise (no Wayland session, or a compositor without it, as GNOME's).
    static std::unique_ptr<LayerSurface> create(const Init& init);
    ~LayerSurface() override;
    LayerSurface(const LayerSurface&) = delete;
    LayerSurface& operator=(const LayerSurface&) = delete;

    QImage& image(QSize pixels) override;
    void show(const QImage& patch, QPoint at) override;
    void show(const QRegion& rects, QPoint offset) override;
    std::optional<double> pixelRatio() const override;
    bool takesInputRegion() const override { return true; }
    void setInputRegion(const QRegion& points) override;
    void setShown(bool shown) override;
    void setDrawingHandler(std::function<void(bool drawing)> handler) override;

    void setPointerHandler(Pointer pointer);
    // A popup of the surface at `place` (its points), grabbing the seat as of the last click on
    // the surface (see LayerPopup); an open one ends first. None while the surface is not on
    // screen or where the compositor offers no popups.
    std::unique_ptr<LayerPopup> popup(const QRect& place);
    // Whether `popup` would make one now.
    bool canPopUp() const;
    // Called when the pixels a point change: the next picture is drawn whole at the new ratio.
    void setRescaleHandler(std::function<void()> rescaled);
    // Gives the surface a new size (points) and place across its edge (points from the output's
    // left edge; none: centred), as when its output changed size or scale. The next picture is
    // drawn whole at the new size and goes with the new place; an open menu closes, its place
    // being of the old one. Across its output, only the height is the caller's.
    void setPlace(QSize size, std::optional<int> fromLeft);
    // Shows the surface on the output named so from now on (empty: the compositor chooses); one
    // on another output is made anew there.
    void setOutput(const std::string& name);

    // The output the surface shows on, as the compositor lays its outputs out: its name and its
    // place and size in points; none before the surface shows on one.
    struct Output {
        std::string name;
        QRect area;
        bool operator==(const Output&) const = default;
    };
    std::optional<Output> output() const;
    // The surface's size in points: the caller's, or across its output the compositor's.
    QSize size() const;
    // Called when the surface's output, that output's place or size, or the surface's size (across
    // its output) change; the next picture is drawn whole at the new size.
    void setOutputHandler(std::function<void()> changed);

    // The frames sent to the compositor so far, and the pixels they damaged.
    struct Counts {
        long frames = 0;
        long long damagedPixels = 0;
    };
    Counts counts() const;

private:
    struct Impl;
    explicit LayerSurface(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

}  // namespace tinkertent::wayland
