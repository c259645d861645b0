#include "StageChangeTracker.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "PictureCache.h"

namespace tinkertent {

// A painter left open on an image from frame to frame, and put back each time in the state it
// began in: opening a painter, or saving its state, copies the whole state every frame.
struct StageChangeTracker::KeptPainter {
    explicit KeptPainter(QImage& image) : painter(&image) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        hints = painter.renderHints();
        pen = painter.pen();
        brush = painter.brush();
        background = painter.background();
        font = painter.font();
    }
    // (Only what differs is set: each setter tells the engine of a change.)
    void reset() {
        if (painter.transform().type() != QTransform::TxNone) painter.resetTransform();
        if (painter.hasClipping()) painter.setClipping(false);
        if (painter.opacity() != 1) painter.setOpacity(1);
        if (painter.compositionMode() != QPainter::CompositionMode_SourceOver)
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (painter.pen() != pen) painter.setPen(pen);
        if (painter.brush() != brush) painter.setBrush(brush);
        if (painter.brushOrigin() != QPointF(0, 0)) painter.setBrushOrigin(0, 0);
        if (painter.background() != background) painter.setBackground(background);
        if (painter.backgroundMode() != Qt::TransparentMode) painter.setBackgroundMode(Qt::TransparentMode);
        if (painter.font() != font) painter.setFont(font);
        if (painter.layoutDirection() != Qt::LayoutDirectionAuto) painter.setLayoutDirection(Qt::LayoutDirectionAuto);
        if (painter.renderHints() != hints) {
            painter.setRenderHints(~hints, false);
            painter.setRenderHints(hints, true);
        }
    }

    QPainter painter;
    QPainter::RenderHints hints;
    QPen pen;
    QBrush brush;
    QBrush background;
    QFont font;
};

StageChangeTracker::StageChangeTracker() = default;
StageChangeTracker::~StageChangeTracker() = default;

bool StageChangeTracker::draws(int part) {
    switch (pass_) {
        case Pass::whole: return true;
        case Pass::record: recorder_->setPart(part); return true;
        case Pass::repaint: {
            // Drawn when one of its drawings reaches a cell being repainted.
            const auto& parts = recorder_->parts();
            if (static_cast<std::size_t>(part) >= parts.size()) return false;
            // (At a fractional pixel ratio the places' pixels reach a little past their cells.)
            const auto reaches = [&](const QRect& r) {
                return wholeRatio_ ? cells_.touches(r) : repaintArea_.intersects(r);
            };
            const DamageRecorder::Part& drawn = parts[static_cast<std::size_t>(part)];
            if (!reaches(drawn.bounds)) return false;
            const auto& marks = recorder_->marks();
            for (std::size_t m = drawn.firstMark; m < drawn.endMark; ++m) {
                if (reaches(marks[m].rect)) return true;
            }
            return false;
        }
    }
    return true;
}

StageChangeTracker::CellGrid::CellGrid(double ratio, int width, int height)
    : ratio_(ratio),
      width_(width),
      height_(height),
      columns_((width + cellSize - 1) / cellSize),
      rows_((height + cellSize - 1) / cellSize),
      touched_(static_cast<std::size_t>(std::max(columns_, 0)) * static_cast<std::size_t>(std::max(rows_, 0)), 0) {}

bool StageChangeTracker::CellGrid::cells(const QRect& device, int& left, int& top, int& right, int& bottom) const {
    if (columns_ <= 0 || rows_ <= 0 || device.isEmpty() || device.right() < 0 || device.bottom() < 0 ||
        device.left() / ratio_ >= width_ || device.top() / ratio_ >= height_) {
        return false;
    }
    const auto cell = [&](double position, int last) {
        return std::clamp(static_cast<int>(std::floor(position / ratio_ / cellSize)), 0, last);
    };
    left = cell(device.left(), columns_ - 1);
    right = cell(device.right() + 1, columns_ - 1);
    top = cell(device.top(), rows_ - 1);
    bottom = cell(device.bottom() + 1, rows_ - 1);
    return true;
}

void StageChangeTracker::CellGrid::mark(const QRect& device) {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!cells(device, left, top, right, bottom)) return;
    for (int row = top; row <= bottom; ++row)
        std::fill_n(touched_.begin() + row * columns_ + left, right - left + 1, 1);
}

