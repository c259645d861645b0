#include "EffectPainter.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>

#include "PaintShapes.h"
#include "ParticleLayer.h"
#include "PictureCache.h"
#include "StageFonts.h"
#include "flea/paint/PixelSnap.h"
#include "flea/paint/PremultipliedPixel.h"
#include "flea/paint/UIFonts.h"
#include "platform/desktop/TextPictures.h"

namespace tinkertent::EffectPainter {
namespace {

using namespace paint;

// A word drawn once (shadow, fill, outline at full strength) and kept as an image, since the
// same few words come back at the same few sizes; fading draws the image at the word's opacity.
// Six click words in four colours shrink through some twenty pixel sizes: the cache holds all of
// them (about 500 images of a few kilobytes), so steady play never lays out a word again.
// The caches below are the shared ones the header describes: kept per thread, each image keyed
// by exactly what decides its pixels.
struct WordImage {
    QImage image;
    QPointF offset;  // of the image's top-left corner from the word's origin
};

// What a word's images have in common whatever its colour: the shadow, the letters' coverage and
// the outline, each rasterised once; a colour is then put together from them pixel by pixel, with
// the same arithmetic the painter uses to lay a fill and a stroke over the shadow.
struct WordLayers {
    QImage shadow;   // premultiplied
    QImage letters;  // coverage
    QImage outline;  // premultiplied
    QPointF offset;
};

// A word's outline with its top at 0, at the words' one font size. The font's outlines are not
// hinted, so an outline scaled to another size is the outline that size would give.
QPainterPath wordOutline(const std::string& text) {
    return TextPictures::shared().outline(StageFonts::word(), QString::fromStdString(text));
}

const WordLayers& wordLayers(const std::string& text, int pixelSize, double ratio) {
    using Key = std::tuple<std::string, int, double>;
    thread_local std::map<Key, WordLayers> cache;
    Key key{text, pixelSize, ratio};
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    if (cache.size() >= 256) cache.clear();

    const double scale = static_cast<double>(pixelSize) / StageFonts::wordPixelSize;
    const TextPictures::StandInCheck texts;
    const QPainterPath path = QTransform::fromScale(scale, scale).map(wordOutline(text));
    if (!texts.allReal()) {
        // Its letters are not set yet: nothing to draw, and made the next time it is asked for.
        thread_local const WordLayers none;
        return none;
    }
    const double outline = 0.03 * pixelSize;
    const QRectF bounds = path.boundingRect().united(path.boundingRect().translated(2, 2)).adjusted(-3, -3, 3, 3);
    const QSize size(std::max(1, static_cast<int>(std::ceil(bounds.width() * ratio))),
                     std::max(1, static_cast<int>(std::ceil(bounds.height() * ratio))));
    const auto layer = [&](QImage::Format format, const std::function<void(QPainter&)>& paint) {
        QImage image(size, format);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(-bounds.topLeft());
        paint(painter);
        painter.end();
        return image;
    };
    WordLayers layers;
    layers.offset = bounds.topLeft();
    // A soft drop shadow: the outline shifted by (2, 2), filled and widened a little.
    layers.shadow = layer(QImage::Format_ARGB32_Premultiplied, [&](QPainter& painter) {
        const QPainterPath shadow = path.translated(2, 2);
        painter.strokePath(shadow,
                           QPen(paintColor(SystemColors::black, 0.25), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(shadow, paintColor(SystemColors::black, 0.7));
    });
    layers.letters =
        layer(QImage::Format_Alpha8, [&](QPainter& painter) { painter.fillPath(path, QColor(255, 255, 255)); });
    layers.outline = layer(QImage::Format_ARGB32_Premultiplied, [&](QPainter& painter) {
        painter.strokePath(path, QPen(paintColor(SystemColors::black, 0.8), outline));
    });
    return cache.emplace(std::move(key), std::move(layers)).first->second;
}

const WordImage& wordImage(const FloatingText& text, int pixelSize, double ratio) {
    using Key = std::tuple<std::string, int, quint64, double>;
    thread_local std::map<Key, WordImage> cache;
    const QColor colour = paintColor(text.color);
    Key key{text.text, pixelSize, static_cast<quint64>(colour.rgba64()), ratio};
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    if (cache.size() >= 1024) cache.clear();

    const WordLayers& layers = wordLayers(text.text, pixelSize, ratio);
    if (layers.letters.isNull()) {
        thread_local const WordImage none;
        return none;
    }
    QImage image = layers.shadow.copy();
    const std::uint32_t fill = qPremultiply(colour.rgba64()).toArgb32();
    for (int row = 0; row < image.height(); ++row) {
        auto* dest = reinterpret_cast<std::uint32_t*>(image.scanLine(row));
        const uchar* cover = layers.letters.constScanLine(row);
        const auto* stroke = reinterpret_cast<const std::uint32_t*>(layers.outline.constScanLine(row));
        for (int col = 0; col < image.width(); ++col) {
            std::uint32_t pixel = dest[col];
            if (cover[col] != 0) pixel = overAtCoverage(fill, cover[col], pixel);
            if (stroke[col] != 0) pixel = over(stroke[col], pixel);
            dest[col] = pixel;
        }
    }
    return cache.emplace(std::move(key), WordImage{std::move(image), layers.offset}).first->second;
}

}  // namespace

void draw(ParticleLayer& layer, const ParticleSystem& system) {
    for (const Particle& particle : system.particles) {
        const double fade = particle.life / particle.maxLife;
        const double r = particle.size * std::max(fade, 0.3);
        if (!(r >= 0.4)) continue;
        layer.add(particle.shape, particle.x, particle.y, r, paintColor(particle.color, fade));
    }
}

void draw(ParticleLayer& layer, const Shockwave& ring) {
    const double fade = ring.fade();
    layer.addRing(ring.x, ring.y, ring.radius, std::max(1.0, std::floor(3 * unitClamped(fade))),
                  paintColor(Colors::clickRing, fade));
    if (fade > 0.4) {
        layer.addRing(ring.x, ring.y, 0.7 * ring.radius, std::max(1.0, std::floor(2 * unitClamped(fade))),
                      paintColor(Colors::gold, fade));
    }
}

void draw(QPainter& p, const FloatingText& text) {
    const double fade = unitClamped(text.fade());
    if (fade <= 0) return;
    const int pixelSize = UIFonts::pixelSize(text.fontSize());
    const double ratio = p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0;
    const WordImage& word = wordImage(text, pixelSize, ratio);
    if (word.image.isNull()) return;  // its letters are not set yet
    // Only the opacity changes, so only it is put back (a full save and restore costs more).
    const double opacity = p.opacity();
    p.setOpacity(fade);
    p.drawImage(QPointF(text.x + word.offset.x(), text.y + word.offset.y()), word.image);
    p.setOpacity(opacity);
}

namespace {

// The teeth about (0, 0), turned by `angle` degrees.
void paintTeeth(QPainter& q, double radius, int teeth, double angle) {
    q.rotate(angle);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const double w = 6 / radius;
    const double inner = radius - 3;
    const double outer = radius + 3;
    for (int i = 0; i < teeth; ++i) {
        const double a = i * 2 * std::numbers::pi / teeth;
        path.moveTo(inner * std::cos(a), inner * std::sin(a));
        path.lineTo(outer * std::cos(a), outer * std::sin(a));
        path.lineTo(outer * std::cos(a + w), outer * std::sin(a + w));
        path.lineTo(inner * std::cos(a + w), inner * std::sin(a + w));
        path.closeSubpath();
    }
    fillPath(q, path, Colors::brass);
}

// The hub, the axle and the rim: circles about the gear's centre, the same at every angle.
void paintHub(QPainter& p, QPointF centre, double radius) {
    fillEllipse(p, circle(centre.x(), centre.y(), 0.4 * radius), Colors::brassDark);
    fillEllipse(p, circle(centre.x(), centre.y(), 3), Colors::gold);
    strokeEllipse(p, circle(centre.x(), centre.y(), radius), Colors::brass, 1);
}

// A drawing about the gear's centre, painted once per `shape` (what decides it besides the
// radius), radius, position within a device pixel (in quarters) and pixel ratio, and drawn from
// an image after; false when the painter would not show an image as it shows painted shapes. `paint`
// draws about the point it is given, within the gear's radius and four points more.
template <typename Shape>
bool drawGearImage(QPainter& p, const Gear& gear, const Shape& shape, std::size_t capacity,
                   const std::function<void(QPainter&, QPointF)>& paint) {
    const std::optional<double> device = imageRatio(p);
    if (!device || !(gear.radius > 0 && gear.radius < 1000)) return false;
    const double ratio = *device;
    const QTransform& world = p.worldTransform();
    const double dx = (gear.x + world.dx()) * ratio;
    const double dy = (gear.y + world.dy()) * ratio;
    if (!(std::abs(dx) < 1e6 && std::abs(dy) < 1e6)) return false;
    const auto [px, fx] = quarterPixel(dx);
    const auto [py, fy] = quarterPixel(dy);
    using Key = std::tuple<Shape, double, int, int, double>;
    const Key key{shape, gear.radius, fx, fy, ratio};
    struct Picture {
        QImage image;
        int margin = 0;
    };
    thread_local std::map<Key, Picture> cache;
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= capacity) cache.clear();
        const int margin = static_cast<int>(std::ceil((gear.radius + 4) * ratio)) + 1;
        Picture picture{QImage(2 * margin + 1, 2 * margin + 1, QImage::Format_ARGB32_Premultiplied), margin};
        picture.image.setDevicePixelRatio(ratio);
        picture.image.fill(Qt::transparent);
        QPainter painter(&picture.image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        paint(painter, QPointF((margin + fx / 4.0) / ratio, (margin + fy / 4.0) / ratio));
        painter.end();
        it = cache.emplace(key, std::move(picture)).first;
    }
    const Picture& picture = it->second;
    drawAligned(p, QPointF((px - picture.margin) / ratio - world.dx(), (py - picture.margin) / ratio - world.dy()),
                picture.image);
    return true;
}

bool drawHubImage(QPainter& p, const Gear& gear) {
    return drawGearImage(p, gear, 0, 64, [&](QPainter& q, QPointF centre) { paintHub(q, centre, gear.radius); });
}

// A turning gear's teeth are drawn from images at every half degree of a tooth's turn: the
// teeth repeat every tooth, and half a degree moves their tips a quarter of a point at most.
constexpr double kTeethStep = 0.5;

bool drawTeethImage(QPainter& p, const Gear& gear) {
    const double period = 360.0 / gear.teeth;
    const double turned = std::fmod(std::fmod(gear.angle, period) + period, period);
    const long step = std::lround(turned / kTeethStep) % std::max(1L, std::lround(period / kTeethStep));
    return drawGearImage(p, gear, std::pair<int, long>(gear.teeth, step), 1024, [&](QPainter& q, QPointF centre) {
        q.translate(centre);
        paintTeeth(q, gear.radius, gear.teeth, static_cast<double>(step) * kTeethStep);
    });
}

}  // namespace

void draw(QPainter& p, const Gear& gear) {
    if (gear.teeth > 0 && !drawTeethImage(p, gear)) {
        p.save();
        p.translate(gear.x, gear.y);
        paintTeeth(p, gear.radius, gear.teeth, gear.angle);
        p.restore();
    }
    if (!drawHubImage(p, gear)) paintHub(p, QPointF(gear.x, gear.y), gear.radius);
}

}  // namespace tinkertent::EffectPainter
