#include "PaintShapes.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "PictureCache.h"
#include "flea/paint/PremultipliedPixel.h"
#include "flea/paint/StraightStrokes.h"

namespace tinkertent::paint {

void drawText(QPainter& p, QPointF topLeft, const QString& text, const QFont& font, const Rgba& color, double opacity) {
    p.setFont(font);
    p.setPen(QPen(paintColor(color, opacity)));
    const QFontMetricsF metrics(font);
    p.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

QRect blendRing(const DirectPixels& target, double cx, double cy, double inner, double outer,
                std::uint32_t premultiplied) {
    if (!(std::abs(cx) < 1e6 && std::abs(cy) < 1e6 && outer > 0 && outer < 1e5 && outer > inner) || premultiplied == 0)
        return {};
    const QRect& clip = target.clip;
    const double most = std::min(1.0, outer - inner);
    const double reach = outer + 0.5;
    const double hole = inner - 0.5;
    const int top = std::max(clip.top(), static_cast<int>(std::floor(cy - reach)));
    const int bottom = std::min(clip.bottom() + 1, static_cast<int>(std::ceil(cy + reach)) + 1);
    const int clipLeft = clip.left();
    const int clipRight = clip.right() + 1;
    if (top >= bottom) return {};
    int changedLeft = clipRight;
    int changedRight = clipLeft;
    for (int row = top; row < bottom; ++row) {
        const double dy = row + 0.5 - cy;
        const double outerSq = reach * reach - dy * dy;
        if (outerSq <= 0) continue;
        const double span = std::sqrt(outerSq);
        const double gap = hole > 0 && hole * hole > dy * dy ? std::sqrt(hole * hole - dy * dy) : -1;
        std::uint32_t* dest = target.bits + static_cast<std::size_t>(row) * target.stride;
        const auto run = [&](double from, double to) {
            const int left = std::max(clipLeft, static_cast<int>(std::floor(from - 0.5)));
            const int right = std::min(clipRight, static_cast<int>(std::ceil(to - 0.5)) + 1);
            // Single precision is plenty for a coverage of 8 bits, and its square root is cheaper.
            const auto fy = static_cast<float>(dy * dy);
            const auto fx = static_cast<float>(left + 0.5 - cx);
            const auto fInner = static_cast<float>(inner - 0.5);
            const auto fOuter = static_cast<float>(outer + 0.5);
            const auto fMost = static_cast<float>(most);
            for (int col = left; col < right; ++col) {
                const float dx = fx + static_cast<float>(col - left);
                const float d = std::sqrt(dx * dx + fy);
                const float cover = std::min({d - fInner, fOuter - d, fMost});
                if (cover <= 0) continue;
                const auto c = static_cast<std::uint32_t>(std::min(cover, 1.0F) * 255 + 0.5F);
                if (c == 0) continue;
                dest[col] = overAtCoverage(premultiplied, c, dest[col]);
            }
            changedLeft = std::min(changedLeft, left);
            changedRight = std::max(changedRight, right);
        };
        if (gap < 0) {
            run(cx - span, cx + span);
        } else {
            run(cx - span, cx - gap);
            run(cx + gap, cx + span);
        }
    }
    if (changedLeft >= changedRight) return {};
    return QRect(QPoint(changedLeft, top), QPoint(changedRight - 1, bottom - 1));
}

namespace {

// The band between radii `inner` and `outer` (points) about `centre`, blended straight into the
// painter's pixels when it paints an image and scales alike along both axes, turned or not;
// false when it cannot be.
bool blendCircle(QPainter& p, QPointF centre, double inner, double outer, const Rgba& color) {
    const std::optional<SimilarPixels> target = similarPixels(p);
    if (!target) return false;
    const double scale = target->scale;
    const QPointF at = target->transform.map(centre);
    // Straight into the painter's pixels, a circle outside the area being repainted would be lost.
    const double reach = outer * scale + 1;
    if (!DrawnArea::reaches(QRectF(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach).toAlignedRect())) return true;
    blendRing(target->pixels, at.x(), at.y(), inner * scale, outer * scale,
              qPremultiply(paintColor(color).rgba64()).toArgb32());
    return true;
}

}  // namespace

void strokeCircle(QPainter& p, QPointF centre, double radius, const Rgba& color, double width) {
    if (!blendCircle(p, centre, radius - width / 2, radius + width / 2, color)) {
        strokeEllipse(p, QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), color, width);
    }
}

void fillCircle(QPainter& p, QPointF centre, double radius, const Rgba& color) {
    // (A band from below the centre has no hole.)
    if (!blendCircle(p, centre, -1, radius, color)) fillEllipse(p, circle(centre.x(), centre.y(), radius), color);
}

namespace {

// A rope's coverage column by column, as last worked out: a walker bends the rope only near
// itself, and the columns whose segments did not move lay the very coverage they laid before.
struct RopeColumns {
    std::vector<QPointF> points;
    double width = 0;
    double scale = 0;
    QPointF offset;
    QRect clip;
    int firstColumn = 0;
    int lastColumn = -1;
    std::vector<int> tops;                         // of each column's first covered row
    std::vector<std::vector<std::uint8_t>> cover;  // each column's coverage from its top, 0...255
};

}  // namespace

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
    const auto deviceColumn = [&](double x) { return x * scale + target->offset.x(); };

