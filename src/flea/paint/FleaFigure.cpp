#include "FleaFigure.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "FleaCostumes.h"
#include "FleaEffects.h"
#include "PaintColor.h"
#include "PaintPrimitives.h"
#include "PixelSnap.h"
#include "StraightStrokes.h"
#include "flea/ActKey.h"

namespace tinkertent {
namespace {

constexpr Rgba kTopHat{0.1, 0.1, 0.18};
constexpr Rgba kDefaultBody{0.18, 0.09, 0.06};
constexpr Rgba kDefaultHead{0.29, 0.19, 0.13};

void fillRect(QPainter& p, const QRectF& box, const Rgba& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(paintColor(c));
    p.drawRect(box);
}

// The palette colour of entry `rgb`, or the default when it holds fewer than three numbers.
Rgba paletteColour(const std::vector<double>& rgb, const Rgba& fallback) {
    if (rgb.size() < 3) return fallback;
    return {rgb[0], rgb[1], rgb[2], 1};
}

// The body, head, eye, pupil and blush: every ellipse of the figure, which only moves as a whole.
void paintFigure(QPainter& painter, double x, double y, double f, double s, const Rgba& body, const Rgba& head) {
    const double hx = x + 5 * f * s;
    const double hy = y - 4 * s;
    paint::fillEllipse(painter, QRectF(x - 6 * s, y - 5 * s, 12 * s, 10 * s), body);
    paint::fillEllipse(painter, paint::circle(hx, hy, 4.5 * s), head);
    const double ex = hx + 1.5 * f * s;
    const double ey = hy - 0.5 * s;
    paint::fillEllipse(painter, paint::circle(ex, ey, 2 * s), Colors::eyeWhite);
    paint::fillEllipse(painter, paint::circle(ex + 0.4 * f, ey, 1.2 * s), Colors::pupil);
    paint::fillEllipse(painter, QRectF(hx + 3.5 * f * s - 1.5 * s, hy + 0.5 * s, 3 * s, 1.7 * s), Colors::blush);
}

// The figure's ellipses painted once into an image per look, size and position within a device
// pixel (in quarters), and drawn from there: five antialiased ellipses cost far more than one
// aligned image. Only for an opaque, source-over painter that neither turns nor scales (beyond the
// device's ratio); false otherwise, and the caller paints the ellipses itself.
bool drawFigureImage(QPainter& painter, double x, double y, double f, double s, const Rgba& body, const Rgba& head) {
    const std::optional<double> device = paint::imageRatio(painter);
    if (!device) return false;
    const double ratio = *device;
    const QTransform& world = painter.worldTransform();
    const double dx = (x + world.dx()) * ratio;
    const double dy = (y + world.dy()) * ratio;
    if (!(std::abs(dx) < 1e6 && std::abs(dy) < 1e6 && s > 0 && s < 64)) return false;
    const auto [px, fx] = paint::quarterPixel(dx);
    const auto [py, fy] = paint::quarterPixel(dy);

    const QRgb bodyKey = paintColor(body).rgba();
    const QRgb headKey = paintColor(head).rgba();
    using Key = std::tuple<QRgb, QRgb, long, long, int, int, int>;
    const Key key{bodyKey,
                  headKey,
                  std::lround(s * 256),
                  std::lround(f * 256),
                  fx,
                  fy,
                  static_cast<int>(std::lround(ratio * 100))};
    struct Figure {
        QImage image;
        int margin = 0;  // device pixels from the image's corner to the pixel holding (x, y)
    };
    thread_local std::map<Key, Figure> cache;
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= 512) cache.clear();
        // Beyond the blush (10 s from x) and the head top (8.5 s above y), with the pupil's unscaled nudge.
        const int margin = static_cast<int>(std::ceil((10.5 * s * std::max(1.0, std::abs(f)) + 2) * ratio)) + 1;
        Figure figure{QImage(2 * margin + 1, 2 * margin + 1, QImage::Format_ARGB32_Premultiplied), margin};
        figure.image.setDevicePixelRatio(ratio);
        figure.image.fill(Qt::transparent);
        QPainter p(&figure.image);
        p.setRenderHint(QPainter::Antialiasing, true);
        paintFigure(p, (margin + fx / 4.0) / ratio, (margin + fy / 4.0) / ratio, f, s, body, head);
        p.end();
        it = cache.emplace(key, std::move(figure)).first;
    }
    const Figure& figure = it->second;
    painter.drawImage(QPointF((px - figure.margin) / ratio - world.dx(), (py - figure.margin) / ratio - world.dy()),
                      figure.image);
    return true;
}

}  // namespace

