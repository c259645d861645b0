#include "IdleScenePainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "CircusAct.h"
#include "PaintShapes.h"
#include "ParticleLayer.h"
#include "PictureCache.h"
#include "StageFonts.h"
#include "platform/desktop/TextPictures.h"

namespace tinkertent::IdleScenePainter {
namespace {

using namespace paint;

double fractional(double v) { return v - std::floor(v); }

void sceneFlea(QPainter& p, const Scene& scene, const char* act, double x, double y, double facing) {
    drawActFlea(p, scene.performers, act, x, y, facing, scene.p, 1);
    if (scene.sleeping) drawZMarks(p, x, y, facing, scene.p);
}

}  // namespace

void drawZMarks(QPainter& p, double fx, double fy, double facing, double phase) {
    static const std::array<QString, 3> kLetters{QStringLiteral("z"), QStringLiteral("z"), QStringLiteral("Z")};
    // Each letter is painted once per quarter pixel and faded as a whole as it rises.
    thread_local std::optional<std::array<QRectF, 3>> measured;
    const std::array<QRectF, 3> letterExtents = TextPictures::keptOnceReal(measured, [] {
        std::array<QRectF, 3> extents;
        for (std::size_t j = 0; j < 3; ++j) {
            const TextMetrics metrics =
                TextPictures::shared().metrics(StageFonts::sleepLetter(static_cast<int>(j)), kLetters[j]);
            extents[j] = QRectF(0, 0, metrics.advance, metrics.height).adjusted(-2, -2, 2, 2);
        }
        return extents;
    });
    const double o = (phase + fx * 0.05) * 0.4;
    for (int j = 0; j < 3; ++j) {
        const double q = fractional(o + 0.34 * j);
        const auto letter = static_cast<std::size_t>(j);
        drawCached(
            p, PictureKey("z").add(j), QPointF(fx + 6 * facing + 2 * j, fy - 12 - 14 * q), letterExtents[letter],
            [&](QPainter& painter) {
                drawText(painter, QPointF(0, 0), kLetters[letter], StageFonts::sleepLetter(j), SystemColors::white);
            },
            Placement::quarter, std::max(0.0, 1 - q) * 0.85);
    }
}

void drawStarfield(ParticleLayer& layer, const std::vector<AmbientStar>& stars, const Scene& scene) {
    for (const auto& star : stars) {
        const double alpha = std::min(scene.sleeping ? 0.45 : (std::sin(star.phase * 0.6) + 1) * 0.45 * 0.5 + 0.4, 1.0);
        const double r = star.y < 0.45 ? 1.6 : 1.1;
        layer.add(ParticleShape::circle, scene.width * star.x, scene.groundY * star.y, r,
                  paintColor(SystemColors::white, alpha));
    }
}

void drawStargazing(QPainter& p, const Scene& scene) {
    const double w = scene.width;
    const double G = scene.groundY;
    const double cx = w * 0.5;
    if (!scene.sleeping) {
        const double c = fractional(scene.p * 0.1);
        if (c < 0.16) {
            const double t = c / 0.16;
            const QPointF start((0.18 + 0.5 * t) * w, (0.12 + 0.22 * t) * G);
            strokeLine(p, start, start + QPointF(-11, -5), Colors::glow, 1.5, (1 - t) * 0.9);
        }
    }
    static constexpr std::array<const char*, 3> kActs{ActKey::tightrope, ActKey::strongman, ActKey::trapeze};
    static constexpr std::array<double, 3> kFacing{1, 1, -1};
    const double bob = scene.sleeping ? 1 : std::sin(scene.p * 1.4) * 0.6;
    for (int i = 0; i < 3; ++i) {
        sceneFlea(p, scene, kActs[static_cast<std::size_t>(i)], cx + (i - 1) * 22, G - 2 + bob,
                  kFacing[static_cast<std::size_t>(i)]);
    }
    if (!scene.sleeping) {
        fillEllipse(p, circle(cx, G * 0.38, 2.6), Colors::gold, 0.35 + 0.45 * (std::sin(2 * scene.p) * 0.5 + 0.5));
    }
}

void drawCampfire(QPainter& p, const Scene& scene) {
    const double cx = scene.width * 0.5;
    const double G = scene.groundY;
    const double g = G - 3;
    const double ph = scene.p;
    const double k = scene.sleeping ? 0.55 : std::sin(9 * ph) * 0.18 + 1;
    const double a = scene.sleeping ? 0.1 : std::sin(3 * ph) * 0.06 + 0.16;

    // The glow is painted once and faded as a whole (painted at its opacity, its many edge spans
    // would be split across the toolkit's thread pool every frame).
    drawCached(
        p, PictureKey("glow"), QPointF(cx, g), QRectF(-23, -25, 46, 32),
        [](QPainter& q) {
            fillEllipse(q, QRectF(-22, -24, 44, 30), Rgba{1.0, 0.6, 0.2});
        },
        Placement::exact, a);
    fillRect(p, QRectF(cx - 9, g, 18, 3), Colors::ground);
    p.save();
    p.translate(cx, g + 1);
    p.rotate(0.5 * 180 / std::numbers::pi);
    fillRect(p, QRectF(-9, -1.5, 18, 3), Colors::groundTop);
    p.restore();

    const auto flame = [&](double half, double height, double c1y, double c2x, double c2y) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.moveTo(cx - half, g);
        path.cubicTo(cx - half, g - c1y, cx - c2x, g - c2y, cx, g - height);
        path.cubicTo(cx + c2x, g - c2y, cx + half, g - c1y, cx + half, g);
        path.closeSubpath();
        return path;
    };
    fillPath(p, flame(5, 15 * k, 9, 2, 12), Rgba{1.0, 0.45, 0.1}, 0.95);
    fillPath(p, flame(3, 9 * k, 5.4, 1.2, 7.2), Rgba{1.0, 0.85, 0.3}, 0.95);

