#include "EffectPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "PaintShapes.h"
#include "flea/paint/UIFonts.h"

namespace tinkertent::EffectPainter {
namespace {

using namespace paint;

}  // namespace

void draw(QPainter& p, const ParticleSystem& system) {
    QPen pen(Qt::SolidPattern, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    for (const Particle& particle : system.particles) {
        const double fade = particle.life / particle.maxLife;
        const double r = particle.size * std::max(fade, 0.3);
        if (!(r >= 0.4)) continue;
        const QColor color = paintColor(particle.color, fade);
        const double x = particle.x;
        const double y = particle.y;
        switch (particle.shape) {
            case ParticleShape::star: {
                pen.setColor(color);
                p.setPen(pen);
                const double d = r * 0.7;
                const QLineF lines[4] = {{x - r, y, x + r, y}, {x, y - r, x, y + r}, {x - d, y - d, x + d, y + d},
                                         {x - d, y + d, x + d, y - d}};
                p.drawLines(lines, 4);
                break;
            }
            case ParticleShape::rectangle: p.fillRect(QRectF(x - r, y - 0.6 * r, 2 * r, 1.2 * r), color); break;
            case ParticleShape::circle:
                p.setPen(Qt::NoPen);
                p.setBrush(color);
                p.drawEllipse(circle(x, y, r));
                break;
        }
    }
}

void draw(QPainter& p, const Shockwave& ring) {
    const double fade = ring.fade();
    strokeEllipse(p, circle(ring.x, ring.y, ring.radius), Colors::clickRing,
                  std::max(1.0, std::floor(3 * unitClamped(fade))), fade);
    if (fade > 0.4) {
        strokeEllipse(p, circle(ring.x, ring.y, 0.7 * ring.radius), Colors::gold,
                      std::max(1.0, std::floor(2 * unitClamped(fade))), fade);
    }
}

void draw(QPainter& p, const FloatingText& text) {
    const double fade = text.fade();
    const QFont font = UIFonts::systemOfSize(text.fontSize());
    const QString label = QString::fromStdString(text.text);
    QPainterPath path;
    path.addText(text.x, text.y + QFontMetricsF(font).ascent(), font, label);

    // A soft drop shadow: the outline shifted by (2, 2), filled and widened a little.
    const QPainterPath shadow = path.translated(2, 2);
    p.strokePath(shadow, QPen(paintColor(SystemColors::black, 0.25 * fade), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(shadow, paintColor(SystemColors::black, 0.7 * fade));

    p.fillPath(path, paintColor(text.color, fade));
    p.strokePath(path, QPen(paintColor(SystemColors::black, 0.8 * fade), 0.03 * font.pixelSize()));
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
