#include "FleaCostumes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <array>
#include <cmath>
#include <numbers>

#include "FleaArtPainter.h"
#include "PaintColor.h"
#include "PaintPrimitives.h"
#include "StraightStrokes.h"
#include "flea/ActKey.h"
#include "flea/FleaArtDescriptor.h"

namespace tinkertent {
namespace {

using paint::circle;
using paint::fillEllipse;
using paint::fillPath;
using paint::strokeSegment;
using paint::triangle;

constexpr double kPi = std::numbers::pi;

}  // namespace

void drawCustomHat(QPainter& painter, const FleaArtSpec& art, FleaHatKind kind, double hx, double hy, double hr,
                   double s) {
    const auto hat = art.hat(enumName(kind));
    if (!hat || !hat->primitives || hat->primitives->empty()) return;
    const FleaArtDescriptor descriptor{.fleaID = Uuid::random(),
                                       .name = "",
                                       .bodyColor = ColorTriple::black,
                                       .headColor = ColorTriple::black,
                                       .auraColor = ColorTriple::yellow,
                                       .hat = hat,
                                       .hasSignature = false,
                                       .artVersion = art.artSchemaVersion};
    FleaArtPainter::drawHat(*hat, descriptor, painter, QPointF(hx, hy - hr), 14 * s);
}

void drawFleaAura(QPainter& painter, double x, double y, double scale, const Rgba& color, double phase) {
    const double pulse = 1 + 0.08 * std::sin(2 * phase);
    constexpr std::array<std::pair<double, double>, 3> rings{{{14, 0.18}, {19, 0.13}, {24, 0.08}}};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& [radius, alpha] : rings) {
        const double r = pulse * radius * scale;
        fillEllipse(painter, QRectF(x - r, y - 0.65 * r, 2 * r, 1.3 * r), color.withAlpha(alpha));
    }
    painter.restore();
}

void drawFleaDecorations(QPainter& painter, double x, double y, double scale, bool sparkleTrail, bool goldAccents,
                         double phase) {
    if (!sparkleTrail && !goldAccents) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (sparkleTrail) {
        for (int k = 0; k < 4; ++k) {
            const double a = phase + k * kPi / 2;
            const double alpha = 0.55 + 0.4 * std::sin(3 * phase + k);
            fillEllipse(painter, circle(x + 11 * scale * std::cos(a), y - 2 * scale + 5.5 * scale * std::sin(a), 1.2),
                        SystemColors::yellow.withAlpha(alpha));
        }
    }
    if (goldAccents) {
        const double cx = x;
        const double cy = y + scale;
        const double R = 2.2 * scale;
        QPainterPath star;
        star.setFillRule(Qt::WindingFill);
        constexpr std::array<double, 5> degrees{-90, 54, 198, 342, 126};
        for (std::size_t i = 0; i < degrees.size(); ++i) {
            const double a = degrees[i] * kPi / 180;
            const QPointF pt(cx + R * std::cos(a), cy + R * std::sin(a));
            if (i == 0) star.moveTo(pt);
            else star.lineTo(pt);
        }
        star.closeSubpath();
        fillPath(painter, star, Colors::gold);
        fillEllipse(painter, circle(cx, cy, 0.6 * scale), SystemColors::white.withAlpha(0.9));
    }
    painter.restore();
}

void drawCostume(QPainter& painter, std::string_view act, double fleaX, double fleaY, double facing, double phase,
                 double scale) {
    const double s = scale;
    const double f = facing;
    const double hx = fleaX + 5 * f * s;
    const double hy = fleaY - 4 * s;
    const double hr = 4.5 * s;
    const double headTop = hy - hr;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (act == ActKey::tightrope) {
        // Parasol: a pole and a half-disc canopy swaying with the walk.
        const double px = fleaX + 2 * f * s;
        strokeSegment(painter, QPointF(px, fleaY - 6 * s), QPointF(px, fleaY - 12 * s), Colors::gold, 1.2 * s);
        const double cx = px + 3 * s * std::sin(1.5 * phase);
        const double cy = fleaY - 12 * s;
        const double r = 8 * s;
        const QRectF box(cx - r, cy - r, 2 * r, 2 * r);
        QPainterPath canopy;
        canopy.setFillRule(Qt::WindingFill);
        // From the left end through the point below the centre to the right end.
        canopy.arcMoveTo(box, 180);
        canopy.arcTo(box, 180, 180);
        canopy.closeSubpath();
        fillPath(painter, canopy, Colors::tentRed, 0.8);
    } else if (act == ActKey::strongman) {
        painter.fillRect(QRectF(hx - 1.1 * hr, hy - 0.3 * hr, 2.2 * hr, 2 * s), paintColor(Colors::tentRed, 0.9));
        const double ex = hx - 0.8 * f * hr;
        strokeSegment(painter, QPointF(ex, hy - 0.3 * hr + 2 * s), QPointF(ex - 3 * f * s, hy + 3 * s), Colors::tentRed,
                      1.2 * s, 0.7);
    } else if (act == ActKey::juggling) {
        fillPath(painter,
                 triangle({fleaX, fleaY - 2 * s}, {fleaX - 3 * s, fleaY - 3.8 * s}, {fleaX - 3 * s, fleaY - 0.2 * s}),
                 Colors::tentRed);
        fillPath(painter,
                 triangle({fleaX, fleaY - 2 * s}, {fleaX + 3 * s, fleaY - 3.8 * s}, {fleaX + 3 * s, fleaY - 0.2 * s}),
                 Colors::tentRed);
        fillEllipse(painter, circle(fleaX, fleaY - 2 * s, 1.2 * s), Colors::gold);
    } else if (act == ActKey::firebreather) {
        const double b = headTop - s;
        const std::array<std::pair<double, double>, 3> spikes{
            {{hx - 3 * s, 3.5 * s}, {hx, 5 * s}, {hx + 3 * s, 3.5 * s}}};
        for (const auto& [c, height] : spikes) {
            fillPath(painter, triangle({c - 1.5 * s, b}, {c, b - height}, {c + 1.5 * s, b}), Colors::gold);
        }
        painter.fillRect(QRectF(hx - 5 * s, b, 10 * s, 1.5 * s), paintColor(Colors::gold));
    } else if (act == ActKey::trapeze) {
        fillEllipse(painter, QRectF(hx - (hr + s), headTop - 2 * s, 2 * (hr + s), 0.9 * hr), Colors::tentRed, 0.7);
    } else if (act == ActKey::motorcycle) {
        fillEllipse(painter, QRectF(hx - 0.9 * hr, headTop - 2.5 * s, 1.8 * hr, 0.75 * hr), Colors::platform, 0.9);
        strokeSegment(painter, QPointF(hx - 4 * f * s, headTop - 1.5 * s), QPointF(hx + 4 * f * s, headTop - 1.5 * s),
                      Colors::gold, 1.1 * s, 0.85);
    }
    painter.restore();
}

}  // namespace tinkertent
