#include "StageRenderer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>

#include "ActPainter.h"
#include "EffectPainter.h"
#include "IdleScenePainter.h"
#include "PaintShapes.h"
#include "PictureCache.h"
#include "flea/FleaArtDescriptor.h"
#include "flea/paint/FleaArtPainter.h"
#include "flea/paint/UIFonts.h"

namespace tinkertent {
namespace {

using namespace paint;

// The one descriptor every stage prop resolves its colour roles against.
const FleaArtDescriptor& propDescriptor(const FleaArtSpec& art) {
    static const FleaArtDescriptor descriptor{.fleaID = Uuid::random(),
                                              .name = "prop",
                                              .bodyColor = ColorTriple::black,
                                              .headColor = ColorTriple::black,
                                              .auraColor = ColorTriple::yellow,
                                              .hat = std::nullopt,
                                              .hasSignature = false,
                                              .artVersion = art.artSchemaVersion};
    return descriptor;
}

}  // namespace

StageRenderer::StageRenderer(RandomSource* random)
    : ownedRandom_(random != nullptr ? nullptr : std::make_unique<SystemRandomSource>()),
      random_(random != nullptr ? random : ownedRandom_.get()) {}

// A painter left open on an image from frame to frame, and put back each time in the state it
// began in: opening a painter, or saving its state, copies the whole state every frame.
struct StageRenderer::KeptPainter {
    explicit KeptPainter(QImage& image) : painter(&image) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        hints = painter.renderHints();
        pen = painter.pen();
        brush = painter.brush();
        background = painter.background();
        font = painter.font();
    }
    void reset() {
        painter.resetTransform();
        painter.setClipping(false);
        painter.setOpacity(1);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(pen);
        painter.setBrush(brush);
        painter.setBrushOrigin(0, 0);
        painter.setBackground(background);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setFont(font);
        painter.setLayoutDirection(Qt::LayoutDirectionAuto);
        painter.setRenderHints(~hints, false);
        painter.setRenderHints(hints, true);
    }

    QPainter painter;
    QPainter::RenderHints hints;
    QPen pen;
    QBrush brush;
    QBrush background;
    QFont font;
};

StageRenderer::~StageRenderer() = default;

const std::vector<StageRenderer::StormPoint>& StageRenderer::stormField(RandomSource& random) {
    static std::vector<StormPoint> field;
    static std::once_flag made;
    std::call_once(made, [&] {
        field.reserve(60);
        for (int i = 0; i < 60; ++i) {
            StormPoint point;
            point.x = random.uniform(0, 1);
            point.y = random.uniform(0.05, 0.85);
            point.phase = random.uniformHalfOpen(0, kTwoPi);
            field.push_back(point);
        }
    });
    return field;
}

void StageRenderer::draw(QPainter& painter, const TinkertentStage& stage) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    clear(painter, QRectF(0, 0, stage.width(), stage.height()));
    drawLayers(painter, stage);
    painter.restore();
}

