#pragma once
// Placing small images painted once (a figure, a hub, a particle's mask) on the device's pixels:
// a position is kept to a quarter of a device pixel, the image for that quarter is drawn at a
// whole pixel, so it looks as if painted in place, to within an eighth of a pixel.

#include <optional>

class QPainter;

namespace tinkertent::paint {

// A device position as a whole pixel and the quarter within it (0...3).
struct QuarterPixel {
    long pixel = 0;
    int quarter = 0;
};
QuarterPixel quarterPixel(double devicePosition);

// The device's pixel ratio when an image drawn through the painter lands exactly as painted
// shapes would: the painter only translates, is opaque and lays source over destination.
// Nothing when it turns, scales, fades or composes otherwise.
std::optional<double> imageRatio(const QPainter& painter);

}  // namespace tinkertent::paint
