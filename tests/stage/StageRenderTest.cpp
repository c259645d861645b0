// Whole frames painted into images: the backdrop, banner, meter and gears where the layout puts
// them at two scales, every act's figure, the idle scenes, a frame drawn before its texts were
// set, and the frames a person looks at (written as PNG files when TT_STAGE_PNG_DIR names a
// folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <span>
#include <string>
#include <thread>
#include <utility>

#include <QFontMetricsF>

#include "FakeAgentLink.h"
#include "ScriptedRandom.h"
#include "StageRig.h"
#include "flea/paint/PaintColor.h"
#include "flea/paint/StraightStrokes.h"
#include "flea/paint/UIFonts.h"
#include "platform/desktop/TextPictures.h"
#include "stage/AgentAnchors.h"
#include "stage/AgentBubble.h"
#include "stage/AgentOverlays.h"
#include "stage/EffectPainter.h"
#include "stage/Gear.h"
#include "stage/PaintShapes.h"
#include "stage/StageFonts.h"
#include "support/BusyTextThread.h"

namespace tinkertent {
namespace {

using namespace stagetest;

QImage scaled(const QImage& image, int factor) {
    return image.scaled(image.width() * factor, image.height() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The largest difference of any channel of any pixel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return most;
}

// The sum of an image's alpha over all its pixels.
double totalInk(const QImage& image) {
    double ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ink += qAlpha(image.pixel(x, y));
    }
    return ink;
}

// `draw` painted into a width × height point image at `ratio`, first as the stage paints (straight
// into the pixels where it can), then through the painter's own ways: a clip of more than one
// rectangle, all of them holding the image or lying past it, sends every drawing there.
std::pair<QImage, QImage> paintedBothWays(int width, int height, double ratio,
                                          const std::function<void(QPainter&)>& draw) {
    const auto paint = [&](bool clipped) {
        QImage image(static_cast<int>(width * ratio), static_cast<int>(height * ratio),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        if (clipped) painter.setClipRegion(QRegion(0, 0, width, height) + QRegion(0, height, 10, 1));
        draw(painter);
        return image;
    };
    return {paint(false), paint(true)};
}

class StageBackdrop : public ::testing::TestWithParam<double> {};

TEST_P(StageBackdrop, GroundBuntingTentsBannerMeterAndGearsSitWhereTheLayoutPutsThem) {
    const double s = GetParam();
    StageRig rig({.width = 1000, .height = 150, .settings = {.uiScale = s}});
    rig.frame();
    const double G = rig.stage.groundY();
    const QImage image = rig.render();

    EXPECT_TRUE(near(pixel(image, 10, G + 1), Colors::groundTop));
    EXPECT_TRUE(near(pixel(image, 10, G + 10), Colors::ground));
    EXPECT_TRUE(near(pixel(image, 25, 12 * s), Colors::bunting[0]));
    EXPECT_TRUE(near(pixel(image, 75, 12 * s), Colors::bunting[1]));
    EXPECT_EQ(pixel(image, 975, 12 * s).alpha(), 0) << "the last pennant is left out";
    EXPECT_TRUE(near(pixel(image, 45 + 6 * s, 30 * s), Colors::tentRed));
    EXPECT_TRUE(near(pixel(image, 45 + 18 * s, 30 * s), Colors::tentStripe));
    EXPECT_TRUE(near(pixel(image, 1000 - 45 - 60 * s + 6 * s, 30 * s), Colors::tentRed));
    EXPECT_TRUE(near(pixel(image, 45 + 30 * s, 21 * s), Colors::gold)) << "the knob";

    const double w = QFontMetricsF(UIFonts::system(12, s)).horizontalAdvance(QStringLiteral("~ TINKERTENT ~"));
    const double x = (1000 - w) / 2;
    EXPECT_TRUE(near(pixel(image, x - 6, 24 * s - 9 + 3), Colors::bannerBg)) << "the banner's margin";
    EXPECT_TRUE(near(pixel(image, x - 12, 24 * s), Colors::gold)) << "its border";

    EXPECT_TRUE(near(pixel(image, 1000 - 70 * s, G + 9 * s), Rgba{0.16, 0.10, 0.03})) << "the empty meter";
    EXPECT_TRUE(near(pixel(image, 1000 - 110 * s - 3, G + 9 * s), Colors::ground))
        << "the meter's frame is one point wide, whatever was stroked before";

    EXPECT_TRUE(near(pixel(image, 30 * s, 50 * s), Colors::gold)) << "gear axle";
    EXPECT_TRUE(near(pixel(image, 30 * s + 5 * s, 50 * s), Colors::brassDark)) << "gear hub";
    EXPECT_TRUE(near(pixel(image, 1000 - 60 * s, 80 * s), Colors::gold));
}

INSTANTIATE_TEST_SUITE_P(Scales, StageBackdrop, ::testing::Values(1.0, 1.4));

class StageActs : public ::testing::TestWithParam<double> {};

TEST_P(StageActs, EveryActDrawsItsApparatusAndFigure) {
    StageRig rig({.width = 1000, .height = 150, .settings = {.uiScale = GetParam()}});
    rig.frame();
    StageShow& st = StageTestAccess::show(rig.stage);
    const double G = st.groundY;
    st.juggling.dropped = false;
    st.juggling.throwBoost = 0;
    st.juggling.phase = std::numbers::pi;
    st.motorcycle.phase = 0.5;
    const QImage image = rig.render();

    EXPECT_TRUE(near(pixel(image, 30, G - 20), Colors::platform)) << "tightrope pole";
    EXPECT_TRUE(near(pixel(image, 80, G - 30), Colors::rope)) << "the rope, sagging 5 in the middle";
    EXPECT_TRUE(near(pixel(image, 230, G - 30), Colors::platform)) << "trapeze post";
    EXPECT_TRUE(near(pixel(image, 240, G - 65), Colors::rope)) << "trapeze perch";
    EXPECT_TRUE(near(pixel(image, 390, G - 15), Colors::platform)) << "cannon net post";
    EXPECT_TRUE(near(pixel(image, 321.9, G - 29), Colors::cannon)) << "cannon barrel";
    EXPECT_TRUE(near(pixel(image, 400, G), Colors::platform)) << "strongman mat";
    EXPECT_TRUE(near(pixel(image, 396, G - 20), SystemColors::gray)) << "barbell plate";
    EXPECT_TRUE(near(pixel(image, 420, G - 11), Colors::flea)) << "strongman's body";
    EXPECT_TRUE(near(pixel(image, 422, G - 14), Colors::fleaLight)) << "strongman's head";
    EXPECT_TRUE(near(pixel(image, 520, G - 14), Colors::platform)) << "unicycle seat post";
    EXPECT_TRUE(near(pixel(image, 625, G - 67.5), Colors::bunting[0])) << "the top ball";
    EXPECT_TRUE(near(pixel(image, 774, G - 25), Rgba{1, 0.4, 0})) << "torch head";
    EXPECT_TRUE(near(pixel(image, 870, G - 8), Colors::platform)) << "take-off ramp";
    EXPECT_TRUE(near(pixel(image, 855 + 47.5, G - 21 - 16 - 11), Colors::flea)) << "the rider at the top of the jump";
}

INSTANTIATE_TEST_SUITE_P(Scales, StageActs, ::testing::Values(1.0, 1.4));

TEST(StageRender, FullEnergyShowsAFullRedMeterAndTheStorm) {
    StageRig rig;
    rig.stage.energy().value = rig.stage.energy().smooth = 100;
    const QImage image = rig.render();
    EXPECT_TRUE(near(pixel(image, 1000 - 35, 135 + 9), Rgba{1.0, 0.27, 0.27}));
    rig.stage.energy().smooth = 39;
    const QImage green = rig.render();
    EXPECT_TRUE(near(pixel(green, 890 + 30, 144), Rgba{0.27, 0.80, 0.27}));
    EXPECT_TRUE(near(pixel(green, 890 + 32, 144), Rgba{0.16, 0.10, 0.03})) << "31.2 points of green";
}

TEST(StageRender, TheSparkleStormMovesWithTheInjectedClock) {
    StageRig rig;
    rig.stage.energy().smooth = 100;
    ScriptedRandom colours({0.3});
    StageRenderer renderer(&colours);
    const auto paint = [&] {
        QImage image(1000, 150, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.draw(painter, rig.stage);
        return image;
    };
    const QImage first = paint();
    EXPECT_EQ(paint(), first) << "the same moment draws the same storm";
    rig.clock.advance(3);
    EXPECT_NE(paint(), first) << "another moment moves it";
    rig.stage.energy().smooth = 75;
    const QImage calm = paint();
    rig.clock.advance(3);
    EXPECT_EQ(paint(), calm) << "no storm at 0.75";
}

// The strip's and the tray popup's renderers each draw the storm of their own source.
TEST(StageRender, EachRendererDrawsTheStormOfItsOwnSource) {
    StageRig rig;
    rig.stage.energy().smooth = 100;
    const auto paint = [&](StageRenderer& renderer) {
        QImage image(1000, 150, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.draw(painter, rig.stage);
        return image;
    };
    SystemRandomSource one{1};
    SystemRandomSource two{2};
    SystemRandomSource twoAgain{2};
    StageRenderer first(&one);
    StageRenderer second(&two);
    const QImage drawnFirst = paint(first);
    const QImage drawnSecond = paint(second);
    EXPECT_NE(drawnSecond, drawnFirst) << "another source, another storm";
    StageRenderer alone(&twoAgain);
    EXPECT_EQ(paint(alone), drawnSecond) << "the same source, the same storm, whichever renderer drew first";
}

TEST(StageRender, OpacitiesBeyondOneAreClampedBeforePainting) {
    EXPECT_EQ(paintColor(Colors::gold, 2.0).alphaF(), 1.0f);
    EXPECT_EQ(paintColor(Colors::gold, -1.0).alphaF(), 0.0f);
    EXPECT_EQ(paintColor(Colors::gold, std::nan("")).alphaF(), 0.0f);
    EXPECT_EQ(paintColor(Rgba{2, -1, 0.5, 1}).redF(), 1.0f);

    StageRig rig;
    // A particle born with twice its reference life draws fully opaque at its centre.
    StageTestAccess::show(rig.stage).particles.particles = {Particle{.x = 500,
                                                                     .y = 60,
                                                                     .life = 0.8,
                                                                     .maxLife = 0.4,
                                                                     .color = Colors::bunting[1],
                                                                     .size = 3,
                                                                     .shape = ParticleShape::circle}};
    const QImage image = rig.render();
    EXPECT_TRUE(near(pixel(image, 500, 60), Colors::bunting[1]));
}

// The small shapes (particles, rings, sparkles, the audience) go straight into an image's pixels,
// or through a layer when the painter clips; both must look like the same frame, and a painter
// that shifts the stage must get the same frame, shifted, with nothing outside it.
TEST(StageRender, SmallShapesLookTheSameWhicheverWayThePainterGoes) {
    StageRig rig;
    for (int i = 0; i < 90; ++i) {
        if (i % 2 == 0) rig.stage.energy().addKeypress();
        if (i % 12 == 0) rig.stage.energy().addClick();
        rig.frame();
    }
    ASSERT_GT(rig.stage.particles().particles.size(), 100u);
    ASSERT_FALSE(rig.stage.shockwaves().empty());

    const auto paint = [&](QImage& image, const std::function<void(QPainter&)>& setUp) {
        image.fill(Qt::transparent);
        SystemRandomSource colours{5};
        StageRenderer renderer(&colours);
        QPainter painter(&image);
        setUp(painter);
        renderer.draw(painter, rig.stage);
    };

    QImage direct(1000, 150, QImage::Format_ARGB32_Premultiplied);
    paint(direct, [](QPainter&) {});
    QImage layered(1000, 150, QImage::Format_ARGB32_Premultiplied);
    paint(layered, [&](QPainter& painter) { painter.setClipRect(layered.rect()); });
    EXPECT_LE(largestDifference(direct, layered), 4);

    QImage shifted(1040, 180, QImage::Format_ARGB32_Premultiplied);
    paint(shifted, [](QPainter& painter) { painter.translate(20, 10); });
    EXPECT_LE(largestDifference(direct, shifted.copy(20, 10, 1000, 150)), 4);
    int outside = 0;
    for (int y = 0; y < shifted.height(); ++y) {
        for (int x = 0; x < shifted.width(); ++x) {
            if ((x < 20 || x >= 1020 || y < 10 || y >= 160) && qAlpha(shifted.pixel(x, y)) != 0) ++outside;
        }
    }
    EXPECT_EQ(outside, 0) << "particles flying off the stage are not drawn past it";
}

TEST(StageRender, TheRopePaintedStraightLooksAsThePenStrokesIt) {
    for (const double ratio : {1.0, 1.25, 2.0}) {
        for (const double bend : {0.1, 0.5, 0.83}) {
            std::array<QPointF, 25> rope;
            for (int i = 0; i <= 24; ++i) {
                const double t = i / 24.0;
                rope[static_cast<std::size_t>(i)] =
                    QPointF(192 * t, 5 * std::sin(std::numbers::pi * t) + std::max(0.0, 3 - 25 * std::abs(t - bend)));
            }
            const auto [straight, stroked] = paintedBothWays(210, 24, ratio, [&](QPainter& painter) {
                painter.translate(5.3, 7.6);
                paint::strokeRope(painter, rope, Colors::rope, 2);
            });
            // The stroker lays a little more ink inside a bend than the band holds: a few pixels
            // there differ, by a fifth at most.
            EXPECT_LE(largestDifference(straight, stroked), 64) << "ratio " << ratio << ", bend at " << bend;
            int apart = 0;
            for (int y = 0; y < straight.height(); ++y) {
                for (int x = 0; x < straight.width(); ++x) {
                    if (std::abs(qAlpha(straight.pixel(x, y)) - qAlpha(stroked.pixel(x, y))) > 16) ++apart;
                }
            }
            EXPECT_NEAR(totalInk(straight) / totalInk(stroked), 1, 0.02) << "ratio " << ratio << ", bend at " << bend;
            EXPECT_LE(apart, 6) << "ratio " << ratio << ", bend at " << bend;
        }
    }
}

TEST(StageRender, ARopeBentAnewLaysWhatARopeDrawnAfreshLays) {
    // The rope keeps its columns from one drawing to the next and works out again only those near
    // the points that moved; drawn after another rope, it works out every column.
    const auto rope = [](double bend) {
        std::array<QPointF, 25> points;
        for (int i = 0; i <= 24; ++i) {
            const double t = i / 24.0;
            points[static_cast<std::size_t>(i)] =
                QPointF(192 * t, 5 * std::sin(std::numbers::pi * t) + std::max(0.0, 3 - 25 * std::abs(t - bend)));
        }
        return points;
    };
    // The last of the ropes drawn one after another, each 2 points thick unless given.
    using Rope = std::pair<std::array<QPointF, 25>, double>;
    const auto last = [](double ratio, std::initializer_list<Rope> ropes) {
        QImage image(static_cast<int>(210 * ratio), static_cast<int>(24 * ratio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        for (const auto& [points, width] : ropes) {
            image.fill(QColor(20, 40, 60, 200));
            QPainter painter(&image);
            painter.translate(5.3, 7.6);
            paint::strokeRope(painter, points, Colors::rope, width);
        }
        return image;
    };
    for (const double ratio : {1.0, 1.25, 2.0}) {
        for (const auto& [before, bend] :
             {std::pair{0.3, 0.35}, std::pair{0.5, 0.9}, std::pair{0.05, 0.02}, std::pair{0.6, 0.6}}) {
            const QImage bentAnew = last(ratio, {Rope{rope(0.5), 3}, Rope{rope(before), 2}, Rope{rope(bend), 2}});
            const QImage afresh = last(ratio, {Rope{rope(before), 3}, Rope{rope(bend), 2}});
            EXPECT_EQ(bentAnew, afresh) << "ratio " << ratio << ", bent at " << before << " then " << bend;
        }
    }
}

// The images kept for words and gears are shared by every stage on a thread; a near twin painted
// before (the other stage's, a hair larger or at another ratio) must not stand in for one.
TEST(StageRender, AKeptEffectImageIsTheOneItsOwnDrawingMakes) {
    const auto gear = [](double radius, double ratio) {
        QImage image(static_cast<int>(80 * ratio), static_cast<int>(80 * ratio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        EffectPainter::draw(painter, Gear{.x = 40, .y = 40, .radius = radius, .teeth = 8, .angle = 10});
        return image;
    };
    const auto word = [](double ratio) {
        QImage image(static_cast<int>(120 * ratio), static_cast<int>(40 * ratio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        EffectPainter::draw(painter, FloatingText{.x = 10,
                                                  .y = 5,
                                                  .text = "TWIN!",
                                                  .color = Colors::gold,
                                                  .life = 1.5,
                                                  .maxLife = 1.2,
                                                  .sizeMultiplier = 1,
                                                  .alive = true});
        return image;
    };
    // A thread of its own starts with no kept images: there each is painted afresh.
    QImage gearAfresh;
    QImage wordAfresh;
    std::thread([&] {
        gearAfresh = gear(17.5, 1.5);
        wordAfresh = word(1.5);
    }).join();
    ASSERT_NE(gear(17.501, 1.5), gearAfresh) << "the twin gear looks different";
    EXPECT_NE(word(1.502), wordAfresh) << "so does the twin word";
    EXPECT_EQ(gear(17.5, 1.5), gearAfresh);
    EXPECT_EQ(word(1.5), wordAfresh);
}

TEST(StageRender, ATurningGearShowsItsTeethWithinHalfADegree) {
    // Drawn at a pixel ratio of 2 the gear comes from its pictures; scaled by the painter instead,
    // it is painted in place at its very angle. Its centre sits on a quarter pixel, as pictures do.
    const auto draw = [](double angle, bool pictured) {
        const Gear gear{.x = 30.25, .y = 30.5, .radius = 18, .teeth = 8, .angle = angle, .spin = 120};
        QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        if (pictured) image.setDevicePixelRatio(2);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            if (!pictured) p.scale(2, 2);
            EffectPainter::draw(p, gear);
        }
        image.setDevicePixelRatio(1);
        return image;
    };
    // On a half degree, the picture is the gear painted in place; the teeth repeat every 45 degrees.
    for (const double angle : {0.0, 7.5, -0.5, -50.0, 400.0}) {
        EXPECT_LE(largestDifference(draw(angle, true), draw(angle, false)), 4) << "at " << angle << " degrees";
    }
    // Between, it is the nearest half degree's.
    EXPECT_EQ(draw(7.3, true), draw(7.5, true));
    EXPECT_EQ(draw(7.2, true), draw(7.0, true));
    EXPECT_EQ(draw(-50.1, true), draw(40.0, true));
}

TEST(StageRender, WheelsAndBallsPaintedStraightLookAsThePainterDrawsThem) {
    for (const double ratio : {1.0, 1.25, 2.0}) {
        for (const double turn : {0.0, 33.0}) {
            const auto [straight, stroked] = paintedBothWays(40, 40, ratio, [&](QPainter& painter) {
                painter.translate(17.3, 19.6);
                painter.rotate(turn);
                paint::strokeCircle(painter, QPointF(1.5, -0.5), 8, Colors::wheel, 2);
                paint::strokeCircle(painter, QPointF(-8.5, 1.5), 4.5, Colors::wheel, 2);
                paint::fillCircle(painter, QPointF(9.2, 8.7), 4, Colors::bunting[0]);
            });
            // Each pixel is covered by the band within half a pixel of its centre, which on a small
            // circle lays a few hundredths more ink than the stroker, and an edge pixel may differ by
            // some seventy levels.
            EXPECT_NEAR(totalInk(straight) / totalInk(stroked), 1, 0.05) << "ratio " << ratio << ", turned " << turn;
            EXPECT_LE(largestDifference(straight, stroked), 72) << "ratio " << ratio << ", turned " << turn;
        }
    }
}

TEST(StageRender, StraightLinesPaintedStraightLookAsThePenStrokesThem) {
    // Lines as the legs stand, and spokes that all overlap at the hub. The colour is translucent:
    // where lines overlap, ink laid once where the painter lays it twice would show.
    const Rgba ink = Colors::platform.withAlpha(0.6);
    const std::array<QLineF, 3> legs{QLineF(-6, 2, -4, 9.5), QLineF(0.3, 2, 2.3, 6.2), QLineF(6, 2, 11, 3.1)};
    std::array<QLineF, 6> spokes;
    for (std::size_t k = 0; k < spokes.size(); ++k) {
        const double a = static_cast<double>(k) * std::numbers::pi / 3 + 0.2;
        spokes[k] = QLineF(0, 0, 9 * std::cos(a), 9 * std::sin(a));
    }
    for (const std::span<const QLineF> lines : {std::span<const QLineF>(legs), std::span<const QLineF>(spokes)}) {
        for (const double ratio : {1.0, 1.25, 2.0}) {
            for (const double turn : {0.0, 33.0}) {
                for (const double width : {1.0, 1.7, 2.0, 4.0}) {
                    const auto [straight, stroked] = paintedBothWays(40, 40, ratio, [&](QPainter& painter) {
                        painter.translate(17.3, 19.6);
                        painter.rotate(turn);
                        paint::strokeLines(painter, lines, ink, width);
                    });
                    const std::string where = std::to_string(lines.size()) + " lines, ratio " + std::to_string(ratio) +
                                              ", turned " + std::to_string(turn) + ", width " + std::to_string(width);
                    EXPECT_NEAR(totalInk(straight) / totalInk(stroked), 1, 0.03) << where;
                    EXPECT_LE(largestDifference(straight, stroked), 24) << where;
                }
            }
        }
    }
}

TEST(StageRender, TheCannonsFlashPaintedStraightLooksAsThePainterFillsIt) {
    for (const double ratio : {1.0, 2.0}) {
        for (const double flash : {1.0, 0.35}) {
            const auto [straight, filled] = paintedBothWays(44, 44, ratio, [&](QPainter& painter) {
                paint::fillCircle(painter, QPointF(21.7, 22.2), 18 * flash, SystemColors::orange.withAlpha(flash));
            });
            // (An edge pixel may differ by some thirty levels, as on the wheels.)
            EXPECT_NEAR(totalInk(straight) / totalInk(filled), 1, 0.02) << "ratio " << ratio << ", flash " << flash;
            EXPECT_LE(largestDifference(straight, filled), 36) << "ratio " << ratio << ", flash " << flash;
        }
    }
}

TEST(StageRender, IdleScenesReplaceTheActs) {
    for (const auto story : {IdleStory::stargazing, IdleStory::campfire, IdleStory::sandwich}) {
        StageRig rig({.settings = {.idleFast = true, .idleStory = story}});
        rig.run(2.5);
        ASSERT_EQ(rig.stage.idlePhase(), 3);
        const QImage image = rig.render();
        EXPECT_EQ(pixel(image, 30, 115).alpha(), 0) << "no tightrope pole while idle";
        if (story == IdleStory::campfire) {
            EXPECT_TRUE(near(pixel(image, 500 - 5, 135 - 3 + 1), Colors::ground)) << "the log";
        }
        if (story == IdleStory::stargazing) {
            EXPECT_TRUE(near(pixel(image, 500, 131), Colors::flea)) << "the middle stargazer";
        }
    }
}

// The frames before the thread that sets texts has set them (the font database's first load
// takes seconds) are drawn without them, and nothing keeps what was drawn so: once they are set,
// the frame is the one drawn where every text waited for its answer.
TEST(StageRender, AFrameDrawnBeforeItsTextsWereSetShowsThemOnceTheyAre) {
    using namespace std::chrono_literals;
    FakeLink link;
    // At a scale nothing else draws at, so that the banner's texts are new to the thread; two
    // lines nobody else says, in bubbles, one of them measured before (its picture is then kept
    // by the size it will have); a refusal's pill; the words a click raises.
    const RigOptions options{.settings = {.uiScale = 1.3}, .agent = &link};
    const std::string measured = "Juggling pins at dawn, twice!";
    const auto play = [&](StageRig& rig, AgentOverlays& overlays) {
        rig.renderer.setAgentOverlays(&overlays);
        rig.frame();
        link.lines[std::string(AgentAnchors::residents[2])] = {measured, rig.clock.now()};
        link.lines[std::string(AgentAnchors::residents[6])] = {"A cannon, a net, a hope.", rig.clock.now()};
        link.flickers.insert(std::string(AgentAnchors::residents[4]));
        for (int click = 0; click < 3; ++click) rig.stage.onClick();
        rig.frame();
    };
    StageRig rig(options);
    AgentOverlays overlays(link);
    play(rig, overlays);
    TextPictures& texts = TextPictures::shared();
    (void)texts.metrics(StageFonts::bubble(), QString::fromStdString(measured));
    texts.answerMainThreadWithin(0ms);
    QImage during;
    {
        testsupport::BusyTextThread busy(texts);
        during = rig.render();
        EXPECT_FALSE(busy.done()) << "the thread was busy all along";
    }
    texts.waitUntilPrepared();
    texts.answerMainThreadWithin(std::nullopt);
    const QImage after = rig.render();

    // The same frame drawn on a thread of its own: its questions wait, and its caches are its own.
    QImage waited;
    std::thread([&] {
        StageRig other(options);
        AgentOverlays otherOverlays(link);
        play(other, otherOverlays);
        waited = other.render();
    }).join();
    EXPECT_GT(largestDifference(during, waited), 0) << "drawn without the texts";
    EXPECT_EQ(largestDifference(after, waited), 0);
    keep(during, "texts-not-set-yet");
    keep(after, "texts-set");
    keep(waited, "texts-waited");
}

TEST(AgentBubble, LongLinesAreCutByCharactersNotBytes) {
    EXPECT_EQ(agentBubbleText(std::string(36, 'a')), std::string(36, 'a'));
    EXPECT_EQ(agentBubbleText(std::string(40, 'a')), std::string(34, 'a') + "…");
    std::string family;
    for (int i = 0; i < 40; ++i) family += "👨‍👩‍👧";
    std::string expected;
    for (int i = 0; i < 34; ++i) expected += "👨‍👩‍👧";
    EXPECT_EQ(agentBubbleText(family), expected + "…") << "a family emoji is one character";
    std::string accents;
    for (int i = 0; i < 36; ++i) accents += "e\u0301";
    EXPECT_EQ(agentBubbleText(accents), accents) << "36 accented letters fit";
}

TEST(AgentBubble, ABubbleNarrowedToAWidthFitsItWithAsMuchOfTheLineAsFits) {
    const std::string line(36, 'a');
    const QRectF whole = agentBubble(line).extent;
    EXPECT_EQ(agentBubble(line, whole.width()).extent, whole) << "wide enough: the line is whole";
    for (const double widest : {whole.width() - 1, 120.0, 40.0}) {
        const QRectF narrowed = agentBubble(line, widest).extent;
        EXPECT_LE(narrowed.width(), widest);
        EXPECT_GT(narrowed.width(), widest - 10) << "cut by no more than it must be";
    }
}

TEST(StageLook, FramesToLookAt) {
    if (std::getenv("TT_STAGE_PNG_DIR") == nullptr) {
        GTEST_SKIP() << "only writes pictures to look at: set TT_STAGE_PNG_DIR to a folder to have them";
    }
    StageRig rig({.width = 1000, .height = 150});
    rig.run(1);
    keep(rig.render(), "rest");
    keep(scaled(rig.render().copy(0, 50, 500, 100), 4), "rest-zoom-left");
    keep(scaled(rig.render().copy(500, 50, 500, 100), 4), "rest-zoom-right");

    StageRig busy({.width = 1000, .height = 150});
    // Brisk typing (about twelve keys a second) with a click every 40 frames.
    for (int i = 0; i < 180; ++i) {
        if (i % 5 == 0) busy.stage.energy().addKeypress();
        if (i % 40 == 0) busy.stage.energy().addClick();
        busy.frame();
    }
    keep(busy.render(), "full");
    keep(scaled(busy.render().copy(0, 50, 500, 100), 4), "full-zoom-left");
    keep(scaled(busy.render().copy(500, 50, 500, 100), 4), "full-zoom-right");

    for (const auto story : {IdleStory::stargazing, IdleStory::campfire, IdleStory::sandwich}) {
        for (const bool sleeping : {false, true}) {
            StageRig idle({.width = 1000, .height = 150, .settings = {.idleFast = true, .idleStory = story}});
            idle.run(sleeping ? 4.2 : 2.5);
            const std::string name = std::string(enumName(story)) + (sleeping ? "-asleep" : "-awake");
            keep(idle.render(), name);
            keep(scaled(idle.render(), 4).copy(1600, 200, 800, 400), name + "-zoom");
        }
    }
}

}  // namespace
}  // namespace tinkertent
