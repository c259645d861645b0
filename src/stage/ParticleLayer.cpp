#include "ParticleLayer.h"

#include "DamageRecorder.h"
#include "PaintShapes.h"
#include "PictureCache.h"
#include "flea/paint/PixelSnap.h"
#include "flea/paint/PremultipliedPixel.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QRgba64>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <functional>
#include <memory>
#include <optional>

namespace tinkertent {
namespace {

// Beyond this size in device pixels a shape is painted directly: masks stay small and few.
constexpr double kMaxMaskSize = 48;
// Sprites kept before the cache starts over (a few hundred bytes each).
constexpr std::size_t kMaxSprites = 16384;
// Radii (in eighths of a device pixel) the particles' table holds: up to half the largest mask.
constexpr int kTableSize = static_cast<int>(kMaxMaskSize / 2 * 8);

// What one mask holds: a star is four strokes, each blended on its own (where they cross, the
// colour builds up, as when the painter draws the four lines), so each stroke has its own mask.
enum class MaskKind { horizontal, vertical, fallingDiagonal, risingDiagonal, rectangle, circle, ellipse };

// Paints one mask's shape as the particles are painted, centred on (x, y), in the painter's units;
// an ellipse is r wide and `height` high.
void paintMask(QPainter& p, MaskKind kind, double x, double y, double r, double height, double penWidth,
               const QColor& color) {
    const double d = r * 0.7;
    switch (kind) {
        case MaskKind::horizontal:
        case MaskKind::vertical:
        case MaskKind::fallingDiagonal:
        case MaskKind::risingDiagonal: {
            const QLineF lines[4] = {
                {x - r, y, x + r, y}, {x, y - r, x, y + r}, {x - d, y - d, x + d, y + d}, {x - d, y + d, x + d, y - d}};
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QBrush(color), penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            p.drawLines(&lines[static_cast<int>(kind)], 1);
            break;
        }
        case MaskKind::rectangle: p.fillRect(QRectF(x - r, y - 0.6 * r, 2 * r, 1.2 * r), color); break;
        case MaskKind::circle:
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(QRectF(x - r, y - r, 2 * r, 2 * r));
            break;
        case MaskKind::ellipse:
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(QRectF(x - r / 2, y - height / 2, r, height));
            break;
    }
}

// A particle's shape as the painter draws it: a star is its four strokes in turn.
void paintShape(QPainter& p, ParticleShape shape, double x, double y, double r, double penWidth, const QColor& color) {
    switch (shape) {
        case ParticleShape::star: {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QBrush(color), penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            const double d = r * 0.7;
            const QLineF lines[4] = {
                {x - r, y, x + r, y}, {x, y - r, x, y + r}, {x - d, y - d, x + d, y + d}, {x - d, y + d, x + d, y - d}};
            p.drawLines(lines, 4);
            break;
        }
        case ParticleShape::rectangle: paintMask(p, MaskKind::rectangle, x, y, r, 0, penWidth, color); break;
        case ParticleShape::circle: paintMask(p, MaskKind::circle, x, y, r, 0, penWidth, color); break;
    }
}

}  // namespace

// Where the shapes can go straight into the pixels the painter paints (its raster engine's own
// image, as for an image or a widget's backing store): nothing to composite or clear afterwards.
// Only when the painter maps points to pixels by a plain scale and shift, is opaque, lays source
// over destination and clips to no more than one rectangle; the batch stays within the stage.
void ParticleLayer::begin(QPainter& painter, double width, double height) {
    painter_ = &painter;
    double ratio = 1;
    recorder_ = dynamic_cast<DamageRecorder*>(painter.device());
    if (recorder_ != nullptr) {
        // Noted where the painter would put them, never blended.
        const QTransform& t = painter.deviceTransform();
        direct_ = true;
        bits_ = nullptr;
        stride_ = 0;
        clip_ = QRect(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);
        offset_ = QPointF(t.dx(), t.dy());
        ratio = t.m11() > 0 ? t.m11() : 1.0;
    } else if (const auto target = paint::directPixels(painter)) {
        direct_ = true;
        bits_ = target->bits;
        stride_ = target->stride;
        // Never past the stage's own rectangle, which the draw pass paints whole anyway.
        clip_ = target->clip & painter.deviceTransform().mapRect(QRectF(0, 0, width, height)).toAlignedRect();
        offset_ = target->offset;
        ratio = target->ratio;
    } else {
        direct_ = false;
        ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
        const int w = std::max(1, static_cast<int>(std::ceil(width * ratio)));
        const int h = std::max(1, static_cast<int>(std::ceil(height * ratio)));
        if (layer_.width() != w || layer_.height() != h || layer_.devicePixelRatio() != ratio) {
            layer_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
            layer_.setDevicePixelRatio(ratio);
            layer_.fill(Qt::transparent);
            dirty_.assign(static_cast<std::size_t>((w + kStrip - 1) / kStrip), Rows{});
        }
        bits_ = reinterpret_cast<std::uint32_t*>(layer_.bits());
        stride_ = static_cast<std::size_t>(layer_.bytesPerLine() / 4);
        clip_ = layer_.rect();
        offset_ = QPointF(0, 0);
    }
    ratio_ = ratio;
    const int hundredths = static_cast<int>(std::lround(ratio * 100));
    if (hundredths != maskRatio_) {
        for (auto& entry : table_) entry.reset();
        sprites_.clear();
        spriteCount_ = 0;
        maskRatio_ = hundredths;
    }
}

void ParticleLayer::add(ParticleShape shape, double x, double y, double r, const QColor& color) {
    const double rd = r * ratio_;
    if (!(rd > 0)) return;
    if (rd > kMaxMaskSize / 2) {
        addWithPainter([&](QPainter& p) { paintShape(p, shape, x, y, r, 2, color); }, x, y, r + 2, r + 2);
        return;
    }
    const MaskKind kind = shape == ParticleShape::star        ? MaskKind::horizontal
                          : shape == ParticleShape::rectangle ? MaskKind::rectangle
                                                              : MaskKind::circle;
    place(static_cast<int>(kind), x, y, static_cast<int>(std::lround(rd * 8)), 0, color);
}

void ParticleLayer::addEllipse(const QRectF& box, const QColor& color) {
    const double w = box.width() * ratio_;
    const double h = box.height() * ratio_;
    if (!(w > 0 && h > 0)) return;
    const QPointF centre = box.center();
    if (w > kMaxMaskSize || h > kMaxMaskSize) {
        addWithPainter(
            [&](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(color);
                p.drawEllipse(box);
            },
            centre.x(), centre.y(), box.width() / 2 + 1, box.height() / 2 + 1);
        return;
    }
    place(static_cast<int>(MaskKind::ellipse), centre.x(), centre.y(), static_cast<int>(std::lround(w * 8)),
          static_cast<int>(std::lround(h * 8)), color);
}

void ParticleLayer::addRing(double x, double y, double r, double width, const QColor& color) {
    const double cx = x * ratio_ + offset_.x();
    const double cy = y * ratio_ + offset_.y();
    const double inner = (r - width / 2) * ratio_;
    const double outer = (r + width / 2) * ratio_;
    if (!(std::abs(cx) < 1e6 && std::abs(cy) < 1e6 && outer > 0 && outer < 1e5 && outer > inner)) return;
    const std::uint32_t premultiplied = qPremultiply(color.rgba64()).toArgb32();
    if (premultiplied == 0) return;
    // Each pixel is covered by the part of the band [inner, outer] within half a pixel of its centre.
    const double reach = outer + 0.5;
    if (recorder_ != nullptr) {
        KeyHasher key;
        key.add(std::uint64_t{1}).add(cx).add(cy).add(inner).add(outer).add(static_cast<std::uint64_t>(premultiplied));
        recorder_->note(
            QRect(QPoint(static_cast<int>(std::floor(cx - reach)) - 1, static_cast<int>(std::floor(cy - reach)) - 1),
                  QPoint(static_cast<int>(std::ceil(cx + reach)) + 1, static_cast<int>(std::ceil(cy + reach)) + 1)),
            key.value());
        return;
    }
    // Straight into the painter's pixels, a ring outside the area being repainted would be lost.
    if (direct_ && !paint::DrawnArea::reaches(QRectF(cx - reach, cy - reach, 2 * reach, 2 * reach).toAlignedRect()))
        return;
    const QRect changed = paint::blendRing(
        paint::DirectPixels{.bits = bits_, .stride = stride_, .clip = clip_, .offset = offset_, .ratio = ratio_}, cx,
        cy, inner, outer, premultiplied);
    if (!changed.isEmpty()) markDirty(changed.left(), changed.top(), changed.right() + 1, changed.bottom() + 1);
}

void ParticleLayer::addFrame(const QRectF& outer, const QRectF& inner, const QColor& color) {
    const std::uint32_t premultiplied = qPremultiply(color.rgba64()).toArgb32();
    if (premultiplied == 0 || outer.isEmpty()) return;
    const auto device = [&](const QRectF& r) {
        return QRectF(r.x() * ratio_ + offset_.x(), r.y() * ratio_ + offset_.y(), r.width() * ratio_,
                      r.height() * ratio_);
    };
    const QRectF out = device(outer);
    const QRectF in = inner.isEmpty() ? QRectF() : device(inner & outer);
    if (!(std::abs(out.left()) < 1e6 && std::abs(out.top()) < 1e6 && out.width() < 1e5 && out.height() < 1e5)) return;
    const int top = std::max(clip_.top(), static_cast<int>(std::floor(out.top())));
    const int bottom = std::min(clip_.bottom() + 1, static_cast<int>(std::ceil(out.bottom())));
    const int left = std::max(clip_.left(), static_cast<int>(std::floor(out.left())));
    const int right = std::min(clip_.right() + 1, static_cast<int>(std::ceil(out.right())));
    if (recorder_ != nullptr) {
        KeyHasher key;
        key.add(std::uint64_t{3}).add(out.x()).add(out.y()).add(out.width()).add(out.height());
        key.add(in.x()).add(in.y()).add(in.width()).add(in.height()).add(static_cast<std::uint64_t>(premultiplied));
        recorder_->note(QRect(QPoint(left - 1, top - 1), QPoint(right, bottom)), key.value());
        return;
    }
    if (left >= right || top >= bottom) return;
    if (direct_ && !paint::DrawnArea::reaches(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)))) return;
    // How much of the span [from, from + 1) an interval covers.
    const auto overlap = [](double from, double lo, double hi) {
        return std::max(0.0, std::min(from + 1, hi) - std::max(from, lo));
    };
    // The columns the hole covers whole, which rows it covers whole can skip.
    const int holeLeft = in.isEmpty() ? right : static_cast<int>(std::ceil(in.left()));
    const int holeRight = in.isEmpty() ? right : static_cast<int>(std::floor(in.right()));
    for (int row = top; row < bottom; ++row) {
        const double outY = overlap(row, out.top(), out.bottom());
        const double inY = in.isEmpty() ? 0 : overlap(row, in.top(), in.bottom());
        std::uint32_t* dest = bits_ + static_cast<std::size_t>(row) * stride_;
        for (int col = left; col < right; ++col) {
            if (inY >= 1 && col >= holeLeft && col < holeRight) {
                col = holeRight - 1;
                continue;
            }
            const double cover = outY * overlap(col, out.left(), out.right()) -
                                 (inY > 0 ? inY * overlap(col, in.left(), in.right()) : 0);
            const auto c = static_cast<std::uint32_t>(std::lround(std::clamp(cover, 0.0, 1.0) * 255));
            if (c != 0) dest[col] = paint::overAtCoverage(premultiplied, c, dest[col]);
        }
    }
    markDirty(left, top, right, bottom);
}

