#pragma once
// Draws one frame of the watch panel: the dark gradient, the drifting title block, the eight mood
// tiles, the rotating feed line, the twinkling sparkles and the fading hint. Keeps the gradient
// for its size and its fonts between frames.

#include <QImage>
#include <QSize>

#include "PanelScale.h"
#include "WatchPanelModel.h"

class QPainter;

namespace tinkertent {

struct WatchFrame {
    double t = 0;          // seconds since the reference date
    double hintAlpha = 0;  // 0: no hint
    std::vector<WatchPanelModel::Tile> tiles;
    WatchPanelModel::Subtitle subtitle;
};

class WatchPanelPainter {
public:
    // Everything but the background is laid out in points, times `scale`.
    explicit WatchPanelPainter(PanelScale scale = PanelScale()) : scale_(scale) {}

    void paint(QPainter& p, QSize size, const WatchFrame& frame);

private:
    void paintTiles(QPainter& p, double a, double b, const WatchFrame& frame);
    void paintSubtitle(QPainter& p, double a, double b, const WatchFrame& frame);

    PanelScale scale_;
    QImage background_;
};

}  // namespace tinkertent
