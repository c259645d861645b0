#pragma once
// Decides what of a kept picture of the stage to paint again from one frame to the next, and paints
// only that. The draw pass is handed in as a function that draws every part in layer order, asking
// `draws` before each part whether to draw it in the pass running now.
//
// The pass runs once over a DamageRecorder, its notes are compared with the last frame's, and only
// the parts (an act, the ground, a word, a stretch of the tent tops) that reach into the places that
// differ are drawn again, in a scratch image; the cells that came out different are copied into the
// kept picture. In a sparkle storm the whole picture is painted in the scratch image instead and the
// cells that differ are copied.

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSizeF>

#include <functional>
#include <memory>
#include <vector>

#include "DamageRecorder.h"

class QPainter;

namespace tinkertent {

class StageChangeTracker {
public:
    // Draws every part of the stage after the clear, in layer order, into the painter.
    using DrawLayers = std::function<void(QPainter&)>;

    StageChangeTracker();
    ~StageChangeTracker();

    // Brings `image`, the picture of a stage of `stage` points that the caller keeps between
    // frames, up to date: whole at the first call and after the image's size or pixel ratio
    // changed, else only where the picture changed since the previous call. Returns the places
    // whose pixels changed, in stage points, as runs of cells along their rows; empty when
    // nothing changed.
    QRegion paintChanges(QImage& image, QSizeF stage, bool stormBlowing, const DrawLayers& draw);
    // The next `paintChanges` paints the whole picture (the caller's image is a new one).
    void forgetPicture() { recorder_.reset(); }

    // Whether to draw part number `part` (counted from 0 in each pass over the layers) in the
    // pass running now; every part outside `paintChanges`.
    bool draws(int part);

    // Side of the square cells, in stage points, that changes are gathered into: a place to
    // repaint is a run of cells along a row.
    static constexpr int cellSize = 16;

private:
    // Whole: every part is drawn. Record: every part is drawn into the recorder, each noted under
    // its number. Repaint: a part is drawn only when what it drew at the record reaches into the
    // places being repainted.
    enum class Pass { whole, record, repaint };

    // The whole picture into `image`, which is cleared first, through `painter`, open on it.
    static void paintWhole(QImage& image, QPainter& painter, const DrawLayers& draw);
    // The image the places being repainted are painted in first, of `image`'s size and ratio.
    void prepareScratch(const QImage& image);
    // The painter kept open on the scratch image from frame to frame, in the state it began in.
    QPainter& scratchPainter();
    // Clears the rectangle `r` of `image`'s device pixels.
    static void clearRows(QImage& image, const QRect& r);
    // Copies the cells of `places` (stage points) whose pixels in the scratch image, repainted
    // there, differ from `image`'s; returns those cells, in stage points.
    QRegion keepDifferences(QImage& image, const std::vector<QRect>& places);
    // Paints the whole picture in the scratch image and copies the cells of `image` that differ
    // from it; returns those places, in stage points.
    QRegion paintWholeKeepingDifferences(QImage& image, const DrawLayers& draw);

    // The stage in square cells of cellSize points, each marked when a change touches it.
    class CellGrid {
    public:
        CellGrid() = default;
        CellGrid(double ratio, int width, int height);
        void mark(const QRect& device);
        bool touches(const QRect& device) const;
        // The marked cells in runs along each row: rows from the top, each from the left.
        std::vector<QRect> places() const;

    private:
        bool cells(const QRect& device, int& left, int& top, int& right, int& bottom) const;
        double ratio_ = 1;
        int width_ = 0;
        int height_ = 0;
        int columns_ = 0;
        int rows_ = 0;
        std::vector<char> touched_;
    };

    Pass pass_ = Pass::whole;
    QRegion repaintArea_;  // device pixels of the places being repainted
    bool wholeRatio_ = true;
    QImage scratch_;             // where they are painted before they are copied into the kept picture
    bool scratchClear_ = false;  // the scratch image holds no pixels (the last use was a whole frame's sweep)
    struct KeptPainter;
    std::unique_ptr<KeptPainter> scratchPainter_;  // open on the scratch image
    std::unique_ptr<DamageRecorder> recorder_;
    std::vector<DamageRecorder::Mark> lastMarks_;  // sorted by key
    bool marksStale_ = false;                      // the last frames were painted whole, without noting their marks
    CellGrid cells_;                               // the cells being repainted
};

}  // namespace tinkertent
