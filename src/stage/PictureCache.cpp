#include "PictureCache.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "flea/paint/PixelSnap.h"
#include "platform/desktop/TextPictures.h"

namespace tinkertent::paint {
namespace {

// Images kept before the cache starts over: each stage place, word and mood has one.
constexpr std::size_t kMaxPictures = 256;

thread_local const DrawnArea* drawnArea = nullptr;

struct Picture {
    QImage image;
    QPointF corner;  // of the image from the drawing's (0, 0), in the painter's units
};

}  // namespace

PictureKey& PictureKey::add(double v) {
    char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    text_.append(bytes, sizeof v);
    return *this;
}

PictureKey& PictureKey::add(std::string_view text) {
    add(static_cast<double>(text.size()));
    text_.append(text);
    return *this;
}

std::optional<CachedPicture> cachedPicture(QPainter& p, const PictureKey& key, QPointF place, const QRectF& extent,
                                           const std::function<void(QPainter&)>& paint, Placement placement,
                                           const PictureKey* slot) {
    const std::optional<double> device = imageRatio(p);
    const QTransform& world = p.worldTransform();
    const double dx = device ? (place.x() + world.dx()) * *device : 0;
    const double dy = device ? (place.y() + world.dy()) * *device : 0;
    if (!device || !(std::abs(dx) < 1e6 && std::abs(dy) < 1e6 && extent.width() < 4096 && extent.height() < 4096)) {
        return std::nullopt;
    }
    const double ratio = *device;
    // The device pixel the place falls in, and where within it.
    double pixelX = std::floor(dx);
    double pixelY = std::floor(dy);
    double fracX = dx - pixelX;
    double fracY = dy - pixelY;
    if (placement == Placement::quarter) {
        const QuarterPixel qx = quarterPixel(dx);
        const QuarterPixel qy = quarterPixel(dy);
        pixelX = static_cast<double>(qx.pixel);
        pixelY = static_cast<double>(qy.pixel);
        fracX = qx.quarter / 4.0;
        fracY = qy.quarter / 4.0;
    }
    PictureKey full = key;
    full.add(ratio).add(fracX).add(fracY).add(extent.x()).add(extent.y()).add(extent.width()).add(extent.height());

    const auto render = [&] {
        // Whole device pixels around the extent, placed at the fraction.
        const double left = std::floor(extent.left() * ratio + fracX) - 1;
        const double top = std::floor(extent.top() * ratio + fracY) - 1;
        const double right = std::ceil(extent.right() * ratio + fracX) + 1;
        const double bottom = std::ceil(extent.bottom() * ratio + fracY) + 1;
        Picture picture{QImage(std::max(1, static_cast<int>(right - left)), std::max(1, static_cast<int>(bottom - top)),
                               QImage::Format_ARGB32_Premultiplied),
                        QPointF(left / ratio, top / ratio)};
        picture.image.setDevicePixelRatio(ratio);
        picture.image.fill(Qt::transparent);
        QPainter painter(&picture.image);
        painter.setRenderHints(p.renderHints());
        // The drawing's (0, 0) sits `frac` into the device pixel at the image's (−left, −top).
        painter.translate((fracX - left) / ratio, (fracY - top) / ratio);
        paint(painter);
        painter.end();
        return picture;
    };
    // A drawing with a text not set yet is painted again the next time, and kept once it has it.
    std::optional<Picture> unkept;
    const auto renderKept = [&](const auto& keep) -> const Picture* {
        const TextPictures::StandInCheck texts;
        Picture made = render();
        if (!texts.allReal()) return &unkept.emplace(std::move(made));
        return keep(std::move(made));
    };
    const Picture* found = nullptr;
    if (slot != nullptr) {
        thread_local std::unordered_map<std::string, std::pair<std::string, Picture>> latest;
        if (latest.size() >= kMaxPictures) latest.clear();
        auto& [shown, picture] = latest[slot->text()];
        found = &picture;
        if (shown != full.text() || picture.image.isNull()) {
            found = renderKept([&, &shown = shown, &picture = picture](Picture made) {
                picture = std::move(made);
                shown = full.text();
                return &picture;
            });
        }
    } else {
        thread_local std::unordered_map<std::string, Picture> cache;
        if (const auto it = cache.find(full.text()); it != cache.end()) {
            found = &it->second;
        } else {
            found = renderKept([&](Picture made) {
                if (cache.size() >= kMaxPictures) cache.clear();
                return &cache.emplace(full.text(), std::move(made)).first->second;
            });
        }
    }
    const Picture& picture = *found;
    return CachedPicture{picture.image, QPointF((pixelX / ratio) - world.dx() + picture.corner.x(),
                                                (pixelY / ratio) - world.dy() + picture.corner.y())};
}

void drawCached(QPainter& p, const PictureKey& key, QPointF place, const QRectF& extent,
                const std::function<void(QPainter&)>& paint, Placement placement, double opacity,
                const PictureKey* slot) {
    const std::optional<CachedPicture> picture = cachedPicture(p, key, place, extent, paint, placement, slot);
    if (!picture) {
        p.save();
        p.setOpacity(p.opacity() * opacity);
        p.translate(place);
        paint(p);
        p.restore();
        return;
    }
    if (opacity >= 1) {
        drawAligned(p, picture->corner, picture->image);
        return;
    }
    const double was = p.opacity();
    p.setOpacity(opacity);
    drawAligned(p, picture->corner, picture->image);
    p.setOpacity(was);
}

DrawnArea::DrawnArea(const QRegion& devicePixels) : area_(devicePixels), previous_(drawnArea) {
    const QRect bounds = devicePixels.boundingRect();
    if (!bounds.isEmpty() && bounds.left() >= 0 && bounds.top() >= 0) {
        columns_ = bounds.right() / kCell + 1;
        rows_ = bounds.bottom() / kCell + 1;
        cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
        for (const QRect& r : devicePixels) {
            for (int row = r.top() / kCell; row <= r.bottom() / kCell; ++row) {
                std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(row) * columns_ + r.left() / kCell,
                            r.right() / kCell - r.left() / kCell + 1, 1);
            }
        }
    } else if (!bounds.isEmpty()) {
        // (An area reaching past the top or left is never cut down; everything may land in it.)
        columns_ = -1;
    }
    drawnArea = this;
}

