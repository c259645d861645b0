#include "PaintShapes.h"

#include <QImage>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "PictureCache.h"
#include "flea/paint/PremultipliedPixel.h"
#include "flea/paint/StraightStrokes.h"
#include "platform/desktop/TextPictures.h"

namespace tinkertent::paint {

void drawText(QPainter& p, QPointF topLeft, const QString& text, const QFont& font, const Rgba& color, double opacity) {
    // The device's pixels per point, times the world's scale.
    const QTransform& world = p.worldTransform();
    const double scale = std::sqrt(std::abs(world.determinant()));
    const double ratio = (p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0) * (scale > 0 ? scale : 1.0);
    const auto picture = TextPictures::shared().picture({font, text, paintColor(color), ratio});
    const double before = p.opacity();
    p.setOpacity(before * opacity);
    p.drawImage(topLeft + picture->topLeft, picture->image);
    p.setOpacity(before);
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

// Where a rope lands in device pixels: its width, the painter's scale and origin, the clip, and
// the device columns it may cover.
struct RopeLayout {
    double width = 0;
    double scale = 0;
    QPointF offset;
    QRect clip;
    int firstColumn = 0;
    int lastColumn = -1;

    bool operator==(const RopeLayout&) const = default;
    double deviceColumn(double x) const { return x * scale + offset.x(); }
};

// A rope's coverage column by column, as last worked out: a walker bends the rope only near
// itself, and the columns whose segments did not move lay the very coverage they laid before.
struct RopeColumns {
    std::vector<QPointF> points;
    RopeLayout layout;
    std::vector<int> tops;                         // of each column's first covered row
    std::vector<std::vector<std::uint8_t>> cover;  // each column's coverage from its top, 0...255
};

// Each segment of the rope as a band: its slope, its thickness measured upright, and the height of
// its upper edge at the segment's start.
class RopeBands {
public:
    RopeBands(std::span<const QPointF> points, double width)
        : points_(points), slopes_(points.size() - 1), highs_(points.size() - 1), thickness_(points.size() - 1) {
        for (std::size_t i = 0; i < slopes_.size(); ++i) {
            const QPointF a = points[i];
            const QPointF b = points[i + 1];
            slopes_[i] = b.x() > a.x() ? (b.y() - a.y()) / (b.x() - a.x()) : 0.0;
            thickness_[i] = width * std::sqrt(1 + slopes_[i] * slopes_[i]);
            highs_[i] = a.y() - thickness_[i] / 2;
        }
    }

    std::size_t segments() const { return slopes_.size(); }

    // The rope's upper and lower edge at `x` over `segment` (empty where low is not below high).
    std::pair<double, double> span(std::size_t segment, double x) const {
        double high = highAt(segment, x);
        double low = high + thickness_[segment];
        // At a mitred bend the band meets its neighbour's along both of their edges: where the
        // rope turns upward (its slope falls) the upper of the two edges on each side holds,
        // where it turns downward the lower.
        for (const std::size_t other : {segment - 1, segment + 1}) {
            if (other >= segments()) continue;
            const double otherHigh = highAt(other, x);
            const double otherLow = otherHigh + thickness_[other];
            const bool upward = other < segment ? slopes_[segment] < slopes_[other] : slopes_[other] < slopes_[segment];
            high = upward ? std::min(high, otherHigh) : std::max(high, otherHigh);
            low = upward ? std::min(low, otherLow) : std::max(low, otherLow);
        }
        // The ends are cut square to their segments: (x, y) lies past the line through `end`
        // square to the segment on the side `sign` points to.
        const auto cut = [&](QPointF end, double sign) {
            const double dx = (points_[segment + 1].x() - points_[segment].x()) * sign;
            const double dy = (points_[segment + 1].y() - points_[segment].y()) * sign;
            if (dy == 0) {
                if ((x - end.x()) * dx < 0) low = high;
                return;
            }
            const double edge = end.y() - (x - end.x()) * dx / dy;
            if (dy > 0) high = std::max(high, edge);
            else low = std::min(low, edge);
        };
        if (segment == 0) cut(points_[0], 1);
        if (segment + 1 == segments()) cut(points_[segments()], -1);
        return {high, low};
    }

private:
    double highAt(std::size_t i, double x) const { return highs_[i] + slopes_[i] * (x - points_[i].x()); }

    std::span<const QPointF> points_;
    std::vector<double> slopes_;
    std::vector<double> highs_;
    std::vector<double> thickness_;
};

// The columns to work out afresh, first and last: all of them, unless only points inside the
// rope moved since the last time; then those whose samples reach a segment next to a moved
// point; none when nothing moved.
std::pair<int, int> freshColumns(const RopeColumns& last, std::span<const QPointF> points, const RopeLayout& layout) {
    const std::pair<int, int> all{layout.firstColumn, layout.lastColumn};
    if (last.points.size() != points.size() || last.layout != layout) return all;
    std::size_t lo = points.size();
    std::size_t hi = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i] == last.points[i]) continue;
        lo = std::min(lo, i);
        hi = i;
    }
    if (lo == points.size()) return {layout.lastColumn + 1, layout.lastColumn};
    if (lo == 0 || hi + 1 == points.size()) return all;
    // A column's samples read their segment and its two neighbours: points two before to two after.
    const std::size_t segments = points.size() - 1;
    return {std::max(layout.firstColumn,
                     static_cast<int>(std::floor(layout.deviceColumn(points[lo < 2 ? 0 : lo - 2].x()))) - 1),
            std::min(layout.lastColumn,
                     static_cast<int>(std::ceil(layout.deviceColumn(points[std::min(hi + 2, segments)].x()))) + 1)};
}

