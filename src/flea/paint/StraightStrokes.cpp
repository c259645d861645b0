#include "StraightStrokes.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "PaintColor.h"
#include "PremultipliedPixel.h"

namespace tinkertent::paint {

std::optional<SimilarPixels> similarPixels(QPainter& p) {
    const QTransform& t = p.deviceTransform();
    // Turned or not, a circle stays a circle when the painter scales alike along both axes.
    const bool similar =
        t.type() <= QTransform::TxRotate && std::abs(t.m11() - t.m22()) < 1e-9 && std::abs(t.m12() + t.m21()) < 1e-9;
    const double scale = std::hypot(t.m11(), t.m12());
    if (!similar || !(scale > 0)) return std::nullopt;
    std::optional<DirectPixels> pixels = directPixels(p, t, t.type() > QTransform::TxScale);
    if (!pixels) return std::nullopt;
    return SimilarPixels{.pixels = *pixels, .transform = t, .scale = scale};
}

namespace {

// Four pixels of a row worked out at once, as the processor's vector instructions do.
using Lanes = float __attribute__((vector_size(16)));
constexpr int kLanes = 4;

double dot(QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); }

// The share of a pixel (a unit square about its centre) lying at most `t` device pixels past its
// centre along a unit direction: the spread of the sum of two even ranges, as wide as the
// direction's two components, rising as a square, then straight, then levelling as a square.
// Written without branches, so that a row of pixels is worked out a few at a time.
class EdgeShare {
public:
    explicit EdgeShare(QPointF direction) {
        // (Along an axis the squared stretches would vanish; a sixty-fourth of a pixel's lean
        // changes no share by more than a level.)
        const double narrow = std::max(std::min(std::abs(direction.x()), std::abs(direction.y())), 1.0 / 64);
        const double wide = std::max(std::abs(direction.x()), std::abs(direction.y()));
        reach_ = static_cast<float>((narrow + wide) / 2);
        straight_ = static_cast<float>((wide - narrow) / 2);
        scale_ = static_cast<float>(1 / (2 * narrow * wide));
    }
    Lanes operator()(Lanes t) const {
        const Lanes reach = Lanes{} + reach_;
        const Lanes straight = Lanes{} + straight_;
        const Lanes none{};
        t = t < -reach ? -reach : t;
        t = t > reach ? reach : t;
        const auto square = [&](Lanes x) {
            x = x > none ? x : none;
            return x * x;
        };
        return (square(t + reach) - square(t + straight) - square(t - straight)) * scale_;
    }

private:
    float reach_ = 0.5;
    float straight_ = 0.5;
    float scale_ = 1;
};

// One line in device pixels: the band within `half` of the line from `a` to `b`, cut square at
// both ends.
struct Band {
    Band(QPointF from, QPointF to, double halfWidth)
        : a(from),
          b(to),
          half(halfWidth),
          along((to - from) / std::hypot(to.x() - from.x(), to.y() - from.y())),
          normal(-along.y(), along.x()),
          edge(normal) {
        const QPointF side = normal * half;
        const std::array<QPointF, 4> corners{a + side, b + side, b - side, a - side};
        for (std::size_t i = 0; i < 4; ++i) {
            QPointF p = corners[i];
            QPointF q = corners[(i + 1) % 4];
            if (p.y() > q.y()) std::swap(p, q);
            const double slope = q.y() > p.y() ? (q.x() - p.x()) / (q.y() - p.y()) : 0;
            edges[i] = {.top = p.y(), .bottom = q.y(), .x = p.x(), .slope = slope};
        }
        left = right = corners[0].x();
        top = bottom = corners[0].y();
        for (const QPointF& c : corners) {
            left = std::min(left, c.x());
            right = std::max(right, c.x());
            top = std::min(top, c.y());
            bottom = std::max(bottom, c.y());
        }
    }

    // The columns of `row` the band may cover, as [from, to).
    void columns(int row, double& from, double& to) const {
        // Each edge's stretch within the row: from where it enters to where it leaves, x moving
        // straight with y along it. (A level edge gives one end; the next edge, the other.)
        for (const Edge& edge : edges) {
            const double y0 = std::max(static_cast<double>(row), edge.top);
            const double y1 = std::min(row + 1.0, edge.bottom);
            if (y0 > y1) continue;
            const double x0 = edge.x + (y0 - edge.top) * edge.slope;
            const double x1 = edge.x + (y1 - edge.top) * edge.slope;
            from = std::min({from, x0, x1});
            to = std::max({to, x0, x1});
        }
    }

    // Adds to `out` (from column `begin` on) the band's share of each pixel of `row` from column
    // `begin` up to `end`: the share across it times the shares within each end.
    void addShares(int row, int begin, int end, float* out) const {
        // Measured from the first pixel's centre, each moving on by its direction's x per pixel.
        const QPointF centre(begin + 0.5, row + 0.5);
        const auto off = static_cast<float>(dot(centre - a, normal));
        const auto fromStart = static_cast<float>(dot(centre - a, along));
        const auto toEnd = static_cast<float>(dot(b - centre, along));
        const auto offStep = static_cast<float>(normal.x());
        const auto alongStep = static_cast<float>(along.x());
        const auto h = static_cast<float>(half);
        // (A copy the compiler knows the shares cannot overwrite: the loop then runs in lanes.)
        const EdgeShare share = edge;
        const Lanes steps{0, 1, 2, 3};
        const Lanes final = Lanes{} + static_cast<float>(end - begin - 1);
        for (int i = 0; i < end - begin; i += kLanes) {
            const Lanes at = steps + static_cast<float>(i);
            const Lanes o = off + offStep * at;
            const Lanes cover =
                (share(h - o) - share(-h - o)) * share(fromStart + alongStep * at) * share(toEnd - alongStep * at);
            Lanes sum;
            std::memcpy(&sum, out + i, sizeof sum);
            // (Past the last pixel, nothing: the shares there are kept clear.)
            sum += at <= final ? cover : Lanes{};
            std::memcpy(out + i, &sum, sizeof sum);
        }
    }