    const double left = points.front().x();
    const double right = points.back().x();
    // A square end leans with its segment, reaching up to half the width past the end's x.
    const int firstColumn = std::max(clip.left(), static_cast<int>(std::floor(deviceColumn(left - width / 2))));
    const int lastColumn = std::min(clip.right(), static_cast<int>(std::ceil(deviceColumn(right + width / 2))));
    if (firstColumn > lastColumn) return;

    // The columns to work out afresh: all of them, unless only points inside the rope moved since
    // the last time; then those whose samples reach a segment next to a moved point.
    thread_local RopeColumns last;
    int freshFrom = firstColumn;
    int freshTo = lastColumn;
    if (last.points.size() == points.size() && last.width == width && last.scale == scale &&
        last.offset == target->offset && last.clip == clip && last.firstColumn == firstColumn &&
        last.lastColumn == lastColumn) {
        std::size_t lo = points.size();
        std::size_t hi = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (points[i] == last.points[i]) continue;
            lo = std::min(lo, i);
            hi = i;
        }
        if (lo == points.size()) {
            freshFrom = lastColumn + 1;
        } else if (lo > 0 && hi + 1 < points.size()) {
            // A column's samples read their segment and its two neighbours: points two before to two after.
            freshFrom =
                std::max(firstColumn, static_cast<int>(std::floor(deviceColumn(points[lo < 2 ? 0 : lo - 2].x()))) - 1);
            freshTo = std::min(lastColumn,
                               static_cast<int>(std::ceil(deviceColumn(points[std::min(hi + 2, segments)].x()))) + 1);
        }
    }
    const auto columns = static_cast<std::size_t>(lastColumn - firstColumn + 1);
    last.tops.resize(columns);
    last.cover.resize(columns);

    std::vector<double> cover(static_cast<std::size_t>(std::max(clip.bottom() + 1, 0)));
    std::size_t segment = 0;
    for (int column = freshFrom; column <= freshTo; ++column) {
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
            const int final = std::min(clip.bottom(), static_cast<int>(std::ceil(to)) - 1);
            for (int row = first; row <= final; ++row) {
                cover[static_cast<std::size_t>(row)] +=
                    (std::min(to, row + 1.0) - std::max(from, static_cast<double>(row))) / 4;
            }
            top = std::min(top, first);
            bottom = std::max(bottom, final);
        }
        const auto at = static_cast<std::size_t>(column - firstColumn);
        last.tops[at] = top;
        last.cover[at].clear();
        for (int row = top; row <= bottom; ++row) {
            double& c = cover[static_cast<std::size_t>(row)];
            last.cover[at].push_back(static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255)));
            c = 0;
        }
    }
    last.points.assign(points.begin(), points.end());
    last.width = width;
    last.scale = scale;
    last.offset = target->offset;
    last.clip = clip;
    last.firstColumn = firstColumn;
    last.lastColumn = lastColumn;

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
    for (int column = firstColumn; column <= lastColumn; ++column) {
        if (column == firstColumn || column % kStretch == 0) {
            stretchReaches = DrawnArea::reaches(QRect(QPoint(column, topRow), QPoint(column + kStretch, bottomRow)));
        }
        if (!stretchReaches) continue;
        const auto at = static_cast<std::size_t>(column - firstColumn);
        const std::vector<std::uint8_t>& coverage = last.cover[at];
        for (std::size_t i = 0; i < coverage.size(); ++i) {
            if (coverage[i] == 0) continue;
            const auto row = static_cast<std::size_t>(last.tops[at]) + i;
            std::uint32_t& pixel = target->bits[row * target->stride + static_cast<std::size_t>(column)];
            pixel = overAtCoverage(ink, coverage[i], pixel);
        }
    }
}

}  // namespace tinkertent::paint
