#include "ActPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

#include "CircusAct.h"
#include "PaintShapes.h"
#include "PictureCache.h"
#include "flea/paint/StraightStrokes.h"

namespace tinkertent::ActPainter {
namespace {

using namespace paint;
constexpr double kPi = std::numbers::pi;

// An act's fixed rigging (posts, bars, ramps), the first things it draws, painted once into an
// image and drawn from there each frame. `shape` names the act and its layout, `bounds` encloses
// everything `paint` draws (in the stage's points).
void drawRigging(QPainter& p, const std::vector<double>& shape, const QRectF& bounds,
                 const std::function<void(QPainter&)>& paint) {
    PictureKey key("rigging");
    for (const double v : shape) key.add(v);
    drawCached(p, key, bounds.topLeft(), QRectF(QPointF(0, 0), bounds.size()), [&](QPainter& q) {
        q.translate(-bounds.topLeft());
        paint(q);
    });
}

// A straight stroke of a moving part: blended straight into the pixels, and left out where the
// area being repainted lies elsewhere.
void strokeMoving(QPainter& p, QPointF a, QPointF b, const Rgba& color, double width) {
    strokeSegment(p, a, b, color, width, 1, &DrawnArea::reaches);
}

// One of the five flame colours for puff k, scattered by the act's phase: it flickers from frame
// to frame as the phase moves, yet a frame drawn twice is the same picture.
std::size_t flameColor(double phase, int k) {
    std::uint64_t z = std::bit_cast<std::uint64_t>(phase) + 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(k + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<std::size_t>((z ^ (z >> 31)) % 5);
}

}  // namespace

void draw(QPainter& p, const TightropeAct& act, const ActPerformers& performers) {
    const double ropeY = act.ropeY();
    drawRigging(p, {1, act.x, act.y, act.width}, QRectF(act.x - 6, ropeY - 11, act.width + 12, act.y - ropeY + 14),
                [&](QPainter& q) {
                    strokeLine(q, {act.x, act.y}, {act.x, ropeY - 5}, Colors::platform, 3);
                    strokeLine(q, {act.x + act.width, act.y}, {act.x + act.width, ropeY - 5}, Colors::platform, 3);
                    fillEllipse(q, circle(act.x, ropeY - 5, 3), Colors::gold);
                    fillEllipse(q, circle(act.x + act.width, ropeY - 5, 3), Colors::gold);
                });

    // The rope bends under the walker.
    std::array<QPointF, 25> rope;
    for (int i = 0; i <= 24; ++i) {
        const double t = i / 24.0;
        rope[static_cast<std::size_t>(i)] = QPointF(
            act.x + act.width * t, ropeY + 5 * std::sin(kPi * t) + std::max(0.0, 3 - 25 * std::abs(t - act.position)));
    }
    strokeRope(p, rope, Colors::rope, 2);

    const double fx = act.fleaX();
    const double fy = act.fleaY();
    drawActFlea(p, performers, ActKey::tightrope, fx, fy, act.direction > 0 ? 1 : -1, act.phase,
                TightropeAct::fleaScale);
    const double tilt = 3 * std::sin(2 * act.phase) + act.wobble;
    strokeMoving(p, {fx - 20, fy - 1 + tilt}, {fx + 20, fy - 1 - tilt}, Colors::rope, 2);
}

void draw(QPainter& p, const TrapezeAct& act, const ActPerformers& performers) {
    const double topY = act.topY();
    drawRigging(p, {2, act.x, act.y, act.width}, QRectF(act.x - 18, topY - 5, act.width + 36, act.y - topY + 8),
                [&](QPainter& q) {
                    strokeLine(q, {act.x, act.y}, {act.x, topY}, Colors::platform, 3);
                    strokeLine(q, {act.x + act.width, act.y}, {act.x + act.width, topY}, Colors::platform, 3);
                    strokeLine(q, {act.x - 15, topY}, {act.x + 15, topY}, Colors::rope, 4);
                    strokeLine(q, {act.x + act.width - 15, topY}, {act.x + act.width + 15, topY}, Colors::rope, 4);
                });
    const double bx = act.barX();
    const double by = act.barY();
    strokeMoving(p, {act.pivotX(), topY}, {bx, by}, Colors::rope, 2);
    strokeMoving(p, {bx - 14, by}, {bx + 14, by}, Colors::rope, 3);
    drawActFlea(p, performers, ActKey::trapeze, bx, by - 6, act.fleaOnLeft ? 1 : -1, act.fleaPhase,
                TrapezeAct::fleaScale);
}

void draw(QPainter& p, const CannonAct& act, const ActPerformers& performers) {
    const double px = act.pivotX();
    const double py = act.pivotY();
    // The net's post and rope, the barrel and its wheels.
    const QRectF rig =
        QRectF(act.x + act.width - 42, act.y - 32, 46, 34)
            .united(QRectF(px - 14, py - CannonAct::muzzleDY - 8, CannonAct::muzzleDX + 28, CannonAct::muzzleDY + 26));
    drawRigging(p, {3, act.x, act.y, act.width, CannonAct::muzzleDX, CannonAct::muzzleDY}, rig, [&](QPainter& q) {
        strokeLine(q, {act.x + act.width - 20, act.y}, {act.x + act.width - 20, act.y - 25}, Colors::platform, 2);
        QPainterPath net;
        const double nx = act.x + act.width - 37.5;
        for (int k = 0; k <= 8; ++k) {
            const QPointF pt(nx + 4.375 * k, act.y - 25 + 4 * std::sin(k * kPi / 8));
            if (k == 0) net.moveTo(pt);
            else net.lineTo(pt);
        }
        strokePath(q, net, Colors::rope, 3);
        strokeLine(q, {px, py}, {px + CannonAct::muzzleDX, py - CannonAct::muzzleDY}, Colors::cannon, 10);
        fillEllipse(q, QRectF(px - 10, py, 20, 14), Colors::cannon);
        fillEllipse(q, QRectF(px - 7, py + 4, 14, 10), Colors::wheel);
    });
    if (act.flash > 0) {
        // Blended straight into the pixels: filled by the painter, a flash this wide is split
        // across the toolkit's thread pool, waking its threads.
        fillCircle(p, {px + CannonAct::muzzleDX, py - CannonAct::muzzleDY}, 18 * act.flash,
                   SystemColors::orange.withAlpha(SystemColors::orange.a * act.flash));
    }
    if (act.flying()) {
        drawActFlea(p, performers, ActKey::cannon, act.fleaX, act.fleaY, 1, 3 * act.phase, CannonAct::flyingScale);
    } else {
        drawActFlea(p, performers, ActKey::cannon, px + CannonAct::seatDX, py - CannonAct::seatDY, 1, act.phase,
                    CannonAct::barrelScale);
    }
    for (std::size_t i = 0; i < act.queuePositions.size(); ++i) {
        const double q = act.queuePositions[i];
        if (q > 0) drawFlea(p, act.x + q, act.y - 8, 1, act.phase + static_cast<double>(i), 0.65);
    }
}

void draw(QPainter& p, const StrongFleaAct& act, const ActPerformers& performers) {
    fillRect(p, QRectF(act.x - 22, act.y - 2, 44, 5), Colors::platform);
    drawActFlea(p, performers, ActKey::strongman, act.x, act.y - 11, 1, act.phase, StrongFleaAct::fleaScale);
    const double barY = act.barY();
    strokeMoving(p, {act.x - 24, barY}, {act.x + 24, barY}, SystemColors::gray, 2);
    for (const double e : {act.x - 24, act.x + 24}) {
        fillRect(p, QRectF(e - 4, barY - 6, 8, 12), SystemColors::darkGray);
        fillRect(p, QRectF(e - 3, barY - 8, 6, 16), SystemColors::gray);
    }
}

void draw(QPainter& p, const UnicycleAct& act, const ActPerformers& performers) {
    const double ux = act.riderX();
    const double hubY = act.y - 9;
    p.save();
    p.translate(ux, hubY);
    p.rotate(act.wheelAngle);
    strokeCircle(p, {0, 0}, 8, Colors::wheel, 2);
    std::array<QLineF, 6> spokes;
    for (std::size_t k = 0; k < spokes.size(); ++k) {
        const double a = static_cast<double>(k) * 60 * kPi / 180;
        spokes[k] = QLineF(0, 0, 7 * std::cos(a), 7 * std::sin(a));
    }
    strokeLines(p, spokes, Colors::wheel, 2, 1, &DrawnArea::reaches);
    p.restore();
    strokeMoving(p, {ux, hubY}, {ux + 0.3 * act.lean, act.y - 20}, Colors::platform, 2);
    drawActFlea(p, performers, ActKey::unicycle, ux + 0.4 * act.lean, act.y - 26, 1, act.phase, UnicycleAct::fleaScale);
}

void draw(QPainter& p, const JugglingAct& act, const ActPerformers& performers) {
    drawActFlea(p, performers, ActKey::juggling, act.x, act.y - 12, 1, act.phase, JugglingAct::fleaScale);
    for (int i = 0; i < 3; ++i) {
        fillCircle(p, {act.ballX(i), act.ballY(i)}, 4,
                   Colors::bunting[static_cast<std::size_t>(i) % Colors::bunting.size()]);
    }
}

void draw(QPainter& p, const FireBreatherAct& act, const ActPerformers& performers) {
    static constexpr std::array<Rgba, 5> kFlame{Rgba{1, 0.4, 0}, Rgba{1, 0.267, 0}, Rgba{1, 0.667, 0},
                                                Rgba{1, 0.133, 0}, Rgba{1, 0.867, 0}};
    drawActFlea(p, performers, ActKey::firebreather, act.x + 20, act.y - 14, 1, act.phase, FireBreatherAct::fleaScale);
    strokeMoving(p, {act.x + 30, act.y - 20}, {act.x + 38, act.y - 24}, Rgba{0.545, 0.271, 0.075}, 2);
    fillCircle(p, {act.x + 39, act.y - 25}, 3, Rgba{1, 0.4, 0});
    const double intensity = act.intensity();
    const double length = act.flameLength();
    const int n = act.puffCount();
    for (int k = 1; k <= n; ++k) {
        const double t = static_cast<double>(k) / n;
        const double s = std::sin(10 * t + 6 * act.phase);
        const double r = std::max(3 * intensity * (1 - 0.6 * t), 1.0);
        fillCircle(p, {act.x + 42 + length * t, act.y - 25 + s * (8 * t + 4)}, r, kFlame[flameColor(act.phase, k)]);
    }
}

void draw(QPainter& p, const MotorcycleAct& act, const ActPerformers& performers) {
    const double w = act.width;
    const double cx = act.x + 0.5 * w;
    const double rampW = act.rampWidth();
    drawRigging(p, {4, act.x, act.y, act.width, rampW},
                QRectF(std::min(act.rampLeft(), cx - 0.18 * w) - 3, act.y - 28,
                       std::max(act.rampRight(), cx + 0.18 * w) - std::min(act.rampLeft(), cx - 0.18 * w) + 6, 26),
                [&](QPainter& q) {
                    fillRect(q, QRectF(act.rampLeft(), act.y - 9, rampW, 4), Colors::platform);
                    fillRect(q, QRectF(act.rampRight() - rampW, act.y - 9, rampW, 4), Colors::platform);
                    strokeLine(q, {cx - 0.18 * w, act.y - 9}, {cx - 0.081 * w, act.y - 25}, Colors::rope, 2, 0.75);
                    strokeLine(q, {cx + 0.18 * w, act.y - 9}, {cx + 0.081 * w, act.y - 25}, Colors::rope, 2, 0.75);
                });

    p.save();
    p.translate(act.bikeX(), act.bikeY());
    p.rotate(act.tilt() * 180 / kPi);
    strokeCircle(p, {-8.5, 1.5}, 4.5, Colors::wheel, 2);
    strokeCircle(p, {9.5, 1.5}, 4.5, Colors::wheel, 2);
    // The frame's strokes meet in a mitre: the painter strokes the join for less than blending it
    // here costs.
    QPainterPath frame;
    frame.moveTo(-9, 0);
    frame.lineTo(0, -7);
    frame.lineTo(9, 0);
    frame.moveTo(-1, -7);
    frame.lineTo(7, -10);
    strokePath(p, frame, Colors::platform, 2);
    if (act.rev > 0.12) {
        const double r = act.rev;
        const std::array<QLineF, 3> exhaust{QLineF(-15, 0, -21 - 8 * r, -3), QLineF(-20, 0, -26 - 8 * r, -2),
                                            QLineF(-25, 0, -31 - 8 * r, -1)};
        strokeLines(p, exhaust, Colors::gold, 1.2, std::min(r, 0.7), &DrawnArea::reaches);
    }
    drawActFlea(p, performers, ActKey::motorcycle, 0, -11, 1, 5 * act.phase, MotorcycleAct::fleaScale);
    p.restore();
}

}  // namespace tinkertent::ActPainter
