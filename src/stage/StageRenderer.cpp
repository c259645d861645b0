#include "StageRenderer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "ActPainter.h"
#include "EffectPainter.h"
#include "IdleScenePainter.h"
#include "PaintShapes.h"
#include "PictureCache.h"
#include "StageFonts.h"
#include "StageLandmarks.h"
#include "flea/FleaArtDescriptor.h"
#include "flea/paint/FleaArtPainter.h"
#include "platform/desktop/TextPictures.h"

namespace tinkertent {
namespace {

using namespace paint;

// The descriptor every stage prop resolves its colour roles against: only its colours count.
FleaArtDescriptor propDescriptor(const FleaArtSpec& art) {
    return FleaArtDescriptor{.fleaID = Uuid::random(),
                             .name = "prop",
                             .bodyColor = ColorTriple::black,
                             .headColor = ColorTriple::black,
                             .auraColor = ColorTriple::yellow,
                             .hat = std::nullopt,
                             .hasSignature = false,
                             .artVersion = art.artSchemaVersion};
}

}  // namespace

StageRenderer::StageRenderer(RandomSource* random)
    : stormField_(random != nullptr ? makeStormField(*random) : [] {
          SystemRandomSource fresh;
          return makeStormField(fresh);
      }()) {}

StageRenderer::~StageRenderer() = default;

std::vector<StageRenderer::StormPoint> StageRenderer::makeStormField(RandomSource& random) {
    std::vector<StormPoint> field;
    field.reserve(60);
    for (int i = 0; i < 60; ++i) {
        StormPoint point;
        point.x = random.uniform(0, 1);
        point.y = random.uniform(0.05, 0.85);
        point.phase = random.uniformHalfOpen(0, kTwoPi);
        field.push_back(point);
    }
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

QRegion StageRenderer::paintChanges(QImage& image, const TinkertentStage& stage) {
    return changes_.paintChanges(image, QSizeF(stage.width(), stage.height()), stormBlowing(stage),
                                 [&](QPainter& p) { drawLayers(p, stage); });
}

bool StageRenderer::nextPart() { return changes_.draws(part_++); }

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
    const double G = stage.groundY();

    if (nextPart()) {
        const bool flash = stage.groundFlash() > 0.05;
        fillWithin(p, QRectF(0, G, W, 3),
                   flash ? blendColor(Colors::groundTop, Colors::glow, stage.groundFlash()) : Colors::groundTop);
        fillWithin(p, QRectF(0, G + 3, W, H - G - 3),
                   flash ? blendColor(Colors::ground, Colors::gold, stage.groundFlash()) : Colors::ground);
    }
    if (nextPart()) {
        // Stars of 2 points across, twinkling.
        particleLayer_.begin(p, W, H);
        for (const auto& star : stage.ambientStars()) {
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
        for (const auto& ring : stage.shockwaves()) EffectPainter::draw(particleLayer_, ring);
        particleLayer_.end(p);
    }
    drawShow(p, stage);
    // The storm's sparkles (the last of the show) and the audience go into one batch of small shapes.
    if (nextPart()) {
        particleLayer_.begin(p, W, H);
        const double e = stage.energy().normalized();
        if (stormBlowing(stage)) drawEnergySparkleStorm(stage, e);
        const QColor body = paintColor(Colors::flea);
        const QColor head = paintColor(Colors::fleaLight);
        for (const auto& group : stage.audienceGroups()) {
            for (const auto& flea : group.fleas) {
                const double top = flea.y - flea.jump;
                particleLayer_.addEllipse(QRectF(flea.x - 2.5, top - 2, 5, 4), body);
                particleLayer_.addEllipse(QRectF(flea.x + 1, top - 4, 3.5, 3.5), head);
            }
        }
        particleLayer_.end(p);
    }
    for (const auto& gear : stage.gears()) {
        if (nextPart()) EffectPainter::draw(p, gear);
    }
    drawStageProps(p, stage);
    if (nextPart()) {
        particleLayer_.begin(p, W, H);
        EffectPainter::draw(particleLayer_, stage.particles());
        particleLayer_.end(p);
    }
    for (const auto& word : stage.floaters()) {
        if (nextPart()) EffectPainter::draw(p, word);
    }
    if (nextPart()) drawMeterAndNotice(p, stage);
    // The agent's marks last, their bubbles above everything: no sparkle, particle, prop or word
    // that flies across the stage is ever drawn over a flea's words.
    if (stage.idlePhase() < 3 && overlays_ != nullptr && nextPart()) {
        p.save();
        overlays_->draw(p, stage);
        p.restore();
    }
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

    for (const double x0 : StageLandmarks::tentLefts(W, s)) {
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

    static const QString kBanner = QString::fromLatin1(StageFonts::bannerText);
    const QFont font = StageFonts::banner(s);
    // Made again the next time until its letters are set.
    const TextPictures::StandInCheck texts;
    const TextMetrics metrics = TextPictures::shared().metrics(font, kBanner);
    banner_.box = StageLandmarks::signBox(stage);
    const double x = banner_.box.left() + 12;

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
    const double baseline = banner_.box.center().y() + metrics.capHeight / 2;
    drawText(p, QPointF(x, baseline - metrics.ascent), kBanner, font, Colors::bannerFg);
    p.end();
    if (!texts.allReal()) bannerKey_ = LayoutKey{};
    return banner_;
}

void StageRenderer::drawBanner(QPainter& p, const TinkertentStage& stage) {
    const BannerImage& image = banner(stage, p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0);
    if (stage.bannerGlow() > 0) {
        // The glow is the box's outline, a pen of width max(3 × glow, 1) with square corners,
        // worked out per pixel: stroked by the painter, its many short spans would be split
        // across the toolkit's thread pool.
        const double half = std::max(3 * stage.bannerGlow(), 1.0) / 2;
        particleLayer_.begin(p, stage.width(), stage.height());
        particleLayer_.addFrame(image.box.adjusted(-half, -half, half, half),
                                image.box.adjusted(half, half, -half, -half),
                                paintColor(Colors::glow, stage.bannerGlow()));
        particleLayer_.end(p);
    }
    drawAligned(p, image.origin, image.image);
}

void StageRenderer::drawShow(QPainter& p, const TinkertentStage& stage) {
    const ActPerformers performers = stage.performers();
    if (stage.idlePhase() < 3) {
        if (nextPart()) ActPainter::draw(p, stage.tightrope(), performers);
        if (nextPart()) ActPainter::draw(p, stage.trapeze(), performers);
        if (nextPart()) ActPainter::draw(p, stage.cannon(), performers);
        if (nextPart()) ActPainter::draw(p, stage.strongman(), performers);
        if (nextPart()) ActPainter::draw(p, stage.unicycle(), performers);
        if (nextPart()) ActPainter::draw(p, stage.juggling(), performers);
        if (nextPart()) ActPainter::draw(p, stage.firebreather(), performers);
        if (nextPart()) ActPainter::draw(p, stage.motorcycle(), performers);
        return;
    }
    const IdleScenePainter::Scene scene{.width = stage.width(),
                                        .groundY = stage.groundY(),
                                        .p = stage.idleScenePhase(),
                                        .sleeping = stage.idlePhase() > 3,
                                        .performers = performers};
    if (nextPart()) {
        particleLayer_.begin(p, stage.width(), stage.height());
        IdleScenePainter::drawStarfield(particleLayer_, stage.ambientStars(), scene);
        particleLayer_.end(p);
    }
    if (!nextPart()) return;
    switch (stage.idleStory().value_or(IdleStory::stargazing)) {
        case IdleStory::campfire: IdleScenePainter::drawCampfire(p, scene); break;
        case IdleStory::sandwich: IdleScenePainter::drawSandwich(p, scene); break;
        case IdleStory::stargazing: IdleScenePainter::drawStargazing(p, scene); break;
    }
}

bool StageRenderer::stormBlowing(const TinkertentStage& stage) {
    return stage.idlePhase() < 3 && stage.energy().normalized() > 0.75;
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
    const StormFrame frame =
        stormFrame(stormField_, stage.width(), stage.height(), stage.clock().now().secondsSinceReference, energy);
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
    for (const auto& prop : stage.stageProps()) {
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
    const double G = stage.groundY();
    const QRectF meter(W - 110 * s, G + 5 * s, 80 * s, 8 * s);
    // The frame and the well never change: painted once, then laid as a picture under the level.
    drawCached(p, PictureKey("meter").add(s), meter.topLeft(), QRectF(-1, -1, 80 * s + 2, 8 * s + 2), [s](QPainter& q) {
        const QRectF box(0, 0, 80 * s, 8 * s);
        // The frame has a width of its own (1 point) rather than whatever the painter had.
        q.setBrush(Qt::NoBrush);
        q.setPen(stagePen(Rgba{0.35, 0.23, 0.08}, 1));
        q.drawRect(box);
        fillRect(q, box, Rgba{0.16, 0.10, 0.03});
    });
    const double e = stage.energy().normalized();
    // A bar under a thousandth of a point covers no pixel by as much as a level: the reservoir's
    // smoothed value creeps towards 0 for minutes, and the bar would be repainted every frame.
    if (80 * s * std::min(e, 1.0) >= 1e-3) {
        const Rgba level = e < 0.4 ? Rgba{0.27, 0.80, 0.27} : (e < 0.7 ? Rgba{1.0, 0.73, 0.0} : Rgba{1.0, 0.27, 0.27});
        fillRect(p, QRectF(meter.left(), meter.top(), 80 * s * std::min(e, 1.0), 8 * s), level);
    }

    if (stage.updateAvailableVersion()) {
        const double t = stage.clock().monotonicSeconds();
        // In 32 steps of colour, each set once.
        const double f = std::round(((std::sin(2 * t) + 1) * 0.5 * 0.4 + 0.6) * 32) / 32;
        const QFont font = StageFonts::updateNotice(s);
        const QString text = QStringLiteral("v") + QString::fromStdString(*stage.updateAvailableVersion()) +
                             QStringLiteral(" available");
        const double w = TextPictures::shared().metrics(font, text).advance;
        drawText(p, QPointF(W - 20 * s - w, 8 * s), text, font, blendColor(Rgba{0.53, 0.40, 0.0}, Colors::gold, f));
    }
}

}  // namespace tinkertent