void ParticleLayer::place(int kind, double x, double y, int size, int height, const QColor& color) {
    const double xd = x * ratio_ + offset_.x();
    const double yd = y * ratio_ + offset_.y();
    if (!(std::abs(xd) < 1e6 && std::abs(yd) < 1e6)) return;
    const std::uint32_t premultiplied = qPremultiply(color.rgba64()).toArgb32();
    if (premultiplied == 0) return;
    const paint::QuarterPixel px = paint::quarterPixel(xd);
    const paint::QuarterPixel py = paint::quarterPixel(yd);
    const Sprite& sprite = this->sprite(kind, size, height, px.quarter, py.quarter);
    if (recorder_ != nullptr) {
        const QRect covered = sprite.bounds.translated(static_cast<int>(px.pixel), static_cast<int>(py.pixel));
        KeyHasher key;
        key.add(std::uint64_t{2}).add(kind).add(size).add(height).add(px.quarter).add(py.quarter);
        recorder_->note(covered, key.add(static_cast<std::uint64_t>(premultiplied)).value());
        return;
    }
    for (int part = 0; part < sprite.count; ++part) {
        const Mask& m = sprite.parts[static_cast<std::size_t>(part)];
        blend(m, sprite.bytes.data(), static_cast<int>(px.pixel) + m.left, static_cast<int>(py.pixel) + m.top,
              premultiplied);
    }
}

