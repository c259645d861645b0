#include "EffectPainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <cmath>
#include <numbers>

#include "PaintShapes.h"
#include "ParticleLayer.h"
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

const WordImage& wordImage(const FloatingText& text, int pixelSize, double ratio) {
    using Key = std::tuple<std::string, int, QRgb, int>;
    static std::map<Key, WordImage> cache;
    const QColor colour = paintColor(text.color);
    Key key{text.text, pixelSize, colour.rgba(), static_cast<int>(std::lround(ratio * 100))};
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    if (cache.size() >= 1024) cache.clear();

    const QFont font = UIFonts::systemOfSize(pixelSize);
    QPainterPath path;
    path.addText(0, QFontMetricsF(font).ascent(), font, QString::fromStdString(text.text));
    const double outline = 0.03 * pixelSize;
    const QRectF bounds = path.boundingRect().united(path.boundingRect().translated(2, 2)).adjusted(-3, -3, 3, 3);
    QImage image(std::max(1, static_cast<int>(std::ceil(bounds.width() * ratio))),
                 std::max(1, static_cast<int>(std::ceil(bounds.height() * ratio))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(-bounds.topLeft());
    // A soft drop shadow: the outline shifted by (2, 2), filled and widened a little.
    const QPainterPath shadow = path.translated(2, 2);
    painter.strokePath(shadow, QPen(paintColor(SystemColors::black, 0.25), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(shadow, paintColor(SystemColors::black, 0.7));
    painter.fillPath(path, colour);
    painter.strokePath(path, QPen(paintColor(SystemColors::black, 0.8), outline));
    painter.end();
    return cache.emplace(std::move(key), WordImage{std::move(image), bounds.topLeft()}).first->second;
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
    p.save();
    p.setOpacity(fade);
    p.drawImage(QPointF(text.x + word.offset.x(), text.y + word.offset.y()), word.image);
    p.restore();
}

void draw(QPainter& p, const Gear& gear) {
    p.save();
    p.translate(gear.x, gear.y);
    p.rotate(gear.angle);
    if (gear.teeth > 0) {
        QPainterPath teeth;
        teeth.setFillRule(Qt::WindingFill);
        const double w = 6 / gear.radius;
        const double inner = gear.radius - 3;
        const double outer = gear.radius + 3;
        for (int i = 0; i < gear.teeth; ++i) {
            const double a = i * 2 * std::numbers::pi / gear.teeth;
            teeth.moveTo(inner * std::cos(a), inner * std::sin(a));
            teeth.lineTo(outer * std::cos(a), outer * std::sin(a));
            teeth.lineTo(outer * std::cos(a + w), outer * std::sin(a + w));
            teeth.lineTo(inner * std::cos(a + w), inner * std::sin(a + w));
            teeth.closeSubpath();
        }
        fillPath(p, teeth, Colors::brass);
    }
    fillEllipse(p, circle(0, 0, 0.4 * gear.radius), Colors::brassDark);
    fillEllipse(p, circle(0, 0, 3), Colors::gold);
    strokeEllipse(p, circle(0, 0, gear.radius), Colors::brass, 1);
    p.restore();
}

}  // namespace tinkertent::EffectPainter
