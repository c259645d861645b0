#include "FleaArtPainter.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tinkertent {
namespace {

using Primitive = FleaArtSpec::Primitive;
using Shape = Primitive::Shape;
using Kind = Primitive::PathSegment::Kind;

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

double positiveModulo(double x, double m) { return x - m * std::floor(x / m); }

// The signed sweep of an arc from `start` to `end` (radians): increasing angles unless clockwise,
// one whole turn at most, and a whole turn when the angles lie a turn or more apart that way.
double arcSweep(double start, double end, bool clockwise) {
    if (!clockwise) return end - start >= kTwoPi ? kTwoPi : positiveModulo(end - start, kTwoPi);
    return start - end >= kTwoPi ? -kTwoPi : -positiveModulo(start - end, kTwoPi);
}

// An arc about `centre` with angles measured in the flipped coordinates (angle 90° points down),
// joined by a line to the current point, or starting its own subpath when there is none.
void addArc(QPainterPath& path, bool hasCurrentPoint, QPointF centre, double radius, double start, double end,
            bool clockwise) {
    if (radius == 0) {
        if (hasCurrentPoint) path.lineTo(centre);
        else path.moveTo(centre);
        return;
    }
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Qt measures angles the other way round (90° points up), so both angles change sign.
    const double startDegrees = -start * kDegreesPerRadian;
    if (!hasCurrentPoint) path.arcMoveTo(box, startDegrees);
    path.arcTo(box, startDegrees, -arcSweep(start, end, clockwise) * kDegreesPerRadian);
}

QColor opaque(ColorTriple c) {
    const ColorTriple u = ColorTriple::make(c.r, c.g, c.b);
    return QColor::fromRgbF(static_cast<float>(u.r), static_cast<float>(u.g), static_cast<float>(u.b), 1.0f);
}

}  // namespace

namespace FleaArtPainter {

QPainterPath painterPath(const FleaArtSpec::Primitive& primitive, double fleaSize, QPointF anchor) {
    const QPointF origin(anchor.x() + fleaSize * primitive.offsetX, anchor.y() + fleaSize * primitive.offsetY);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Qt starts every path at (0, 0); here a path has no current point until its first move or arc.
    bool hasCurrentPoint = false;

    if (primitive.shape != Shape::path) {
        const double width = std::max(fleaSize * primitive.w.value_or(0), 1.0);
        const double height = std::max(fleaSize * primitive.h.value_or(0), 1.0);
        const QRectF box(origin.x() - width / 2, origin.y() - height / 2, width, height);
        switch (primitive.shape) {
            case Shape::ellipse:
            case Shape::circle: path.addEllipse(box); break;
            case Shape::rectangle: path.addRect(box); break;
            case Shape::roundedRectangle: {
                // Kept between a square corner and a fully rounded short side.
                const double radius =
                    std::min(width, height) * std::clamp(primitive.cornerRadius.value_or(0.5), 0.0, 0.5);
                path.addRoundedRect(box, radius, radius);
                break;
            }
            case Shape::triangle:
                path.moveTo(box.left(), box.bottom());
                path.lineTo(box.center().x(), box.top());
                path.lineTo(box.right(), box.bottom());
                path.closeSubpath();
                break;
            case Shape::path: break;
        }
        return path;
    }

    const auto at = [&](double px, double py) {
        return QPointF(origin.x() + fleaSize * px, origin.y() + fleaSize * py);
    };
    if (!primitive.segments) return path;
    for (const auto& segment : *primitive.segments) {
        const auto& p = segment.pts;
        // Lines and curves need a current point; without one they are left out, as a move is expected first.
        switch (segment.kind) {
            case Kind::move:
                if (p.size() >= 2) {
                    path.moveTo(at(p[0], p[1]));
                    hasCurrentPoint = true;
                }
                break;
            case Kind::line:
                if (p.size() >= 2 && hasCurrentPoint) path.lineTo(at(p[0], p[1]));
                break;
            case Kind::quad:
                if (p.size() >= 4 && hasCurrentPoint) path.quadTo(at(p[0], p[1]), at(p[2], p[3]));
                break;
            case Kind::cubic:
                if (p.size() >= 6 && hasCurrentPoint) path.cubicTo(at(p[0], p[1]), at(p[2], p[3]), at(p[4], p[5]));
                break;
            case Kind::arc:
                // A negative radius describes no arc.
                if (p.size() >= 5 && fleaSize * p[2] >= 0) {
                    const bool clockwise = p.size() >= 6 && p[5] != 0;
                    addArc(path, hasCurrentPoint, at(p[0], p[1]), fleaSize * p[2], p[3] / kDegreesPerRadian,
                           p[4] / kDegreesPerRadian, clockwise);
                    hasCurrentPoint = true;
                }
                break;
            case Kind::close: path.closeSubpath(); break;
        }
    }
    return path;
}

void drawPrimitive(const FleaArtSpec::Primitive& primitive, const FleaArtDescriptor& descriptor, QPainter& painter,
                   QPointF anchor, double fleaSize) {
    if (!primitive.fill && !primitive.stroke) return;
    const QPainterPath path = painterPath(primitive, fleaSize, anchor);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (primitive.rotation && *primitive.rotation != 0) {
        const QPointF origin(anchor.x() + fleaSize * primitive.offsetX, anchor.y() + fleaSize * primitive.offsetY);
        painter.translate(origin);
        painter.rotate(*primitive.rotation);
        painter.translate(-origin);
    }
    painter.setBrush(primitive.fill ? QBrush(opaque(resolveFleaArtFill(*primitive.fill, descriptor)))
                                    : QBrush(Qt::NoBrush));
    if (primitive.stroke) {
        const double width = std::max(fleaSize * primitive.lineWidth.value_or(0.03), 0.5);
        painter.setPen(QPen(QBrush(opaque(resolveFleaArtFill(*primitive.stroke, descriptor))), width, Qt::SolidLine,
                            Qt::RoundCap, Qt::RoundJoin));
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.drawPath(path);  // the fill under the stroke
    painter.restore();
}

void drawPrimitives(const std::vector<FleaArtSpec::Primitive>& primitives, const FleaArtDescriptor& descriptor,
                    QPainter& painter, QPointF anchor, double fleaSize) {
    for (const auto& primitive : primitives) drawPrimitive(primitive, descriptor, painter, anchor, fleaSize);
}

void drawHat(const FleaArtSpec::HatDefinition& hat, const FleaArtDescriptor& descriptor, QPainter& painter,
             QPointF anchor, double fleaSize) {
    if (!hat.primitives || hat.primitives->empty()) return;
    const QPointF shifted(anchor.x(), anchor.y() + fleaSize * hat.anchorY.value_or(-0.42));
    drawPrimitives(*hat.primitives, descriptor, painter, shifted, fleaSize);
}

void drawProp(const FleaArtSpec::StagePropDefinition& prop, const FleaArtDescriptor& descriptor, QPainter& painter,
              QPointF anchor, double fleaSize) {
    drawPrimitives(prop.primitives, descriptor, painter, anchor, fleaSize);
}

}  // namespace FleaArtPainter
}  // namespace tinkertent