bool StageChangeTracker::CellGrid::touches(const QRect& device) const {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!cells(device, left, top, right, bottom)) return false;
    for (int row = top; row <= bottom; ++row) {
        const char* cells = touched_.data() + static_cast<std::ptrdiff_t>(row) * columns_;
        if (std::find(cells + left, cells + right + 1, 1) != cells + right + 1) return true;
    }
    return false;
}

std::vector<QRect> StageChangeTracker::CellGrid::places() const {
    std::vector<QRect> places;
    for (int row = 0; row < rows_; ++row) {
        const char* cells = touched_.data() + static_cast<std::ptrdiff_t>(row) * columns_;
        for (int column = 0; column < columns_;) {
            if (cells[column] == 0) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns_ && cells[column] != 0) ++column;
            places.emplace_back(
                QPoint(first * cellSize, row * cellSize),
                QPoint(std::min(column * cellSize, width_) - 1, std::min((row + 1) * cellSize, height_) - 1));
        }
    }
    return places;
}

namespace {

// A region of rectangles that are already its bands: no two overlap or touch side by side, and
// each row of them shares its top and height, rows from the top (far cheaper than adding each).
QRegion bandedRegion(const std::vector<QRect>& rects) {
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

// Marks in the order `changedMarks` compares them.
void sortMarks(std::vector<DamageRecorder::Mark>& marks) {
    std::sort(marks.begin(), marks.end(),
              [](const DamageRecorder::Mark& a, const DamageRecorder::Mark& b) { return a.key < b.key; });
}

// The rectangles of marks found in one sorted list and not the other (as many times as they are not).
std::vector<QRect> changedMarks(const std::vector<DamageRecorder::Mark>& before,
                                const std::vector<DamageRecorder::Mark>& after) {
    std::vector<QRect> changed;
    auto b = before.begin();
    auto a = after.begin();
    while (b != before.end() || a != after.end()) {
        if (a == after.end() || (b != before.end() && b->key < a->key)) {
            changed.push_back((b++)->rect);
        } else if (b == before.end() || a->key < b->key) {
            changed.push_back((a++)->rect);
        } else {
            ++a;
            ++b;
        }
    }
    return changed;
}

}  // namespace

QRegion StageChangeTracker::paintChanges(QImage& image, QSizeF stage, bool stormBlowing, const DrawLayers& draw) {
    const double ratio = image.devicePixelRatio();
    const int width = static_cast<int>(std::ceil(stage.width()));
    const int height = static_cast<int>(std::ceil(stage.height()));
    const bool fits = recorder_ && recorder_->width() == image.width() && recorder_->height() == image.height() &&
                      recorder_->devicePixelRatioF() == ratio;
    // In a sparkle storm the sparkles land all over the stage and nearly every part moves each
    // frame: painting the whole picture beside the kept one and keeping the cells that came out
    // different costs less than first finding what changed and then drawing it (two passes over
    // every act, each frame). The marks fall out of date meanwhile, so the frame after the storm
    // is painted whole.
    if (fits && stormBlowing) {
        marksStale_ = true;
        return paintWholeKeepingDifferences(image, draw);
    }
    const bool whole = !fits || marksStale_;
    if (!fits) recorder_ = std::make_unique<DamageRecorder>(image);
    if (whole) {
        lastMarks_.clear();
        marksStale_ = false;
    }

    recorder_->clear();
    {
        QPainter p(recorder_.get());
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        pass_ = Pass::record;
        draw(p);
        pass_ = Pass::whole;
    }
    // (The last frame's marks are kept sorted: each frame sorts only its own.)
    std::vector<DamageRecorder::Mark> marks = recorder_->marks();
    sortMarks(marks);
    const std::vector<QRect> changed = whole ? std::vector<QRect>{} : changedMarks(lastMarks_, marks);
    lastMarks_ = std::move(marks);

    if (whole) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        paintWhole(image, p, draw);
        return QRegion(0, 0, width, height);
    }
    cells_ = CellGrid(ratio, width, height);
    for (const QRect& r : changed) cells_.mark(r);
    const std::vector<QRect> places = cells_.places();
    if (places.empty()) return {};

