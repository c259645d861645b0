#pragma once
// Small drawings painted once into an image and drawn from it afterwards: a bubble with its line,
// a refusal pill, a flea's mood bars, the ✨ mark, an act's rigging, a sleeper's z. Text, emoji
// (decoded from colour bitmaps) and rounded outlines cost far more to paint than one aligned image.
//
// A drawing is named by its key (everything that decides how it looks, but not where it goes)
// and drawn around a place: the image is painted with the place's fraction of a device pixel, so
// that it lands as if painted in place. `exact` keeps the fraction as it is (for drawings that
// stand still; each place has its image); `quarter` takes it to the nearest quarter pixel (for
// drawings that drift, which then share sixteen images at most). Only for an opaque, source-over
// painter that does not turn or scale beyond the device's pixel ratio; otherwise the drawing is
// painted straight onto the painter.
//
// Main thread only (the images are kept per thread).

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRegion>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace tinkertent::paint {

enum class Placement { exact, quarter };

// Builds a key from what decides a drawing.
class PictureKey {
public:
    explicit PictureKey(std::string_view kind) : text_(kind) {}
    PictureKey& add(double v);
    PictureKey& add(std::string_view text);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// `paint` draws around (0, 0) in the painter's units, within `extent` of it; it is drawn around
// `place`. `opacity` fades the image as a whole (the drawing itself is painted opaque). With a
// `slot`, only the latest picture for that slot is kept (for a drawing that changes now and then,
// as a rope when its walker moves: its past looks would only crowd the others out).
void drawCached(QPainter& painter, const PictureKey& key, QPointF place, const QRectF& extent,
                const std::function<void(QPainter&)>& paint, Placement placement = Placement::exact, double opacity = 1,
                const PictureKey* slot = nullptr);

// The image `drawCached` lays for the drawing (before any fading), and its top-left corner in
// the painter's units; none when the painter would not show an image as it shows painted shapes
// (then `drawCached` paints the drawing itself). The image stays valid for as long as it is held.
struct CachedPicture {
    QImage image;
    QPointF corner;
};
std::optional<CachedPicture> cachedPicture(QPainter& painter, const PictureKey& key, QPointF place,
                                           const QRectF& extent, const std::function<void(QPainter&)>& paint,
                                           Placement placement = Placement::exact, const PictureKey* slot = nullptr);

// While it lives, images drawn through `drawAligned` and `drawCached` are drawn only within these
// device pixels of the target: a repaint that keeps only them would throw the rest away. (Exact,
// for the images land on whole device pixels.)
class DrawnArea {
public:
    explicit DrawnArea(const QRegion& devicePixels);
    ~DrawnArea();
    DrawnArea(const DrawnArea&) = delete;
    DrawnArea& operator=(const DrawnArea&) = delete;

    // The area in force, if any.
    static const QRegion* current();
    // Whether a drawing within `devicePixels` may land in the area in force (always, when none
    // is): a drawing that cannot is left out. Quick, and never wrong when it answers no.
    static bool reaches(const QRect& devicePixels);

private:
    static constexpr int kCell = 16;  // device pixels per side of the cells the area is noted in
    const QRegion& area_;
    const DrawnArea* previous_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<char> cells_;  // whether any of the area lies in each cell, row by row
};

// `image` with its top-left corner at `at` (in the painter's units, on a whole device pixel),
// within the drawn area.
void drawAligned(QPainter& painter, QPointF at, const QImage& image);

}  // namespace tinkertent::paint
