#include "EffectPainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <cmath>
#include <numbers>

#include "PaintShapes.h"
#include "PictureCache.h"
#include "ParticleLayer.h"
#include "flea/paint/PixelSnap.h"
#include "flea/paint/PremultipliedPixel.h"
#include "flea/paint/UIFonts.h"

namespace tinkertent::EffectPainter {
namespace {

using namespace paint;

// A word drawn once (shadow, fill, outline at full strength) and kept as an image, since the
// same few words come back at the same few sizes; fading draws the image at the word's opacity.
// Six click words in four colours shrink through some twenty pixel sizes: the cache holds all of
// them (about 500 images of a few kilobytes), so steady play never lays out a word again.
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

const WordLayers& wordLayers(const std::string& text, int pixelSize, double ratio) {
    using Key = std::tuple<std::string, int, int>;
    static std::map<Key, WordLayers> cache;
    Key key{text, pixelSize, static_cast<int>(std::lround(ratio * 100))};
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    if (cache.size() >= 256) cache.clear();

    const QFont font = UIFonts::systemOfSize(pixelSize);
    QPainterPath path;
    path.addText(0, QFontMetricsF(font).ascent(), font, QString::fromStdString(text));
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
        painter.strokePath(shadow, QPen(paintColor(SystemColors::black, 0.25), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(shadow, paintColor(SystemColors::black, 0.7));
    });
    layers.letters = layer(QImage::Format_Alpha8, [&](QPainter& painter) { painter.fillPath(path, QColor(255, 255, 255)); });
    layers.outline = layer(QImage::Format_ARGB32_Premultiplied, [&](QPainter& painter) {
        painter.strokePath(path, QPen(paintColor(SystemColors::black, 0.8), outline));
    });
    return cache.emplace(std::move(key), std::move(layers)).first->second;
}

const WordImage& wordImage(const FloatingText& text, int pixelSize, double ratio) {
    using Key = std::tuple<std::string, int, QRgb, int>;
    static std::map<Key, WordImage> cache;
    const QColor colour = paintColor(text.color);
    Key key{text.text, pixelSize, colour.rgba(), static_cast<int>(std::lround(ratio * 100))};
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    if (cache.size() >= 1024) cache.clear();

    const WordLayers& layers = wordLayers(text.text, pixelSize, ratio);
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
    // Only the opacity changes, so only it is put back (a full save and restore costs more).
    const double opacity = p.opacity();
    p.setOpacity(fade);
    p.drawImage(QPointF(text.x + word.offset.x(), text.y + word.offset.y()), word.image);
    p.setOpacity(opacity);
}

namespace {

// The hub, the axle and the rim: circles about the gear's centre, the same at every angle.
void paintHub(QPainter& p, QPointF centre, double radius) {
    fillEllipse(p, circle(centre.x(), centre.y(), 0.4 * radius), Colors::brassDark);
    fillEllipse(p, circle(centre.x(), centre.y(), 3), Colors::gold);
    strokeEllipse(p, circle(centre.x(), centre.y(), radius), Colors::brass, 1);
}

// The hub painted once per radius and position within a device pixel and drawn from an image;
// false when the painter would not show an image as it shows painted shapes.
bool drawHubImage(QPainter& p, const Gear& gear) {
    const std::optional<double> device = imageRatio(p);
    if (!device || !(gear.radius > 0 && gear.radius < 1000)) return false;
    const double ratio = *device;
    const QTransform& world = p.worldTransform();
    const double dx = (gear.x + world.dx()) * ratio;
    const double dy = (gear.y + world.dy()) * ratio;
    if (!(std::abs(dx) < 1e6 && std::abs(dy) < 1e6)) return false;
    const auto [px, fx] = quarterPixel(dx);
    const auto [py, fy] = quarterPixel(dy);
    using Key = std::tuple<long, int, int, int>;
    const Key key{std::lround(gear.radius * 256), fx, fy, static_cast<int>(std::lround(ratio * 100))};
    struct Hub {
        QImage image;
        int margin = 0;
    };
    thread_local std::map<Key, Hub> cache;
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= 64) cache.clear();
        const int margin = static_cast<int>(std::ceil((gear.radius + 2) * ratio)) + 1;
        Hub hub{QImage(2 * margin + 1, 2 * margin + 1, QImage::Format_ARGB32_Premultiplied), margin};
        hub.image.setDevicePixelRatio(ratio);
        hub.image.fill(Qt::transparent);
        QPainter painter(&hub.image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        paintHub(painter, QPointF((margin + fx / 4.0) / ratio, (margin + fy / 4.0) / ratio), gear.radius);
        painter.end();
        it = cache.emplace(key, std::move(hub)).first;
    }
    const Hub& hub = it->second;
    p.drawImage(QPointF((px - hub.margin) / ratio - world.dx(), (py - hub.margin) / ratio - world.dy()), hub.image);
    return true;
}

}  // namespace

void draw(QPainter& p, const Gear& gear) {
    if (gear.teeth > 0) {
        const auto teeth = [&](QPainter& q) {
            q.rotate(gear.angle);
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            const double w = 6 / gear.radius;
            const double inner = gear.radius - 3;
            const double outer = gear.radius + 3;
            for (int i = 0; i < gear.teeth; ++i) {
                const double a = i * 2 * std::numbers::pi / gear.teeth;
                path.moveTo(inner * std::cos(a), inner * std::sin(a));
                path.lineTo(outer * std::cos(a), outer * std::sin(a));
                path.lineTo(outer * std::cos(a + w), outer * std::sin(a + w));
                path.lineTo(inner * std::cos(a + w), inner * std::sin(a + w));
                path.closeSubpath();
            }
            fillPath(q, path, Colors::brass);
        };
        // A gear standing still (no energy to turn it) is painted once and drawn from an image.
        if (std::abs(gear.spin) < 1e-3) {
            const double reach = gear.radius + 4;
            drawCached(p, PictureKey("teeth").add(gear.radius).add(gear.teeth).add(gear.angle), QPointF(gear.x, gear.y),
                       QRectF(-reach, -reach, 2 * reach, 2 * reach), teeth);
        } else {
            p.save();
            p.translate(gear.x, gear.y);
            teeth(p);
            p.restore();
        }
    }
    if (!drawHubImage(p, gear)) paintHub(p, QPointF(gear.x, gear.y), gear.radius);
}

}  // namespace tinkertent::EffectPainter