    struct Edge {
        double top = 0;  // of its upper end
        double bottom = 0;
        double x = 0;      // of its upper end
        double slope = 0;  // across per down; none for a level edge
    };

    QPointF a;
    QPointF b;
    double half;
    QPointF along;              // unit
    QPointF normal;             // unit, square to it
    EdgeShare edge;             // of its sides and of its ends alike, for they stand square to each other
    std::array<Edge, 4> edges;  // between the corners in turn
    double left;
    double right;
    double top;
    double bottom;
};

// The rectangle with its rows and columns swapped.
QRect swapped(const QRect& r) { return {r.y(), r.x(), r.height(), r.width()}; }

// Each pixel covered by the band's share of it, the ink laid over it once. Row by row: for a
// line steeper than it is wide, the band comes with x and y swapped (`swap`), and then each row
// here is a column of the target.
void blendBand(const DirectPixels& target, const Band& band, std::uint32_t ink, KeepsPixels keeps, bool swap) {
    const QRect reach(
        QPoint(static_cast<int>(std::floor(band.left)), static_cast<int>(std::floor(band.top))),
        QPoint(static_cast<int>(std::ceil(band.right)) - 1, static_cast<int>(std::ceil(band.bottom)) - 1));
    if (keeps != nullptr && !keeps(swap ? swapped(reach) : reach)) return;
    const QRect area = reach & (swap ? swapped(target.clip) : target.clip);
    if (area.isEmpty()) return;

    thread_local std::vector<float> cover;
    // (Each share is put back to nothing once laid, so every row starts clear; with room for the
    // last few lanes past the area's right edge.)
    const auto room = static_cast<std::size_t>(area.width() + kLanes);
    if (cover.size() < room) cover.resize(room);
    // A pixel's address: along the row, the next pixel or, swapped, the one below.
    const std::size_t rowStep = swap ? 1 : target.stride;
    const std::size_t colStep = swap ? target.stride : 1;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        double from = area.right() + 1;
        double to = area.left() - 1;
        band.columns(row, from, to);
        const int begin = std::max(area.left(), static_cast<int>(std::floor(from)));
        const int end = std::min(area.right() + 1, static_cast<int>(std::ceil(to)));
        if (begin >= end) continue;
        float* shares = cover.data() + (begin - area.left());
        band.addShares(row, begin, end, shares);
        std::uint32_t* dest = target.bits + static_cast<std::size_t>(row) * rowStep;
        for (int col = begin; col < end; ++col, ++shares) {
            const auto c = static_cast<std::uint32_t>(std::min(*shares, 1.0F) * 255 + 0.5F);
            *shares = 0;
            std::uint32_t& pixel = dest[static_cast<std::size_t>(col) * colStep];
            if (c != 0) pixel = overAtCoverage(ink, c, pixel);
        }
    }
}

}  // namespace

void strokeLines(QPainter& p, std::span<const QLineF> lines, const Rgba& color, double width, double opacity,
                 KeepsPixels keeps) {
    const auto blended = [&] {
        if (!(width > 0 && width < 1e4) || !p.testRenderHint(QPainter::Antialiasing)) return false;
        // A line no wider than a device pixel the painter draws as a hairline of its own, for
        // less than blending it here costs.
        const QTransform& t = p.deviceTransform();
        if (width * std::hypot(t.m11(), t.m12()) <= 1) return false;
        const std::optional<SimilarPixels> target = similarPixels(p);
        if (!target) return false;
        thread_local std::vector<std::array<QPointF, 2>> ends;
        ends.clear();
        for (const QLineF& line : lines) {
            const std::array<QPointF, 2> mapped{target->transform.map(line.p1()), target->transform.map(line.p2())};
            for (const QPointF& point : mapped) {
                if (!(std::abs(point.x()) < 1e6 && std::abs(point.y()) < 1e6)) return false;
            }
            ends.push_back(mapped);
        }
        const std::uint32_t ink = qPremultiply(paintColor(color, opacity).rgba64()).toArgb32();
        if (ink == 0) return true;
        // The painter lays lines drawn in one go one by one: where two overlap, the ink of both
        // shows. A line of no length it leaves out (its ends are cut square).
        const double half = width * target->scale / 2;
        for (auto [a, b] : ends) {
            if (a == b) continue;
            // Worked out row by row, a steep line would cost a row's set-up for every few pixels:
            // it is worked out with x and y swapped, column by column.
            const bool swap = std::abs(b.y() - a.y()) > std::abs(b.x() - a.x());
            if (swap) {
                a = a.transposed();
                b = b.transposed();
            }
            blendBand(target->pixels, Band(a, b, half), ink, keeps, swap);
        }
        return true;
    };
    if (blended()) return;
    p.setPen(stagePen(color, width, opacity));
    p.drawLines(lines.data(), static_cast<int>(lines.size()));
}

}  // namespace tinkertent::paint