void drawFlea(QPainter& painter, double x, double y, double facing, double phase, double scale, bool hat,
              std::optional<Rgba> bodyColor, std::optional<Rgba> headColor, std::optional<FleaHatKind> customHat,
              const FleaArtSpec* art) {
    const Rgba body = bodyColor.value_or(Colors::flea);
    const Rgba head = headColor.value_or(Colors::fleaLight);
    const double s = scale;
    const double f = facing;
    const double hx = x + 5 * f * s;
    const double hy = y - 4 * s;
    const double headTop = hy - 4.5 * s;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!drawFigureImage(painter, x, y, f, s, body, head)) paintFigure(painter, x, y, f, s, body, head);

    // The legs move every frame: one call draws all three.
    std::array<QLineF, 3> legs;
    for (int k = -1; k <= 1; ++k) {
        const double lx = x + 4 * k * s;
        legs[static_cast<std::size_t>(k + 1)] = QLineF(
            QPointF(lx, y + 4 * s), QPointF(lx + 2 * s, y + 8 * s + 2 * s * std::sin((phase + 0.33 * k) * 6.28)));
    }
    paint::strokeLines(painter, legs, body, std::max(s, 1.0));

    if (hat) {
        fillRect(painter, QRectF(hx - 3 * s, headTop - 7 * s, 6 * s, 7.5 * s), kTopHat);
        fillRect(painter, QRectF(hx - 5 * s, headTop - 0.5 * s, 10 * s, 2 * s), kTopHat);
        fillRect(painter, QRectF(hx - 3 * s, headTop - 2.5 * s, 6 * s, 2 * s), Colors::tentRed);
    }
    painter.restore();

    if (customHat && *customHat != FleaHatKind::none && art != nullptr) {
        drawCustomHat(painter, *art, *customHat, hx, hy, 4.5 * s, s);
    }
}

FleaLook fleaLook(const CustomFlea& flea, const ProgressionSpec* progression) {
    FleaLook look{.hat = fleaHatKind(flea.hatKind), .effects = resolveEffects(flea, progression)};
    if (progression != nullptr) {
        const auto count = static_cast<std::int64_t>(progression->bodyPalette.size());
        if (flea.bodyColorIndex >= 0 && flea.bodyColorIndex < count) {
            const auto& entry = progression->bodyPalette[static_cast<std::size_t>(flea.bodyColorIndex)];
            look.body = paletteColour(entry.bodyRGB, kDefaultBody);
            look.head = paletteColour(entry.headRGB, kDefaultHead);
        }
    }
    return look;
}

void drawFleaLook(QPainter& painter, const FleaLook& look, double x, double y, double facing, double phase,
                  double scale, const FleaArtSpec* art, std::string_view costumeAct) {
    const FleaEffectFlags& effects = look.effects;
    Rgba body = look.body;
    Rgba head = look.head;
    if (effects.tint) {
        body = *effects.tint;
        head = effects.tint->withAlpha(0.82);
    }
    const std::optional<FleaHatKind> chosenHat = effects.overrideHat ? effects.overrideHat : look.hat;
    const double g = scale * effects.scaleMultiplier;

    if (effects.auraColor) drawFleaAura(painter, x, y, g, *effects.auraColor, phase);
    drawFlea(painter, x, y, facing, phase, g, false, body, head, chosenHat, art);
    if (!costumeAct.empty()) drawCostume(painter, costumeAct, x, y, facing, phase, g);
    drawFleaDecorations(painter, x, y, g, effects.hasSparkleTrail, effects.hasGoldAccents, phase);
}

void drawActFlea(QPainter& painter, const ActPerformers& performers, std::string_view act, double x, double y,
                 double facing, double phase, double scale, bool hat) {
    const CustomFlea* flea = nullptr;
    if (performers.customFleaByAct != nullptr) {
        const auto it = performers.customFleaByAct->find(act);
        if (it != performers.customFleaByAct->end()) flea = &it->second;
    }
    if (flea == nullptr) {
        drawFlea(painter, x, y, facing, phase, scale, hat, std::nullopt, std::nullopt, std::nullopt, performers.art);
        if (act == ActKey::motorcycle) drawCostume(painter, act, x, y, facing, phase, scale);
        return;
    }

    drawFleaLook(painter, fleaLook(*flea, performers.progression), x, y, facing, phase, scale, performers.art, act);
}

}  // namespace tinkertent