bool StageRenderer::nextPart() {
    const int part = part_++;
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

// Cleared in bands of 64 rows: a single tall fill is handed to the toolkit's thread pool, whose
// wake-ups cost more than the fill on a busy or single core.
void StageRenderer::clear(QPainter& p, const QRectF& area) {
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (double y = area.top(); y < area.bottom(); y += 64) {
        p.fillRect(QRectF(area.left(), y, area.width(), std::min(64.0, area.bottom() - y)), Qt::transparent);
    }
    p.restore();
}

// A rectangle filled only within the drawn area, if one is in force: the stretches of a wide
// fill beyond it would be thrown away.
void StageRenderer::fillWithin(QPainter& p, const QRectF& box, const Rgba& color) {
    const QRegion* area = DrawnArea::current();
    const QTransform& t = p.deviceTransform();
    if (area == nullptr || t.type() > QTransform::TxScale) {
        fillRect(p, box, color);
        return;
    }
    const QTransform back = t.inverted();
    for (const QRect& r : *area& t.mapRect(box).toAlignedRect()) {
        fillRect(p, box & back.mapRect(QRectF(r)), color);
    }
}

void StageRenderer::drawLayers(QPainter& p, const TinkertentStage& stage) {
    part_ = 0;
    const double W = stage.width();
    const double H = stage.height();
    const double G = stage.groundY;

    if (nextPart()) {
        const bool flash = stage.groundFlash > 0.05;
        fillWithin(p, QRectF(0, G, W, 3),
                   flash ? blendColor(Colors::groundTop, Colors::glow, stage.groundFlash) : Colors::groundTop);
        fillWithin(p, QRectF(0, G + 3, W, H - G - 3),
                   flash ? blendColor(Colors::ground, Colors::gold, stage.groundFlash) : Colors::ground);
    }
    if (nextPart()) {
        // Stars of 2 points across, twinkling.
        particleLayer_.begin(p, W, H);
        for (const auto& star : stage.ambientStars) {
            particleLayer_.add(ParticleShape::circle, W * star.x, G * star.y, 1,
                               paintColor(SystemColors::white, (std::sin(star.phase) + 1) * 0.35 + 0.25));
        }
        particleLayer_.end(p);
    }
    if (nextPart())
        drawAligned(p, QPointF(0, 0), canopy(stage, p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0));
    if (nextPart()) drawBanner(p, stage);
    if (nextPart()) {
        particleLayer_.begin(p, W, H);
        for (const auto& ring : stage.shockwaves) EffectPainter::draw(particleLayer_, ring);
        particleLayer_.end(p);
    }
    drawShow(p, stage);
    // The storm's sparkles (the last of the show) and the audience go into one batch of small shapes.
    if (nextPart()) {
        particleLayer_.begin(p, W, H);
        const double e = stage.energy.normalized();
        if (stormBlowing(stage)) drawEnergySparkleStorm(stage, e);
        const QColor body = paintColor(Colors::flea);
        const QColor head = paintColor(Colors::fleaLight);
        for (const auto& group : stage.audienceGroups) {
            for (const auto& flea : group.fleas) {
                const double top = flea.y - flea.jump;
                particleLayer_.addEllipse(QRectF(flea.x - 2.5, top - 2, 5, 4), body);
                particleLayer_.addEllipse(QRectF(flea.x + 1, top - 4, 3.5, 3.5), head);
            }
        }
        particleLayer_.end(p);
    }
    for (const auto& gear : stage.gears) {
        if (nextPart()) EffectPainter::draw(p, gear);
    }
    drawStageProps(p, stage);
    if (nextPart()) {
        particleLayer_.begin(p, W, H);
        EffectPainter::draw(particleLayer_, stage.particles);
        particleLayer_.end(p);
    }
    for (const auto& word : stage.floaters) {
        if (nextPart()) EffectPainter::draw(p, word);
    }
    if (nextPart()) drawMeterAndNotice(p, stage);
}

StageRenderer::CellGrid::CellGrid(double ratio, int width, int height)
    : ratio_(ratio),
      width_(width),
      height_(height),
      columns_((width + cellSize - 1) / cellSize),
      rows_((height + cellSize - 1) / cellSize),
      touched_(static_cast<std::size_t>(std::max(columns_, 0)) * static_cast<std::size_t>(std::max(rows_, 0)), 0) {}

bool StageRenderer::CellGrid::cells(const QRect& device, int& left, int& top, int& right, int& bottom) const {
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

void StageRenderer::CellGrid::mark(const QRect& device) {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!cells(device, left, top, right, bottom)) return;
    for (int row = top; row <= bottom; ++row)
        std::fill_n(touched_.begin() + row * columns_ + left, right - left + 1, 1);
}

void StageRenderer::CellGrid::markCell(int column, int row) {
    touched_[static_cast<std::size_t>(row * columns_ + column)] = 1;
}

bool StageRenderer::CellGrid::touches(const QRect& device) const {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!cells(device, left, top, right, bottom)) return false;
    for (int row = top; row <= bottom; ++row) {
        const char* cells = touched_.data() + static_cast<std::ptrdiff_t>(row) * columns_;
        if (std::find(cells + left, cells + right + 1, 1) != cells + right + 1) return true;
    }
    return false;
}

