#pragma once
// One custom flea alive outside the stage: drawn with the stage's own flea drawing (colours, hat,
// the effects of its unlocked nodes) at scale 5, or smaller where the frame is too small for the
// figure with the tallest hat the art has (so a small avatar shows the whole hat), the figure
// with that hat centred in the frame, facing right, legs moving. The phase grows by 0.05 each
// 1/30 s tick and never wraps; the timer runs only while the widget is visible. A new look shows
// at the next tick. Passive: it takes no input and fills whatever size its layout gives it. Main
// thread only.

#include <QRectF>
#include <QWidget>

#include "flea/paint/FleaFigure.h"

class QTimer;

namespace tinkertent {

class FleaPreviewWidget : public QWidget {
public:
    static constexpr int tickMilliseconds = 33;  // 30 Hz
    static constexpr double phaseStep = 0.05;
    static constexpr double baseScale = 5;

    // `art` gives the hats their drawings (none: no hat is drawn).
    explicit FleaPreviewWidget(const FleaArtSpec* art, QWidget* parent = nullptr);

    // The look to draw from the next tick on.
    void setLook(const FleaLook& look) { look_ = look; }
    const FleaLook& look() const { return look_; }
    double phase() const { return phase_; }
    bool isAnimating() const;
    // Clips the drawing to a rounded rectangle of this corner radius (0: no clip).
    void setClipRadius(double radius) { clipRadius_ = radius; }

    // One tick: the phase moves on and a redraw is asked for.
    void tick();
    // The drawing of the current look and phase into a painter the size of the widget.
    void render(QPainter& painter, QSizeF size) const;

    // Where the figure goes in a frame of `size`: its body centre and its scale before the look's
    // own size multiplier.
    struct Placement {
        QPointF body;
        double scale = baseScale;
    };
    Placement placement(QSizeF size) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const FleaArtSpec* art_;
    QRectF extent_;  // the plain figure with the tallest hat about its body centre, at scale 1
    FleaLook look_{};
    double phase_ = 0;
    double clipRadius_ = 0;
    QTimer* timer_ = nullptr;
};

}  // namespace tinkertent