const ParticleLayer::Sprite& ParticleLayer::sprite(int kind, int size, int height, int fracX, int fracY) {
    // Particles and dots look up a table by shape, radius and position; the few ellipses a map.
    std::unique_ptr<Sprite>* slot = nullptr;
    std::uint64_t key = 0;
    const int shape = kind == static_cast<int>(MaskKind::horizontal)  ? 0
                      : kind == static_cast<int>(MaskKind::rectangle) ? 1
                      : kind == static_cast<int>(MaskKind::circle)    ? 2
                                                                      : -1;
    if (shape >= 0 && size <= kTableSize) {
        if (table_.empty()) table_.resize(static_cast<std::size_t>(3 * (kTableSize + 1) * 16));
        slot = &table_[static_cast<std::size_t>(((shape * (kTableSize + 1) + size) * 4 + fracY) * 4 + fracX)];
        if (*slot) return **slot;
    } else {
        key = static_cast<std::uint64_t>(kind) | static_cast<std::uint64_t>(fracX) << 3 |
              static_cast<std::uint64_t>(fracY) << 5 | static_cast<std::uint64_t>(size) << 7 |
              static_cast<std::uint64_t>(height) << 27;
        if (const auto it = sprites_.find(key); it != sprites_.end()) return *it->second;
    }
    if (spriteCount_ >= kMaxSprites) {
        for (auto& entry : table_) entry.reset();
        sprites_.clear();
        spriteCount_ = 0;
    }
    ++spriteCount_;

    // A star is its four strokes, blended one after the other.
    const int parts = kind == static_cast<int>(MaskKind::horizontal) ? 4 : 1;
    const double r = size / 8.0;
    const double h = height / 8.0;
    const double pen = 2 * ratio_;
    const int margin = static_cast<int>(std::ceil(std::max(r, h) + pen)) + 2;
    const int side = 2 * margin + 1;
    auto made = std::make_unique<Sprite>();
    for (int part = 0; part < parts; ++part) {
        QImage image(side, side, QImage::Format_Alpha8);
        image.fill(0);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            paintMask(p, static_cast<MaskKind>(kind + part), margin + fracX / 4.0, margin + fracY / 4.0, r, h, pen,
                      QColor(255, 255, 255));
        }
        addTrimmed(*made, image, margin);
    }
    if (slot != nullptr) {
        *slot = std::move(made);
        return **slot;
    }
    return *sprites_.emplace(key, std::move(made)).first->second;
}