// Works out the coverage of the columns `from` to `to` into `last`: each device pixel is covered
// by the share of four samples across its column whose span of the rope falls in it.
void workOutColumns(RopeColumns& last, std::span<const QPointF> points, const RopeBands& bands,
                    const RopeLayout& layout, int from, int to) {
    const QRect& clip = layout.clip;
    std::vector<double> cover(static_cast<std::size_t>(std::max(clip.bottom() + 1, 0)));
    std::size_t segment = 0;
    for (int column = from; column <= to; ++column) {
        int top = clip.bottom() + 1;
        int bottom = clip.top() - 1;
        for (int k = 0; k < 4; ++k) {
            const double x = (column + (k + 0.5) / 4 - layout.offset.x()) / layout.scale;
            while (segment + 1 < bands.segments() && points[segment + 1].x() < x) ++segment;
            const auto [high, low] = bands.span(segment, x);
            if (!(low > high)) continue;
            const double rowFrom = high * layout.scale + layout.offset.y();
            const double rowTo = low * layout.scale + layout.offset.y();
            const int first = std::max(clip.top(), static_cast<int>(std::floor(rowFrom)));
            const int final = std::min(clip.bottom(), static_cast<int>(std::ceil(rowTo)) - 1);
            for (int row = first; row <= final; ++row) {
                cover[static_cast<std::size_t>(row)] +=
                    (std::min(rowTo, row + 1.0) - std::max(rowFrom, static_cast<double>(row))) / 4;
            }
            top = std::min(top, first);
            bottom = std::max(bottom, final);
        }
        const auto at = static_cast<std::size_t>(column - layout.firstColumn);
        last.tops[at] = top;
        last.cover[at].clear();
        for (int row = top; row <= bottom; ++row) {
            double& c = cover[static_cast<std::size_t>(row)];
            last.cover[at].push_back(static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255)));
            c = 0;
        }
    }
}

// Blends the kept coverage into the pixels, leaving out the stretches of columns a repaint would
// throw away.
void blendColumns(const RopeColumns& last, const DirectPixels& target, std::uint32_t ink) {
    const RopeLayout& layout = last.layout;
    // The rows the rope may reach.
    double highest = last.points.front().y();
    double lowest = highest;
    for (const QPointF& point : last.points) {
        highest = std::min(highest, point.y());
        lowest = std::max(lowest, point.y());
    }
    const int topRow = static_cast<int>(std::floor((highest - layout.width) * layout.scale + layout.offset.y())) - 1;
    const int bottomRow = static_cast<int>(std::ceil((lowest + layout.width) * layout.scale + layout.offset.y())) + 1;
    constexpr int kStretch = 16;
    bool stretchReaches = true;
    for (int column = layout.firstColumn; column <= layout.lastColumn; ++column) {
        if (column == layout.firstColumn || column % kStretch == 0) {
            stretchReaches = DrawnArea::reaches(QRect(QPoint(column, topRow), QPoint(column + kStretch, bottomRow)));
        }
        if (!stretchReaches) continue;
        const auto at = static_cast<std::size_t>(column - layout.firstColumn);
        const std::vector<std::uint8_t>& coverage = last.cover[at];
        for (std::size_t i = 0; i < coverage.size(); ++i) {
            if (coverage[i] == 0) continue;
            const auto row = static_cast<std::size_t>(last.tops[at]) + i;
            std::uint32_t& pixel = target.bits[row * target.stride + static_cast<std::size_t>(column)];
            pixel = overAtCoverage(ink, coverage[i], pixel);
        }
    }
}

}  // namespace

void strokeRope(QPainter& p, std::span<const QPointF> points, const Rgba& color, double width) {
    const std::optional<DirectPixels> target = points.size() >= 2 ? directPixels(p) : std::nullopt;
    if (!target) {
        p.setPen(stagePen(color, width));
        p.drawPolyline(points.data(), static_cast<int>(points.size()));
        return;
    }
    RopeLayout layout{.width = width, .scale = target->ratio, .offset = target->offset, .clip = target->clip};
    // A square end leans with its segment, reaching up to half the width past the end's x.
    layout.firstColumn =
        std::max(layout.clip.left(), static_cast<int>(std::floor(layout.deviceColumn(points.front().x() - width / 2))));
    layout.lastColumn =
        std::min(layout.clip.right(), static_cast<int>(std::ceil(layout.deviceColumn(points.back().x() + width / 2))));
    if (layout.firstColumn > layout.lastColumn) return;

    thread_local RopeColumns last;
    const auto [freshFrom, freshTo] = freshColumns(last, points, layout);
    const auto columns = static_cast<std::size_t>(layout.lastColumn - layout.firstColumn + 1);
    last.tops.resize(columns);
    last.cover.resize(columns);
    workOutColumns(last, points, RopeBands(points, width), layout, freshFrom, freshTo);
    last.points.assign(points.begin(), points.end());
    last.layout = layout;
    blendColumns(last, *target, qPremultiply(paintColor(color).rgba64()).toArgb32());
}

}  // namespace tinkertent::paint
