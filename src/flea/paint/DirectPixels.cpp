#include "DirectPixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace tinkertent::paint {

// The pixels of an image the painter's raster engine paints, within its clip and the engine's
// system clip, for a painter that neither fades nor blends otherwise; none for any other.
// `turned` is the painter's transform; a clip is taken only with a transform that keeps
// rectangles on whole pixels.
std::optional<DirectPixels> directPixels(QPainter& painter, const QTransform& t, bool turned) {
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || engine->paintDevice() == nullptr ||
        engine->paintDevice()->devType() != QInternal::Image || painter.opacity() < 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return std::nullopt;
    }
    const auto* image = static_cast<const QImage*>(engine->paintDevice());
    if (image->format() != QImage::Format_ARGB32_Premultiplied) return std::nullopt;
    QRect clip = image->rect();
    if (painter.hasClipping()) {
        QRectF mapped;
        if (turned) {
            // A clip set before the turn: its outline, turned back to the device, is still a
            // rectangle there.
            const QPolygonF outline = t.map(painter.clipPath().toFillPolygon());
            mapped = outline.boundingRect();
            const auto onCorner = [&](const QPointF& point) {
                const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
                return (near(point.x(), mapped.left()) || near(point.x(), mapped.right())) &&
                       (near(point.y(), mapped.top()) || near(point.y(), mapped.bottom()));
            };
            if (!std::all_of(outline.begin(), outline.end(), onCorner)) return std::nullopt;
            // (Turning there and back leaves a hair off whole pixels.)
            const auto snap = [](double v) { return std::abs(v - std::round(v)) < 1e-6 ? std::round(v) : v; };
            mapped = QRectF(QPointF(snap(mapped.left()), snap(mapped.top())),
                            QPointF(snap(mapped.right()), snap(mapped.bottom())));
        } else {
            const QRegion region = painter.clipRegion();
            if (region.rectCount() > 1) return std::nullopt;
            mapped = t.mapRect(QRectF(region.boundingRect()));
        }
        // Rectangles in the painter's units land on whole pixels only when they map onto them.
        if (mapped != QRectF(mapped.toAlignedRect())) return std::nullopt;
        clip &= mapped.toAlignedRect();
    }
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() != 1) return std::nullopt;
        clip &= system.boundingRect();
    }
    // The engine writes these very pixels; constBits spares a needless detach of the image.
    return DirectPixels{.bits = const_cast<std::uint32_t*>(reinterpret_cast<const std::uint32_t*>(image->constBits())),
                        .stride = static_cast<std::size_t>(image->bytesPerLine() / 4),
                        .clip = clip,
                        .offset = QPointF(t.dx(), t.dy()),
                        .ratio = t.m11()};
}

std::optional<DirectPixels> directPixels(QPainter& painter) {
    const QTransform& t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || !(t.m11() > 0)) return std::nullopt;
    return directPixels(painter, t, false);
}

}  // namespace tinkertent::paint
