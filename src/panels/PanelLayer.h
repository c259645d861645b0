#pragma once
// A click-through panel (the signature toast, the drag-down log) shown on a layer surface of its
// own where the compositor offers the layer shell: on the overlay layer above every window, taking
// no click and never the keyboard, and no window for the compositor to tile or focus. The panel
// stays the toolkit's widget (laid out, animated) but is never mapped: its look, at the opacity
// the layer is given, is drawn into the surface whenever it changes, at the surface's pixels a
// point.
//
// The surface sits where the panel is when attached, on the strip's screen (the output the strip's
// surface shows on); a panel moved from there up or down (sliding in) is drawn shifted within it,
// whatever falls outside cut off. Moved across or resized (it follows its screen's size), the
// surface goes with it, and to the strip's new output where the strip goes to another. Main thread
// only.

#include <QObject>
#include <QRect>

#include <memory>
#include <optional>

class QWidget;

namespace tinkertent {

namespace wayland {
class LayerSurface;
}

class PanelLayer : public QObject {
public:
    // For `window` (its geometry set, not yet shown), which then owns it; none where there is no
    // layer shell.
    static PanelLayer* attach(QWidget& window);
    ~PanelLayer() override;
    // The layer `window` is shown on, if any.
    static PanelLayer* of(const QWidget& window);

    // How opaque the panel is drawn (0 to 1).
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);

    // Held back while a menu of the strip is open: the overlay layer is drawn over the strip's
    // popups by some compositors (sway 1.7), so a notice would cover the menu's rows. Every panel
    // leaves the screen until as many releases as holds have come, then shows again as it is.
    static void holdBack();
    static void release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PanelLayer(QWidget& window, QRect place, int fromTop, std::unique_ptr<wayland::LayerSurface> surface);
    static std::optional<int> fromLeft(const QRect& place, const QRect& area);
    // The surface's size and place across, as the window's are now.
    void follow();
    void drawSoon();
    void draw();

    QWidget& window_;
    QRect place_;  // the toolkit's points
    int fromTop_;  // points below the screen area's top edge
    std::unique_ptr<wayland::LayerSurface> surface_;
    double opacity_ = 1;
    bool drawDue_ = false;
};

}  // namespace tinkertent
