#pragma once
// The strip shown on a layer surface of its own, where the compositor offers the layer shell
// (sway and the other wlroots compositors, KDE): the strip window stays the toolkit's (laid out,
// painted, and its children's clicks handled as ever) but is never mapped on the X server, and its
// stage sends its pictures to the surface instead. What the pointer does on the surface comes back
// to the strip window as the toolkit's own mouse events at the same places, so the close button
// and taps on the fleas work as on X11; its menu is a popup of the surface, drawn above the strip
// (a window of the toolkit's would lie beneath it, or be tiled); and while the pointer is over
// the surface, that is where the stage's pointer samples say it is (the X server cannot see it
// there).
//
// The surface spans whichever output the compositor shows it on: that output is the screen the
// strip is on (StripScreen), and the window, laid out across it, takes the surface's width; as the
// output changes size or scale, or the surface moves to another output (its own gone), the window
// follows. The surface keeps the window's height.
//
// On GNOME (no layer shell) and on X11 there is none, and the strip is the X11 window as before.
// Main thread only.

#include <memory>
#include <optional>

#include <QObject>
#include <QPointF>
#include <QPointer>

#include "app/TransparentWindow.h"

class QMenu;

namespace tinkertent {

class PictureSink;

namespace wayland {
class LayerSurface;
}

class StripSurface : public QObject {
public:
    // For `window` (its geometry set, not yet shown), `bottomMargin` points above the output's
    // bottom edge; none when the compositor offers no layer shell.
    static std::unique_ptr<StripSurface> create(TransparentWindow& window, int bottomMargin);
    ~StripSurface() override;
    StripSurface(const StripSurface&) = delete;
    StripSurface& operator=(const StripSurface&) = delete;

    // Where the strip's stage shows its pictures.
    PictureSink& sink();

    // Opens `menu` with its top-left at `at` (global points) as a popup of the strip's surface,
    // drawn above the strip and closed by a click in another program; the menu is kept until it
    // closes. False, with `menu` left with the caller, where the surface can show no popup.
    bool popUp(std::unique_ptr<QMenu>& menu, QPoint at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StripSurface(TransparentWindow& window, std::unique_ptr<wayland::LayerSurface> layer);
    // Tells StripScreen of the surface's output and width.
    void outputChanged();
    void pointerMoved(std::optional<QPointF> at);
    void button(QPointF at, Qt::MouseButton which, bool pressed);

    QPointer<TransparentWindow> window_;   // may go first
    const QObject* outOfSight_ = nullptr;  // its native window, as the input monitor knows it
    const QObject* resized_ = nullptr;     // the window, whose height the surface keeps
    std::unique_ptr<wayland::LayerSurface> layer_;
    Qt::MouseButtons held_;
};

}  // namespace tinkertent