void ParticleLayer::addTrimmed(Sprite& sprite, const QImage& image, int margin) {
    const int side = image.width();
    int left = side, top = side, right = -1, bottom = -1;
    for (int row = 0; row < side; ++row) {
        const uchar* line = image.constScanLine(row);
        for (int col = 0; col < side; ++col) {
            if (line[col] == 0) continue;
            left = std::min(left, col);
            right = std::max(right, col);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    Mask& m = sprite.parts[static_cast<std::size_t>(sprite.count++)];
    if (right < 0) return;
    m.left = left - margin;
    m.top = top - margin;
    m.width = right - left + 1;
    m.height = bottom - top + 1;
    m.offset = sprite.bytes.size();
    sprite.bounds |= QRect(m.left, m.top, m.width, m.height);
    for (int row = top; row <= bottom; ++row) {
        const uchar* line = image.constScanLine(row) + left;
        int first = 0;
        int end = m.width;
        while (first < end && line[first] == 0) ++first;
        while (end > first && line[end - 1] == 0) --end;
        const std::array<std::uint16_t, 2> span{static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(end)};
        const std::size_t at = sprite.bytes.size();
        sprite.bytes.resize(at + sizeof span + static_cast<std::size_t>(end - first));
        std::memcpy(sprite.bytes.data() + at, span.data(), sizeof span);
        std::memcpy(sprite.bytes.data() + at + sizeof span, line + first, static_cast<std::size_t>(end - first));
    }
}

#if defined(__SSE2__)
namespace {

// Blends the colour at the coverages into dest[col...to) four pixels at a time, with the same
// arithmetic as overAtCoverage; returns the first column left for the scalar loop.
int blendFour(std::uint32_t* dest, const std::uint8_t* cover, int col, int to, std::uint32_t premultiplied) {
    const __m128i color = _mm_set1_epi32(static_cast<int>(premultiplied));
    const __m128i zero = _mm_setzero_si128();
    for (; col + 4 <= to; col += 4, cover += 4) {
        std::int32_t four = 0;
        std::memcpy(&four, cover, 4);
        if (four == 0) continue;
        __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero);
        c = _mm_unpacklo_epi16(c, c);
        auto* at = reinterpret_cast<__m128i*>(dest + col);
        _mm_storeu_si128(at, paint::overFour(paint::byteMulFour(color, c), _mm_loadu_si128(at)));
    }
    return col;
}

}  // namespace
#endif

void ParticleLayer::blend(const Mask& m, const std::uint8_t* bytes, int x, int y, std::uint32_t premultiplied) {
    const int left = std::max(x, clip_.left());
    const int top = std::max(y, clip_.top());
    const int right = std::min(x + m.width, clip_.right() + 1);
    const int bottom = std::min(y + m.height, clip_.bottom() + 1);
    if (left >= right || top >= bottom) return;
    // Straight into the painter's pixels, a shape outside the area being repainted would be lost.
    if (direct_ && !paint::DrawnArea::reaches(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)))) return;
    const std::uint8_t* line = bytes + m.offset;
    for (int row = y; row < bottom; ++row) {
        std::array<std::uint16_t, 2> span{};
        std::memcpy(span.data(), line, sizeof span);
        const std::uint8_t* covered = line + sizeof span;
        line = covered + (span[1] - span[0]);
        if (row < top) continue;
        const int from = std::max(left, x + span[0]);
        const int to = std::min(right, x + span[1]);
        if (from >= to) continue;
        const std::uint8_t* cover = covered + (from - x - span[0]);
        std::uint32_t* dest = bits_ + static_cast<std::size_t>(row) * stride_;
        int col = from;
#if defined(__SSE2__)
        col = blendFour(dest, cover, col, to, premultiplied);
        cover += col - from;
#endif
        for (; col < to; ++col, ++cover) {
            const std::uint32_t c = *cover;
            if (c == 0) continue;
            dest[col] = paint::overAtCoverage(premultiplied, c, dest[col]);
        }
    }
    markDirty(left, top, right, bottom);
}

