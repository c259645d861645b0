#pragma once
// Paints the drawings of the data-driven art (hats, stage props, bare primitive lists) into a
// QPainter in the caller's flipped coordinates (y grows downwards). Each primitive is placed at
// anchor + fleaSize × (offsetX, offsetY), sized in flea sizes, coloured for the given flea, and
// painted with the painter's state saved and restored around it. No state is kept between calls.

#include <QPointF>

#include <vector>

#include "flea/FleaArtDescriptor.h"
#include "flea/FleaArtSpec.h"

class QPainter;
class QPainterPath;

namespace tinkertent::FleaArtPainter {

// A hat's primitives at the anchor shifted by fleaSize × anchorY (-0.42 when absent), so a hat
// anchored at the head top sits above it. A hat without primitives draws nothing.
void drawHat(const FleaArtSpec::HatDefinition& hat, const FleaArtDescriptor& descriptor, QPainter& painter,
             QPointF anchor, double fleaSize);

// A prop's primitives at the anchor itself.
void drawProp(const FleaArtSpec::StagePropDefinition& prop, const FleaArtDescriptor& descriptor, QPainter& painter,
              QPointF anchor, double fleaSize);

// Each primitive in list order; later ones paint over earlier ones.
void drawPrimitives(const std::vector<FleaArtSpec::Primitive>& primitives, const FleaArtDescriptor& descriptor,
                    QPainter& painter, QPointF anchor, double fleaSize);

// A primitive's outline at the given flea size and anchor, in the caller's flipped coordinates
// (y grows downwards).
QPainterPath painterPath(const FleaArtSpec::Primitive& primitive, double fleaSize, QPointF anchor);

// One primitive: filled (non-zero winding) and/or stroked (round joins and caps, at least 0.5
// points wide) in its resolved colours, turned about its origin by its rotation. A primitive
// with neither fill nor stroke draws nothing.
void drawPrimitive(const FleaArtSpec::Primitive& primitive, const FleaArtDescriptor& descriptor, QPainter& painter,
                   QPointF anchor, double fleaSize);

}  // namespace tinkertent::FleaArtPainter
