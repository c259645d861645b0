// The flea figure and an act's performer, painted large into images: where the body, head, eye
// and hats land, the default performer's costume, a custom flea's palette, tint and size.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

#include "flea/paint/FleaCostumes.h"
#include "flea/paint/FleaFigure.h"
#include "flea/paint/PaintColor.h"
#include "flea/paint/UIFonts.h"

namespace tinkertent {
namespace {

QImage paint(const std::function<void(QPainter&)>& draw) {
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    return image;
}

bool near(QColor c, const Rgba& e, int tolerance = 6) {
    const auto ch = [](double v) { return static_cast<int>(std::lround(v * 255)); };
    return std::abs(c.red() - ch(e.r)) <= tolerance && std::abs(c.green() - ch(e.g)) <= tolerance &&
           std::abs(c.blue() - ch(e.b)) <= tolerance && std::abs(c.alpha() - ch(e.a)) <= tolerance;
}

QColor at(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
}

TEST(FleaFigure, BodyHeadAndEyeFaceTheirWay) {
    // Scale 4 around (100, 100): head centre (120, 84) facing right, (80, 84) facing left.
    for (const double facing : {1.0, -1.0}) {
        const QImage image = paint([&](QPainter& p) { drawFlea(p, 100, 100, facing, 0, 4); });
        EXPECT_TRUE(near(at(image, 100, 102), Colors::flea)) << facing;
        EXPECT_TRUE(near(at(image, 100 + 5 * 4 * facing - 10 * facing, 84), Colors::fleaLight)) << facing;
        EXPECT_TRUE(near(at(image, 100 + 26 * facing - 6.5 * facing, 82), Colors::eyeWhite)) << facing;
        EXPECT_TRUE(near(at(image, 100 + 26 * facing + 0.4 * facing, 82), Colors::pupil)) << facing;
        EXPECT_EQ(at(image, 100 - 20 * facing, 84).alpha(), 0) << "nothing behind the body " << facing;
    }
}

TEST(FleaFigure, TheMiddleLegEndsBelowTheBodyAndTheTopHatSitsOnTheHead) {
    const QImage image = paint([](QPainter& p) { drawFlea(p, 100, 100, 1, 0, 4, true); });
    EXPECT_TRUE(near(at(image, 100 + 2 * 4 - 0.6, 100 + 8 * 4 - 2), Colors::flea)) << "the middle leg's foot";
    // head top 84 − 18 = 66: crown from 38 to 68, band from 56 to 64.
    EXPECT_TRUE(near(at(image, 120, 45), Rgba{0.1, 0.1, 0.18}));
    EXPECT_TRUE(near(at(image, 120, 60), Colors::tentRed));
}

TEST(ActFlea, TheDefaultPerformerWearsAHelmetOnlyOnTheMotorcycle) {
    const ActPerformers none{};
    const QImage moto = paint([&](QPainter& p) { drawActFlea(p, none, "motorcycle", 100, 100, 1, 0, 4); });
    const QImage rope = paint([&](QPainter& p) { drawActFlea(p, none, "tightrope", 100, 100, 1, 0, 4); });
    // Helmet: an ellipse over the head top (66) from 56 to 69.5, centred on x 120.
    EXPECT_TRUE(near(at(moto, 113, 66.5), Colors::platform.withAlpha(0.9), 8));
    EXPECT_EQ(at(rope, 113, 66.5).alpha(), 0);
}

TEST(ActFlea, ACustomFleaShowsItsPaletteTintSizeAndCostume) {
    ProgressionSpec spec;
    spec.bodyPalette = {{.name = "blue", .bodyRGB = {0.1, 0.2, 0.9}, .headRGB = {0.3, 0.4, 1.0}},
                        {.name = "short", .bodyRGB = {0.5}, .headRGB = {0.5, 0.5, 0.5}}};
    ProgressionSpec::TechNode big;
    big.id = "big";
    big.effectType = "scaleUp";
    big.effectValue = "0.5";
    ProgressionSpec::TechNode red;
    red.id = "red";
    red.effectType = "colorTint";
    red.effectRGB = std::vector<double>{1, 0, 0};
    spec.acts["juggling"].techTree = {big, red};
    CustomFleaByAct map;
    map["juggling"] = CustomFlea{.name = "Fizz", .bodyColorIndex = 0, .discoveredAct = "juggling"};
    const ActPerformers performers{.customFleaByAct = &map, .progression = &spec};

    QImage image = paint([&](QPainter& p) { drawActFlea(p, performers, "juggling", 100, 100, 1, 0, 4); });
    EXPECT_TRUE(near(at(image, 95, 104), Rgba{0.1, 0.2, 0.9})) << "the palette's body";
    EXPECT_TRUE(near(at(image, 92, 92), Colors::tentRed)) << "the bow tie";

    map["juggling"].bodyColorIndex = 1;
    image = paint([&](QPainter& p) { drawActFlea(p, performers, "juggling", 100, 100, 1, 0, 4); });
    EXPECT_TRUE(near(at(image, 95, 104), Colors::flea)) << "a short colour list keeps the default";
    map["juggling"].bodyColorIndex = -1;
    image = paint([&](QPainter& p) { drawActFlea(p, performers, "juggling", 100, 100, 1, 0, 4); });
    EXPECT_TRUE(near(at(image, 95, 104), Colors::flea));

    map["juggling"].bodyColorIndex = 0;
    map["juggling"].unlockedNodeIDs = {"big", "red"};
    image = paint([&](QPainter& p) { drawActFlea(p, performers, "juggling", 100, 100, 1, 0, 4); });
    EXPECT_TRUE(near(at(image, 82, 104), Rgba{1, 0, 0})) << "tinted and half again as large (body 36 wide)";
}

TEST(FleaCostumes, AuraAndDecorations) {
    const QImage aura = paint([](QPainter& p) { drawFleaAura(p, 100, 100, 4, Rgba{0, 0, 1}, 0); });
    // The inner ellipse reaches 56 to the side: three layers there, two further out, one at the rim.
    EXPECT_GT(at(aura, 100 + 50, 100).alpha(), at(aura, 100 + 70, 100).alpha());
    EXPECT_GT(at(aura, 100 + 90, 100).alpha(), 0);
    EXPECT_EQ(at(aura, 100 + 97, 100).alpha(), 0);

    const QImage star = paint([](QPainter& p) { drawFleaDecorations(p, 100, 100, 4, false, true, 0); });
    EXPECT_TRUE(near(at(star, 100, 104 - 6), Colors::gold)) << "the star, one scale unit below the centre";
    EXPECT_GT(at(star, 100, 104).red(), 240) << "its white highlight";
}

TEST(UIFonts, AScaleGrowsButNeverShrinksText) {
    EXPECT_EQ(UIFonts::scaledSize(12, 0.5), 12);
    EXPECT_EQ(UIFonts::scaledSize(12, 2), 24);
    EXPECT_EQ(UIFonts::system(12, 2).pixelSize(), 24);
    EXPECT_EQ(UIFonts::system(12).weight(), QFont::Bold);
    EXPECT_EQ(UIFonts::mono(9, 1, QFont::Medium).weight(), QFont::Medium);
    EXPECT_EQ(Colors::bunting.size(), 5u);
    EXPECT_EQ(blendColor(Colors::groundTop, Colors::glow, 2), Colors::glow);
}

}  // namespace
}  // namespace tinkertent