void ParticleLayer::addWithPainter(const std::function<void(QPainter&)>& paint, double x, double y, double reachX,
                                   double reachY) {
    if (direct_) {
        // Straight onto the painter: what came before is already in its pixels.
        painter_->save();
        painter_->setRenderHint(QPainter::Antialiasing, true);
        paint(*painter_);
        painter_->restore();
        return;
    }
    QPainter p(&layer_);
    p.setRenderHint(QPainter::Antialiasing, true);
    paint(p);
    p.end();
    bits_ = reinterpret_cast<std::uint32_t*>(layer_.bits());
    markDirty(static_cast<int>(std::floor((x - reachX) * ratio_)) - 2,
              static_cast<int>(std::floor((y - reachY) * ratio_)) - 2,
              static_cast<int>(std::ceil((x + reachX) * ratio_)) + 2,
              static_cast<int>(std::ceil((y + reachY) * ratio_)) + 2);
}

void ParticleLayer::markDirty(int left, int top, int right, int bottom) {
    if (direct_) return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, layer_.width());
    bottom = std::min(bottom, layer_.height());
    if (left >= right || top >= bottom) return;
    for (int strip = left / kStrip; strip <= (right - 1) / kStrip; ++strip) {
        Rows& rows = dirty_[static_cast<std::size_t>(strip)];
        if (rows.bottom <= rows.top) {
            rows = {top, bottom};
        } else {
            rows.top = std::min(rows.top, top);
            rows.bottom = std::max(rows.bottom, bottom);
        }
    }
}

void ParticleLayer::end(QPainter& painter) {
    painter_ = nullptr;
    recorder_ = nullptr;
    if (direct_) return;
    // Neighbouring strips go over in one piece: a call costs more than the clear pixels it spans.
    const auto strips = static_cast<int>(dirty_.size());
    for (int first = 0; first < strips;) {
        if (dirty_[static_cast<std::size_t>(first)].bottom <= dirty_[static_cast<std::size_t>(first)].top) {
            ++first;
            continue;
        }
        Rows rows = dirty_[static_cast<std::size_t>(first)];
        int last = first;
        while (last + 1 < strips &&
               dirty_[static_cast<std::size_t>(last + 1)].bottom > dirty_[static_cast<std::size_t>(last + 1)].top) {
            ++last;
            rows.top = std::min(rows.top, dirty_[static_cast<std::size_t>(last)].top);
            rows.bottom = std::max(rows.bottom, dirty_[static_cast<std::size_t>(last)].bottom);
        }
        const int left = first * kStrip;
        const int width = std::min((last + 1) * kStrip, layer_.width()) - left;
        painter.drawImage(QPointF(left / ratio_, rows.top / ratio_), layer_,
                          QRectF(left, rows.top, width, rows.bottom - rows.top));
        for (int row = rows.top; row < rows.bottom; ++row) {
            std::memset(layer_.scanLine(row) + static_cast<std::ptrdiff_t>(left) * 4, 0,
                        static_cast<std::size_t>(width) * 4);
        }
        for (int strip = first; strip <= last; ++strip) dirty_[static_cast<std::size_t>(strip)] = {};
        first = last + 1;
    }
}

}  // namespace tinkertent