    // The places are cleared in a second image and every part that reaches into them is drawn
    // there whole, unclipped, exactly as the whole pass draws it; then the cells that came out
    // different are copied over. (Clipped, the rasteriser may round an edge a level or two
    // differently.)
    prepareScratch(image);
    scratchClear_ = false;  // the parts drawn unclipped may land anywhere in it
    wholeRatio_ = ratio == std::floor(ratio);
    if (ratio == 1) {
        repaintArea_ = bandedRegion(places);
    } else {
        // At other ratios a place's device pixels are its points scaled and widened to whole pixels.
        repaintArea_ = QRegion();
        const QRect bounds = image.rect();
        for (const QRect& place : places) {
            repaintArea_ += QTransform::fromScale(ratio, ratio).mapRect(QRectF(place)).toAlignedRect() & bounds;
        }
    }
    for (const QRect& r : repaintArea_) clearRows(scratch_, r);
    {
        QPainter& p = scratchPainter();
        const paint::DrawnArea within(repaintArea_);
        pass_ = Pass::repaint;
        draw(p);
        pass_ = Pass::whole;
    }
    return keepDifferences(image, places);
}

namespace {

// Whether `width` pixels from `a` and `b` differ, eight bytes at a time.
bool rowDiffers(const uchar* a, const uchar* b, int width) {
    const int bytes = width * 4;
    int i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return true;
    }
    return i < bytes && std::memcmp(a + i, b + i, static_cast<std::size_t>(bytes - i)) != 0;
}

}  // namespace

QRegion StageChangeTracker::keepDifferences(QImage& image, const std::vector<QRect>& places) {
    const double ratio = image.devicePixelRatio();
    uchar* const imageBits = image.bits();
    const uchar* const scratchBits = scratch_.constBits();
    const std::ptrdiff_t imageStride = image.bytesPerLine();
    const std::ptrdiff_t scratchStride = scratch_.bytesPerLine();
    const QRect bounds = image.rect();
    std::vector<QRect> kept;
    for (const QRect& place : places) {
        // Cell by cell along the run: a cell whose pixels came out as they were is neither copied
        // nor shown. (A cell's pixels at a fractional ratio overlap its neighbours' by a column
        // or row, all of them repainted.)
        for (int left = place.left(); left <= place.right(); left += cellSize) {
            const QRect cell(QPoint(left, place.top()),
                             QPoint(std::min(left + cellSize - 1, place.right()), place.bottom()));
            const QRect pixels =
                ratio == 1 ? cell : QTransform::fromScale(ratio, ratio).mapRect(QRectF(cell)).toAlignedRect() & bounds;
            const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(pixels.left()) * 4;
            int row = pixels.top();
            while (row <= pixels.bottom() && !rowDiffers(imageBits + row * imageStride + from,
                                                         scratchBits + row * scratchStride + from, pixels.width()))
                ++row;
            if (row > pixels.bottom()) continue;
            // (Rows above the first that differs are the same already.)
            for (; row <= pixels.bottom(); ++row) {
                std::memcpy(imageBits + row * imageStride + from, scratchBits + row * scratchStride + from,
                            static_cast<std::size_t>(pixels.width()) * 4);
            }
            if (!kept.empty() && kept.back().top() == cell.top() && kept.back().right() + 1 == cell.left()) {
                kept.back().setRight(cell.right());
            } else {
                kept.push_back(cell);
            }
        }
    }
    if (ratio == std::floor(ratio)) return bandedRegion(kept);
    // Whole points around the pixels copied, so that none of them is left unshown.
    QRegion around;
    for (const QRect& r : kept) {
        const QRect pixels = QTransform::fromScale(ratio, ratio).mapRect(QRectF(r)).toAlignedRect() & bounds;
        around += QTransform::fromScale(1 / ratio, 1 / ratio).mapRect(QRectF(pixels)).toAlignedRect();
    }
    return around;
}

// (Rows by address: each scanLine() call on an image checks whether it must detach.)
void StageChangeTracker::clearRows(QImage& image, const QRect& r) {
    uchar* const bits = image.bits();
    const std::ptrdiff_t stride = image.bytesPerLine();
    for (int row = r.top(); row <= r.bottom(); ++row) {
        std::memset(bits + row * stride + static_cast<std::ptrdiff_t>(r.left()) * 4, 0,
                    static_cast<std::size_t>(r.width()) * 4);
    }
}

void StageChangeTracker::paintWhole(QImage& image, QPainter& p, const DrawLayers& draw) {
    // Cleared whole first: the pass clears the stage's rectangle, which at a fractional pixel
    // ratio only partly covers the last row and column of pixels.
    std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
    draw(p);
}

