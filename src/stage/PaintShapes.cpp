#include "PaintShapes.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PictureCache.h"
#include "flea/paint/PremultipliedPixel.h"

namespace tinkertent::paint {

void drawText(QPainter& p, QPointF topLeft, const QString& text, const QFont& font, const Rgba& color,
              double opacity) {
    p.setFont(font);
    p.setPen(QPen(paintColor(color, opacity)));
    const QFontMetricsF metrics(font);
    p.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

std::optional<DirectPixels> directPixels(QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || engine->paintDevice() == nullptr ||
        engine->paintDevice()->devType() != QInternal::Image) {
        return std::nullopt;
    }
    const QTransform& t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || !(t.m11() > 0) || painter.opacity() < 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return std::nullopt;
    }
    const auto* image = static_cast<const QImage*>(engine->paintDevice());
    if (image->format() != QImage::Format_ARGB32_Premultiplied) return std::nullopt;
    QRect clip = image->rect();
    if (painter.hasClipping()) {
        const QRegion region = painter.clipRegion();
        if (region.rectCount() > 1) return std::nullopt;
        // Rectangles in the painter's units land on whole pixels only when they map onto them.
        const QRectF mapped = t.mapRect(QRectF(region.boundingRect()));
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

// Column by column: each device pixel is covered by the share of four samples across its column
// whose span of the rope falls in it.
void strokeRope(QPainter& p, std::span<const QPointF> points, const Rgba& color, double width) {
    const std::optional<DirectPixels> target = points.size() >= 2 ? directPixels(p) : std::nullopt;
    const std::uint32_t ink = qPremultiply(paintColor(color).rgba64()).toArgb32();
    if (!target) {
        p.setPen(stagePen(color, width));
        p.drawPolyline(points.data(), static_cast<int>(points.size()));
        return;
    }
    const double scale = target->ratio;
    const QRect clip = target->clip;
    // Each segment's band: its slope, and the upper edge's height at the segment's start.
    const std::size_t segments = points.size() - 1;
    std::vector<double> slopes(segments);
    std::vector<double> highs(segments);
    std::vector<double> thickness(segments);
    for (std::size_t i = 0; i < segments; ++i) {
        const QPointF a = points[i];
        const QPointF b = points[i + 1];
        slopes[i] = b.x() > a.x() ? (b.y() - a.y()) / (b.x() - a.x()) : 0.0;
        thickness[i] = width * std::sqrt(1 + slopes[i] * slopes[i]);
        highs[i] = a.y() - thickness[i] / 2;
    }
    const auto highAt = [&](std::size_t i, double x) { return highs[i] + slopes[i] * (x - points[i].x()); };

    const double left = points.front().x();
    const double right = points.back().x();
    // A square end leans with its segment, reaching up to half the width past the end's x.
    const int firstColumn = std::max(clip.left(), static_cast<int>(std::floor((left - width / 2) * scale + target->offset.x())));
    const int lastColumn = std::min(clip.right(), static_cast<int>(std::ceil((right + width / 2) * scale + target->offset.x())));
    std::vector<double> cover(static_cast<std::size_t>(std::max(clip.bottom() + 1, 0)));
    // The rows the rope may reach, for leaving out the stretches a repaint would throw away.
    double highest = points.front().y();
    double lowest = highest;
    for (const QPointF& point : points) {
        highest = std::min(highest, point.y());
        lowest = std::max(lowest, point.y());
    }
    const int topRow = static_cast<int>(std::floor((highest - width) * scale + target->offset.y())) - 1;
    const int bottomRow = static_cast<int>(std::ceil((lowest + width) * scale + target->offset.y())) + 1;
    constexpr int kStretch = 16;
    bool stretchReaches = true;
    std::size_t segment = 0;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        if (column == firstColumn || column % kStretch == 0) {
            stretchReaches = DrawnArea::reaches(QRect(QPoint(column, topRow), QPoint(column + kStretch, bottomRow)));
        }
        if (!stretchReaches) continue;
        int top = clip.bottom() + 1;
        int bottom = clip.top() - 1;
        for (int k = 0; k < 4; ++k) {
            const double x = (column + (k + 0.5) / 4 - target->offset.x()) / scale;
            while (segment + 1 < segments && points[segment + 1].x() < x) ++segment;
            double high = highAt(segment, x);
            double low = high + thickness[segment];
            // At a mitred bend the band meets its neighbour's along both of their edges: where the
            // rope turns upward (its slope falls) the upper of the two edges on each side holds,
            // where it turns downward the lower.
            for (const std::size_t other : {segment - 1, segment + 1}) {
                if (other >= segments) continue;
                const double otherHigh = highAt(other, x);
                const double otherLow = otherHigh + thickness[other];
                const bool upward = other < segment ? slopes[segment] < slopes[other] : slopes[other] < slopes[segment];
                high = upward ? std::min(high, otherHigh) : std::max(high, otherHigh);
                low = upward ? std::min(low, otherLow) : std::max(low, otherLow);
            }
            // The ends are cut square to their segments: (x, y) lies past the line through `end`
            // square to the segment on the side `sign` points to.
            const auto cut = [&](QPointF end, double sign) {
                const double dx = (points[segment + 1].x() - points[segment].x()) * sign;
                const double dy = (points[segment + 1].y() - points[segment].y()) * sign;
                if (dy == 0) {
                    if ((x - end.x()) * dx < 0) low = high;
                    return;
                }
                const double edge = end.y() - (x - end.x()) * dx / dy;
                if (dy > 0) high = std::max(high, edge);
                else low = std::min(low, edge);
            };
            if (segment == 0) cut(points[0], 1);
            if (segment + 1 == segments) cut(points[segments], -1);
            if (!(low > high)) continue;
            const double from = high * scale + target->offset.y();
            const double to = low * scale + target->offset.y();
            const int first = std::max(clip.top(), static_cast<int>(std::floor(from)));
            const int last = std::min(clip.bottom(), static_cast<int>(std::ceil(to)) - 1);
            for (int row = first; row <= last; ++row) {
                cover[static_cast<std::size_t>(row)] += (std::min(to, row + 1.0) - std::max(from, static_cast<double>(row))) / 4;
            }
            top = std::min(top, first);
            bottom = std::max(bottom, last);
        }
        for (int row = top; row <= bottom; ++row) {
            double& c = cover[static_cast<std::size_t>(row)];
            const auto coverage = static_cast<std::uint32_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255));
            c = 0;
            if (coverage == 0) continue;
            std::uint32_t& pixel = target->bits[static_cast<std::size_t>(row) * target->stride + static_cast<std::size_t>(column)];
            pixel = overAtCoverage(ink, coverage, pixel);
        }
    }
}

}  // namespace tinkertent::paint
