#pragma once
// Where code that blends its own pixels puts them beside a painter's: the pixels of the image the
// painter paints.

#include <QPointF>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <optional>

class QPainter;
class QTransform;

namespace tinkertent::paint {

// The pixels a painter paints when it paints an image through its raster engine (an image, or a
// widget's backing store) without turning, fading or clipping to more than one rectangle: code
// that blends its own pixels puts them straight there, beside the painter's. None otherwise.
struct DirectPixels {
    std::uint32_t* bits = nullptr;  // premultiplied ARGB
    std::size_t stride = 0;         // pixels per row
    QRect clip;                     // device pixels that may be painted
    QPointF offset;                 // device pixels of the painter's (0, 0)
    double ratio = 1;               // device pixels per painter unit
};
std::optional<DirectPixels> directPixels(QPainter& p);
// The same for a painter whose device transform is `t`, turned (rotated) when `turned`: a clip
// is taken only when it stays a rectangle on whole device pixels.
std::optional<DirectPixels> directPixels(QPainter& painter, const QTransform& t, bool turned);

}  // namespace tinkertent::paint