void StageChangeTracker::prepareScratch(const QImage& image) {
    if (scratch_.size() != image.size() || scratch_.devicePixelRatio() != image.devicePixelRatio()) {
        scratchPainter_.reset();
        scratchClear_ = false;
        scratch_ = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
        scratch_.setDevicePixelRatio(image.devicePixelRatio());
    }
}

QPainter& StageChangeTracker::scratchPainter() {
    if (!scratchPainter_) {
        scratchPainter_ = std::make_unique<KeptPainter>(scratch_);
        return scratchPainter_->painter;
    }
    scratchPainter_->reset();
    return scratchPainter_->painter;
}

QRegion StageChangeTracker::paintWholeKeepingDifferences(QImage& image, const DrawLayers& draw) {
    prepareScratch(image);
    constexpr int kCell = cellSize;
    const int w = image.width();
    const int h = image.height();
    const int columns = (w + kCell - 1) / kCell;
    const int wholeColumns = w / kCell;
    uchar* const imageBits = image.bits();
    uchar* const scratchBits = scratch_.bits();
    const std::ptrdiff_t imageStride = image.bytesPerLine();
    const std::ptrdiff_t scratchStride = scratch_.bytesPerLine();
    // The sweep below leaves the scratch image clear; it is cleared here only after other use.
    if (!scratchClear_) std::memset(scratchBits, 0, static_cast<std::size_t>(scratch_.sizeInBytes()));
    draw(scratchPainter());
    // One sweep, a row of a cell at a time while it is in the cache: where the fresh pixels differ
    // from the kept ones they are copied, and where they hold ink they are cleared for the next
    // frame (most of the strip is clear sky, and a separate pass over it cost a tenth of the
    // frame). Each run of differing cells along a band of cell rows is shown.
    std::vector<char> differs(static_cast<std::size_t>(columns));
    std::vector<QRect> places;
    const auto sweep = [](uchar* kept, uchar* fresh, std::size_t bytes) {
        std::uint64_t apart = 0;
        std::uint64_t ink = 0;
        std::size_t i = 0;
        // (Eight bytes at a time, which the compiler turns into a few vector compares.)
        for (; i + 8 <= bytes; i += 8) {
            std::uint64_t a = 0;
            std::uint64_t b = 0;
            std::memcpy(&a, kept + i, 8);
            std::memcpy(&b, fresh + i, 8);
            apart |= a ^ b;
            ink |= b;
        }
        for (; i < bytes; ++i) {
            apart |= static_cast<std::uint64_t>(kept[i] ^ fresh[i]);
            ink |= fresh[i];
        }
        if (apart != 0) std::memcpy(kept, fresh, bytes);
        if (ink != 0) std::memset(fresh, 0, bytes);
        return apart != 0;
    };
    for (int top = 0; top < h; top += kCell) {
        const int bottom = std::min(top + kCell, h);
        std::fill(differs.begin(), differs.end(), 0);
        for (int row = top; row < bottom; ++row) {
            uchar* kept = imageBits + row * imageStride;
            uchar* fresh = scratchBits + row * scratchStride;
            for (int c = 0; c < wholeColumns; ++c) {
                if (sweep(kept + c * kCell * 4, fresh + c * kCell * 4, kCell * 4))
                    differs[static_cast<std::size_t>(c)] = 1;
            }
            if (wholeColumns < columns) {
                const int from = wholeColumns * kCell * 4;
                if (sweep(kept + from, fresh + from, static_cast<std::size_t>(w * 4 - from)))
                    differs[static_cast<std::size_t>(wholeColumns)] = 1;
            }
        }
        for (int c = 0; c < columns;) {
            if (differs[static_cast<std::size_t>(c)] == 0) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && differs[static_cast<std::size_t>(c)] != 0) ++c;
            places.emplace_back(QPoint(first * kCell, top), QPoint(std::min(c * kCell, w) - 1, bottom - 1));
        }
    }
    scratchClear_ = true;
    const double ratio = image.devicePixelRatio();
    if (ratio == 1) return bandedRegion(places);
    // In points: whole points around the device pixels that changed, so that none is left unshown.
    QRegion around;
    for (const QRect& r : places)
        around += QTransform::fromScale(1 / ratio, 1 / ratio).mapRect(QRectF(r)).toAlignedRect();
    return around;
}

}  // namespace tinkertent