    if (!scene.sleeping) {
        static constexpr std::array<double, 3> kOffsets{0, 0.33, 0.66};
        for (int m = 0; m < 3; ++m) {
            const double e = fractional(ph * 0.5 + kOffsets[static_cast<std::size_t>(m)]);
            fillEllipse(p, QRectF(cx + std::sin(3 * ph + m) * 4 - 1, g - 6 - e * 18 - 1, 2, 2), Rgba{1.0, 0.7, 0.3},
                        (1 - e) * 0.8);
        }
    }
    const double h = std::sin(ph * 1.3) * 0.5;
    sceneFlea(p, scene, ActKey::strongman, cx - 26, scene.sleeping ? G - 1 : G - 2 + h, 1);
    sceneFlea(p, scene, ActKey::juggling, cx + 26, scene.sleeping ? G - 1 : G - 2 - h, -1);
}

void drawSandwich(QPainter& p, const Scene& scene) {
    const double cx = scene.width * 0.5;
    const double G = scene.groundY;
    const double ph = scene.p;
    const double h = std::sin(ph * 1.3) * 0.5;
    sceneFlea(p, scene, ActKey::firebreather, cx - 14, scene.sleeping ? G - 1 : G - 2 + h, 1);
    sceneFlea(p, scene, ActKey::unicycle, cx + 20, scene.sleeping ? G - 1 : G - 2 - h, -1);
    if (scene.sleeping) return;

    const double sx = cx - 6;
    const double sy = G - 7 + h + std::sin(4 * ph) * 0.6;
    fillRect(p, QRectF(sx - 3, sy - 2.5, 6, 2), Rgba{0.87, 0.66, 0.4});
    fillRect(p, QRectF(sx - 3.2, sy - 0.7, 6.4, 1), Rgba{0.45, 0.72, 0.32});
    fillRect(p, QRectF(sx - 2.6, sy + 0.2, 5.2, 0.9), Rgba{0.85, 0.3, 0.25});
    fillRect(p, QRectF(sx - 3, sy + 1, 6, 2), Rgba{0.92, 0.74, 0.46});

    const int n = std::min(static_cast<int>(std::floor(std::fmod(ph, 1.5) * 2)) + 1, 3);
    for (int i = 0; i < n; ++i) fillEllipse(p, QRectF(cx + 24 + 3 * i, G - 16, 1.6, 1.6), SystemColors::white, 0.7);
}

}  // namespace tinkertent::IdleScenePainter
