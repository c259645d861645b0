#include "PaintShapes.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tinkertent::paint {

void drawText(QPainter& p, QPointF topLeft, const QString& text, const QFont& font, const Rgba& color,
              double opacity) {
    p.setFont(font);
    p.setPen(QPen(paintColor(color, opacity)));
    const QFontMetricsF metrics(font);
    p.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

// Column by column: each device pixel is covered by the share of four samples across its column
// whose span of the rope falls in it.
void strokeRope(QPainter& p, std::span<const QPointF> points, const Rgba& color, double width) {
    const QTransform& t = p.deviceTransform();
    QImage* image = p.device() != nullptr && p.device()->devType() == QInternal::Image ? static_cast<QImage*>(p.device()) : nullptr;
    if (image == nullptr || image->format() != QImage::Format_ARGB32_Premultiplied || t.type() > QTransform::TxScale ||
        !(t.m11() > 0 && t.m22() > 0) || points.size() < 2 || p.opacity() < 1 || p.hasClipping() ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver) {
        QPainterPath path;
        path.moveTo(points.front());
        for (const QPointF& point : points.subspan(1)) path.lineTo(point);
        strokePath(p, path, color, width);
        return;
    }
    const double sx = t.m11();
    const double sy = t.m22();
    const QRgb rgba = paintColor(color).rgba();
    const double left = points.front().x();
    const double right = points.back().x();
    // A square end leans with its segment, reaching up to half the width past the end's x.
    const int firstColumn = std::max(0, static_cast<int>(std::floor((left - width / 2) * sx + t.dx())));
    const int lastColumn = std::min(image->width() - 1, static_cast<int>(std::ceil((right + width / 2) * sx + t.dx())));
    const auto slopeOf = [&](std::size_t i) {
        const QPointF a = points[i];
        const QPointF b = points[i + 1];
        return b.x() > a.x() ? (b.y() - a.y()) / (b.x() - a.x()) : 0.0;
    };
    // The upper and lower edges, at x, of segment i's band.
    const auto edges = [&](std::size_t i, double x, double& high, double& low) {
        const double slope = slopeOf(i);
        const double y = points[i].y() + slope * (x - points[i].x());
        const double half = width / 2 * std::sqrt(1 + slope * slope);
        high = y - half;
        low = y + half;
    };
    std::vector<double> cover(static_cast<std::size_t>(image->height()));
    std::size_t segment = 0;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        int top = image->height();
        int bottom = -1;
        for (int k = 0; k < 4; ++k) {
            const double x = (column + (k + 0.5) / 4 - t.dx()) / sx;
            while (segment + 2 < points.size() && points[segment + 1].x() < x) ++segment;
            const QPointF a = points[segment];
            const QPointF b = points[segment + 1];
            const double slope = slopeOf(segment);
            double high = 0;
            double low = 0;
            edges(segment, x, high, low);
            // At a mitred bend the band meets its neighbour's along both of their edges: where the
            // rope turns upward (its slope falls) the upper of the two edges on each side holds,
            // where it turns downward the lower.
            for (const std::size_t other : {segment - 1, segment + 1}) {
                if (other >= points.size() - 1) continue;
                double otherHigh = 0;
                double otherLow = 0;
                edges(other, x, otherHigh, otherLow);
                const bool upward = other < segment ? slope < slopeOf(other) : slopeOf(other) < slope;
                high = upward ? std::min(high, otherHigh) : std::max(high, otherHigh);
                low = upward ? std::min(low, otherLow) : std::max(low, otherLow);
            }
            // The ends are cut square to their segments: (x, y) lies past the line through `end`
            // square to the segment on the side `sign` points to.
            const auto cut = [&](QPointF end, double sign) {
                const double dx = (b.x() - a.x()) * sign;
                const double dy = (b.y() - a.y()) * sign;
                if (dy == 0) {
                    if ((x - end.x()) * dx < 0) low = high;
                    return;
                }
                const double edge = end.y() - (x - end.x()) * dx / dy;
                if (dy > 0) high = std::max(high, edge);
                else low = std::min(low, edge);
            };
            if (segment == 0) cut(a, 1);
            if (segment + 2 == points.size()) cut(b, -1);
            if (!(low > high)) continue;
            const double from = high * sy + t.dy();
            const double to = low * sy + t.dy();
            const int first = std::max(0, static_cast<int>(std::floor(from)));
            const int last = std::min(image->height() - 1, static_cast<int>(std::ceil(to)) - 1);
            for (int row = first; row <= last; ++row) {
                cover[static_cast<std::size_t>(row)] += (std::min(to, row + 1.0) - std::max(from, static_cast<double>(row))) / 4;
            }
            top = std::min(top, first);
            bottom = std::max(bottom, last);
        }
        for (int row = top; row <= bottom; ++row) {
            double& c = cover[static_cast<std::size_t>(row)];
            const int alpha = static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * qAlpha(rgba)));
            c = 0;
            if (alpha == 0) continue;
            auto* pixel = reinterpret_cast<QRgb*>(image->scanLine(row)) + column;
            const QRgb ink = qPremultiply(qRgba(qRed(rgba), qGreen(rgba), qBlue(rgba), alpha));
            // Source over what the image holds (transparent, where the rope is painted alone).
            const int keep = 255 - alpha;
            *pixel = ink + qRgba(qRed(*pixel) * keep / 255, qGreen(*pixel) * keep / 255, qBlue(*pixel) * keep / 255,
                                 qAlpha(*pixel) * keep / 255);
        }
    }
}

}  // namespace tinkertent::paint
