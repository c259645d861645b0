#pragma once
// Laying a premultiplied image on whole device pixels straight into the pixels a painter paints,
// with exactly the pixels QPainter::drawImage gives for the same unscaled, opaque, source-over
// draw. Most cached pictures are largely transparent: the painter blends every one of their
// pixels, and costs a good deal more per call than a small picture's pixels do.
//
// Main thread only (what an image holds is noted per thread).

#include <QPointF>

class QImage;
class QPainter;
class QRegion;

namespace tinkertent::paint {

// Lays `image` with its top-left corner at `at` (in the painter's units) over the painter's
// pixels, within `devicePixels` when given, and tells whether it did. It does not when the
// painter paints elsewhere than into an image's pixels, fades, composes otherwise, turns or
// scales by other than the image's own pixel ratio, clips to more than one rectangle, when the
// corner is off whole device pixels or the image is not premultiplied ARGB; the caller then
// draws the image through the painter.
bool blitImage(QPainter& painter, QPointF at, const QImage& image, const QRegion* devicePixels = nullptr);

}  // namespace tinkertent::paint