DrawnArea::~DrawnArea() { drawnArea = previous_; }

const QRegion* DrawnArea::current() { return drawnArea != nullptr ? &drawnArea->area_ : nullptr; }

bool DrawnArea::reaches(const QRect& r) {
    const DrawnArea* area = drawnArea;
    if (area == nullptr || area->columns_ < 0) return true;
    if (r.isEmpty() || r.right() < 0 || r.bottom() < 0) return false;
    const int left = std::max(r.left(), 0) / kCell;
    const int top = std::max(r.top(), 0) / kCell;
    const int right = std::min(r.right() / kCell, area->columns_ - 1);
    const int bottom = std::min(r.bottom() / kCell, area->rows_ - 1);
    for (int row = top; row <= bottom; ++row) {
        const char* cells = area->cells_.data() + static_cast<std::ptrdiff_t>(row) * area->columns_;
        if (std::find(cells + left, cells + right + 1, 1) != cells + right + 1) return true;
    }
    return false;
}

void drawAligned(QPainter& p, QPointF at, const QImage& image) {
    const QTransform& t = p.deviceTransform();
    const QRegion* area = DrawnArea::current();
    if (area == nullptr || t.type() > QTransform::TxScale || t.m11() != t.m22() || !(t.m11() > 0)) {
        p.drawImage(at, image);
        return;
    }
    const double ratio = t.m11();
    const QRect placed(QPoint(static_cast<int>(std::lround(at.x() * ratio + t.dx())),
                              static_cast<int>(std::lround(at.y() * ratio + t.dy()))),
                       image.size());
    if (!DrawnArea::reaches(placed)) return;
    // Pieces close together in a row go as one: a call costs as much as blending some thousand
    // pixels, and the pixels between them are thrown away with the rest.
    constexpr int kGap = 48;
    const QRegion within = *area & placed;
    QRect piece;
    const auto draw = [&](const QRect& r) {
        // Back into the painter's units: the piece's device pixels, less the painter's own shift.
        const QRectF target((r.x() - t.dx()) / ratio, (r.y() - t.dy()) / ratio, r.width() / ratio, r.height() / ratio);
        p.drawImage(target, image, QRectF(r.translated(-placed.topLeft())));
    };
    for (const QRect& r : within) {
        if (!piece.isEmpty() && piece.top() == r.top() && piece.bottom() == r.bottom() &&
            r.left() - piece.right() <= kGap) {
            piece.setRight(r.right());
            continue;
        }
        if (!piece.isEmpty()) draw(piece);
        piece = r;
    }
    if (!piece.isEmpty()) draw(piece);
}

}  // namespace tinkertent::paint