std::vector<QRect> StageRenderer::CellGrid::places() const {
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

QRegion StageRenderer::paintChanges(QImage& image, const TinkertentStage& stage) {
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
    if (fits && stormBlowing(stage)) {
        marksStale_ = true;
        return paintWholeKeepingDifferences(image, stage);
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
        drawLayers(p, stage);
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
        paintWhole(image, p, stage);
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
    scratchInked_.reset();  // the parts drawn unclipped may land anywhere in it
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
        const DrawnArea within(repaintArea_);
        pass_ = Pass::repaint;
        drawLayers(p, stage);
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

QRegion StageRenderer::keepDifferences(QImage& image, const std::vector<QRect>& places) {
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
void StageRenderer::clearRows(QImage& image, const QRect& r) {
    uchar* const bits = image.bits();
    const std::ptrdiff_t stride = image.bytesPerLine();
    for (int row = r.top(); row <= r.bottom(); ++row) {
        std::memset(bits + row * stride + static_cast<std::ptrdiff_t>(r.left()) * 4, 0,
                    static_cast<std::size_t>(r.width()) * 4);
    }
}

void StageRenderer::paintWhole(QImage& image, QPainter& p, const TinkertentStage& stage) {
    // Cleared whole first: the pass clears the stage's rectangle, which at a fractional pixel
    // ratio only partly covers the last row and column of pixels.
    std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
    drawLayers(p, stage);
}

void StageRenderer::prepareScratch(const QImage& image) {
    if (scratch_.size() != image.size() || scratch_.devicePixelRatio() != image.devicePixelRatio()) {
        scratchPainter_.reset();
        scratchInked_.reset();
        scratch_ = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
        scratch_.setDevicePixelRatio(image.devicePixelRatio());
    }
}

QPainter& StageRenderer::scratchPainter() {
    if (!scratchPainter_) {
        scratchPainter_ = std::make_unique<KeptPainter>(scratch_);
        return scratchPainter_->painter;
    }
    scratchPainter_->reset();
    return scratchPainter_->painter;
}

QRegion StageRenderer::paintWholeKeepingDifferences(QImage& image, const TinkertentStage& stage) {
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
    // Most of the strip is clear sky: only the cells the last whole frame inked are cleared
    // again (all of them when the scratch image was used otherwise since).
    if (!scratchInked_) {
        std::memset(scratchBits, 0, static_cast<std::size_t>(scratch_.sizeInBytes()));
    } else {
        for (const QRect& r : scratchInked_->places()) clearRows(scratch_, r);
    }
    scratchInked_.emplace(1.0, w, h);  // in device pixels
    drawLayers(scratchPainter(), stage);
    // Compared in square cells of device pixels, row band by row band; each run of differing
    // cells along a band is copied into the kept picture and shown.
    std::vector<char> differs(static_cast<std::size_t>(columns));
    std::vector<QRect> places;
    for (int top = 0; top < h; top += kCell) {
        const int bottom = std::min(top + kCell, h);
        std::fill(differs.begin(), differs.end(), 0);
        for (int row = top; row < bottom; ++row) {
            const uchar* kept = imageBits + row * imageStride;
            const uchar* fresh = scratchBits + row * scratchStride;
            for (int c = 0; c < wholeColumns; ++c) {
                // (Eight words at a time, which the compiler turns into a few vector compares.)
                std::uint64_t apart = 0;
                std::uint64_t ink = 0;
                for (int i = 0; i < kCell * 4; i += 8) {
                    std::uint64_t a = 0;
                    std::uint64_t b = 0;
                    std::memcpy(&a, kept + c * kCell * 4 + i, 8);
                    std::memcpy(&b, fresh + c * kCell * 4 + i, 8);
                    apart |= a ^ b;
                    ink |= b;
                }
                differs[static_cast<std::size_t>(c)] |= static_cast<char>(apart != 0);
                if (ink != 0) scratchInked_->markCell(c, top / kCell);
            }
            if (wholeColumns < columns) {
                const int from = wholeColumns * kCell * 4;
                const auto bytes = static_cast<std::size_t>(w * 4 - from);
                differs[static_cast<std::size_t>(wholeColumns)] |=
                    static_cast<char>(std::memcmp(kept + from, fresh + from, bytes) != 0);
                if (std::any_of(fresh + from, fresh + from + bytes, [](uchar v) { return v != 0; }))
                    scratchInked_->markCell(wholeColumns, top / kCell);
            }
        }
        for (int c = 0; c < columns;) {
            if (differs[static_cast<std::size_t>(c)] == 0) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && differs[static_cast<std::size_t>(c)] != 0) ++c;
            const int left = first * kCell;
            const int right = std::min(c * kCell, w);
            for (int row = top; row < bottom; ++row) {
                std::memcpy(imageBits + row * imageStride + static_cast<std::ptrdiff_t>(left) * 4,
                            scratchBits + row * scratchStride + static_cast<std::ptrdiff_t>(left) * 4,
                            static_cast<std::size_t>(right - left) * 4);
            }
            places.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
        }
    }
    const double ratio = image.devicePixelRatio();
    if (ratio == 1) return bandedRegion(places);
    // In points: whole points around the device pixels that changed, so that none is left unshown.
    QRegion around;
    for (const QRect& r : places)
        around += QTransform::fromScale(1 / ratio, 1 / ratio).mapRect(QRectF(r)).toAlignedRect();
    return around;
}

// Bunting, rope and tent tops never change once the stage is laid out, so they are painted once
// into an image of the stage's size and drawn from there every frame.
const QImage& StageRenderer::canopy(const TinkertentStage& stage, double ratio) {
    const double W = stage.width();
    const double s = stage.settings().uiScale;
    const double height = 57 * s + 1;
    const LayoutKey key{W, s, ratio};
    if (canopyKey_ == key && !canopy_.isNull()) return canopy_;
    canopyKey_ = key;
    canopy_ = QImage(std::max(1, static_cast<int>(std::ceil(W * ratio))), static_cast<int>(std::ceil(height * ratio)),
                     QImage::Format_ARGB32_Premultiplied);
    canopy_.setDevicePixelRatio(ratio);
    canopy_.fill(Qt::transparent);
    QPainter p(&canopy_);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < 20; ++i) {
        const double cx = W / 20 * (i + 0.5);
        if (cx > W - 55) continue;
        fillPath(p, triangle({cx - 8 * s, 8 * s}, {cx + 8 * s, 8 * s}, {cx, 20 * s}),
                 Colors::bunting[static_cast<std::size_t>(i) % Colors::bunting.size()]);
    }
    strokeLine(p, {0, 8 * s}, {W, 8 * s}, Colors::rope, 1);

    for (const double x0 : {45.0, W - 45 - 60 * s}) {
        for (int j = 0; j < 5; ++j) {
            const double left = x0 + 12 * s * j;
            fillPath(p, triangle({left, 22 * s}, {left + 12 * s, 22 * s}, {left + 6 * s, 57 * s}),
                     j % 2 == 0 ? Colors::tentRed : Colors::tentStripe);
        }
        fillEllipse(p, QRectF(x0 + 30 * s - 4 * s, 17 * s, 8 * s, 8 * s), Colors::gold);
    }
    p.end();
    return canopy_;
}

// The banner's box, border and letters never change for a stage size, so they are painted once into
// an image aligned to the device's pixels and drawn from there; only the glow behind them varies.
const StageRenderer::BannerImage& StageRenderer::banner(const TinkertentStage& stage, double ratio) {
    const double W = stage.width();
    const double s = stage.settings().uiScale;
    const LayoutKey key{W, s, ratio};
    if (bannerKey_ == key && !banner_.image.isNull()) return banner_;
    bannerKey_ = key;

    static const QString kBanner = QStringLiteral("~ TINKERTENT ~");
    const QFont font = UIFonts::system(12, s);
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(kBanner);
    const double x = (W - w) * 0.5;
    const double y = 24 * s;
    banner_.box = QRectF(x - 12, y - 9, w + 24, 18 * s);

    // The border's 2-point pen reaches a point past the box; a pixel more for its antialiasing.
    const QRectF bounds = banner_.box.adjusted(-2, -2, 2, 2);
    const QPoint origin(static_cast<int>(std::floor(bounds.left() * ratio)),
                        static_cast<int>(std::floor(bounds.top() * ratio)));
    const QPoint end(static_cast<int>(std::ceil(bounds.right() * ratio)),
                     static_cast<int>(std::ceil(bounds.bottom() * ratio)));
    banner_.origin = QPointF(origin.x() / ratio, origin.y() / ratio);
    banner_.image = QImage(std::max(1, end.x() - origin.x()), std::max(1, end.y() - origin.y()),
                           QImage::Format_ARGB32_Premultiplied);
    banner_.image.setDevicePixelRatio(ratio);
    banner_.image.fill(Qt::transparent);
    QPainter p(&banner_.image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.translate(-banner_.origin);
    fillRect(p, banner_.box, Colors::bannerBg);
    p.setBrush(Qt::NoBrush);
    p.setPen(stagePen(Colors::gold, 2));
    p.drawRect(banner_.box);
    // The letters sit on the middle of the box: their cap height centred on its centre line.
    p.setFont(font);
    p.setPen(QPen(paintColor(Colors::bannerFg)));
    p.drawText(QPointF(x, banner_.box.center().y() + metrics.capHeight() / 2), kBanner);
    p.end();
    return banner_;
}

void StageRenderer::drawBanner(QPainter& p, const TinkertentStage& stage) {
    const BannerImage& image = banner(stage, p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0);
    if (stage.bannerGlow > 0) {
        // The glow is the box's outline, a pen of width max(3 × glow, 1) with square corners,
        // worked out per pixel: stroked by the painter, its many short spans would be split
        // across the toolkit's thread pool.
        const double half = std::max(3 * stage.bannerGlow, 1.0) / 2;
        particleLayer_.begin(p, stage.width(), stage.height());
        particleLayer_.addFrame(image.box.adjusted(-half, -half, half, half),
                                image.box.adjusted(half, half, -half, -half),
                                paintColor(Colors::glow, stage.bannerGlow));
        particleLayer_.end(p);
    }
    drawAligned(p, image.origin, image.image);
}

void StageRenderer::drawShow(QPainter& p, const TinkertentStage& stage) {
    const ActPerformers performers = stage.performers();
    if (stage.idlePhase < 3) {
        if (nextPart()) ActPainter::draw(p, stage.tightrope, performers);
        if (nextPart()) ActPainter::draw(p, stage.trapeze, performers);
        if (nextPart()) ActPainter::draw(p, stage.cannon, performers);
        if (nextPart()) ActPainter::draw(p, stage.strongman, performers);
        if (nextPart()) ActPainter::draw(p, stage.unicycle, performers);
        if (nextPart()) ActPainter::draw(p, stage.juggling, performers);
        if (nextPart()) ActPainter::draw(p, stage.firebreather, performers);
        if (nextPart()) ActPainter::draw(p, stage.motorcycle, performers);
        if (overlays_ != nullptr && nextPart()) {
            p.save();
            overlays_->draw(p, stage);
            p.restore();
        }
        return;
    }
    const IdleScenePainter::Scene scene{.width = stage.width(),
                                        .groundY = stage.groundY,
                                        .p = stage.idleScenePhase,
                                        .sleeping = stage.idlePhase > 3,
                                        .performers = performers};
    if (nextPart()) {
        particleLayer_.begin(p, stage.width(), stage.height());
        IdleScenePainter::drawStarfield(particleLayer_, stage.ambientStars, scene);
        particleLayer_.end(p);
    }
    if (!nextPart()) return;
    switch (stage.idleStory.value_or(IdleStory::stargazing)) {
        case IdleStory::campfire: IdleScenePainter::drawCampfire(p, scene); break;
        case IdleStory::sandwich: IdleScenePainter::drawSandwich(p, scene); break;
        case IdleStory::stargazing: IdleScenePainter::drawStargazing(p, scene); break;
    }
}

bool StageRenderer::stormBlowing(const TinkertentStage& stage) {
    return stage.idlePhase < 3 && stage.energy.normalized() > 0.75;
}

StageRenderer::StormFrame StageRenderer::stormFrame(const std::vector<StormPoint>& field, double width, double height,
                                                    double seconds, double energy) {
    // Every wave below repeats after 40π seconds: reduced first, the sines are spared reducing a
    // clock of hundreds of millions of seconds themselves, far the slowest way they take.
    const double t = std::fmod(seconds, 40 * std::numbers::pi);
    const double intensity = std::clamp((energy - 0.75) * 4, 0.0, 1.0);
    const auto n = static_cast<std::size_t>((intensity * 0.6 + 0.4) * 60);
    StormFrame frame;
    frame.count = std::min({n, field.size(), frame.sparkles.size()});
    for (std::size_t i = 0; i < frame.count; ++i) {
        const StormPoint& point = field[i];
        const double dx = std::sin(t * 0.4 + point.phase) * 24;
        const double dy = std::sin(t * 0.25 + point.phase * 1.3) * 6;
        const double twinkle = std::sin(t * 1.2 + point.phase);
        frame.sparkles[i] = {point.x * width + dx, point.y * height + dy,
                             intensity * ((twinkle * 0.5 + 0.5) * 0.5 + 0.3)};
    }
    return frame;
}

void StageRenderer::drawEnergySparkleStorm(const TinkertentStage& stage, double energy) {
    const StormFrame frame = stormFrame(stormField(*random_), stage.width(), stage.height(),
                                        stage.clock().now().secondsSinceReference, energy);
    // Each sparkle is a dot 2.5 points across whose box starts 1 point up and left of its place.
    for (std::size_t i = 0; i < frame.count; ++i) {
        const StormSparkle& s = frame.sparkles[i];
        particleLayer_.add(ParticleShape::circle, s.x + 0.25, s.y + 0.25, 1.25,
                           paintColor(SystemColors::white, s.opacity));
    }
}

// A prop's drawing at one flea size, painted once into an image with its origin at `origin`;
// a prop keeps its size for its whole flight, so each toss reuses its image every frame.
const StageRenderer::PropImage& StageRenderer::propImage(const FleaArtSpec& art,
                                                         const FleaArtSpec::StagePropDefinition& drawing,
                                                         double fleaSize, double ratio) {
    const PropKey key{drawing.id, static_cast<int>(std::lround(fleaSize * 8)),
                      static_cast<int>(std::lround(ratio * 100))};
    if (const auto it = propImages_.find(key); it != propImages_.end()) return it->second;
    if (propImages_.size() >= 256) propImages_.clear();

    const double size = key.size / 8.0;
    QRectF bounds;
    for (const auto& primitive : drawing.primitives) {
        QPainterPath path = FleaArtPainter::painterPath(primitive, size, QPointF(0, 0));
        if (primitive.rotation && *primitive.rotation != 0) {
            const QPointF origin(size * primitive.offsetX, size * primitive.offsetY);
            QTransform turn;
            turn.translate(origin.x(), origin.y());
            turn.rotate(*primitive.rotation);
            turn.translate(-origin.x(), -origin.y());
            path = turn.map(path);
        }
        const double pen = primitive.stroke ? std::max(size * primitive.lineWidth.value_or(0.03), 0.5) : 0;
        bounds = bounds.united(path.boundingRect().adjusted(-pen, -pen, pen, pen));
    }
    bounds = bounds.adjusted(-2, -2, 2, 2);
    QImage image(std::max(1, static_cast<int>(std::ceil(bounds.width() * ratio))),
                 std::max(1, static_cast<int>(std::ceil(bounds.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-bounds.topLeft());
    FleaArtPainter::drawProp(drawing, propDescriptor(art), painter, QPointF(0, 0), size);
    painter.end();
    return propImages_.emplace(key, PropImage{std::move(image), bounds.topLeft()}).first->second;
}

void StageRenderer::drawStageProps(QPainter& p, const TinkertentStage& stage) {
    const FleaArtSpec& art = stage.art();
    const double ratio = p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0;
    for (const auto& prop : stage.stageProps) {
        const auto drawing = std::find_if(art.stageProps.begin(), art.stageProps.end(),
                                          [&](const FleaArtSpec::StagePropDefinition& d) { return d.id == prop.kind; });
        if (!nextPart() || drawing == art.stageProps.end()) continue;
        const PropImage& image = propImage(art, *drawing, 20 * prop.scale, ratio);
        p.save();
        p.setOpacity(prop.alpha());
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The image's edges are a clear margin, so they need no antialiasing; with it, a turned
        // image's edge spans would be split across the toolkit's thread pool.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(prop.x, prop.y);
        if (prop.rotation != 0) p.rotate(prop.rotation * 180 / std::numbers::pi);
        p.drawImage(image.origin, image.image);
        p.restore();
    }
}

void StageRenderer::drawMeterAndNotice(QPainter& p, const TinkertentStage& stage) {
    const double W = stage.width();
    const double s = stage.settings().uiScale;
    const double G = stage.groundY;
    const QRectF meter(W - 110 * s, G + 5 * s, 80 * s, 8 * s);
    // The frame has a width of its own (1 point) rather than whatever the layers before left.
    p.setBrush(Qt::NoBrush);
    p.setPen(stagePen(Rgba{0.35, 0.23, 0.08}, 1));
    p.drawRect(meter);
    fillRect(p, meter, Rgba{0.16, 0.10, 0.03});
    const double e = stage.energy.normalized();
    // A bar under a thousandth of a point covers no pixel by as much as a level: the reservoir's
    // smoothed value creeps towards 0 for minutes, and the bar would be repainted every frame.
    if (80 * s * std::min(e, 1.0) >= 1e-3) {
        const Rgba level = e < 0.4 ? Rgba{0.27, 0.80, 0.27} : (e < 0.7 ? Rgba{1.0, 0.73, 0.0} : Rgba{1.0, 0.27, 0.27});
        fillRect(p, QRectF(meter.left(), meter.top(), 80 * s * std::min(e, 1.0), 8 * s), level);
    }

    if (stage.updateAvailableVersion) {
        const double t = stage.clock().monotonicSeconds();
        const double f = (std::sin(2 * t) + 1) * 0.5 * 0.4 + 0.6;
        const QFont font = UIFonts::system(9, s, QFont::Medium);
        const QString text =
            QStringLiteral("v") + QString::fromStdString(*stage.updateAvailableVersion) + QStringLiteral(" available");
        const double w = QFontMetricsF(font).horizontalAdvance(text);
        drawText(p, QPointF(W - 20 * s - w, 8 * s), text, font, blendColor(Rgba{0.53, 0.40, 0.0}, Colors::gold, f));
    }
}

}  // namespace tinkertent
