// Layer surfaces on a private headless sway, at one and two pixels a point. The strip's: after a
// run of frames, some sent faster than the compositor takes them, the output shows exactly the
// last picture (with a patch laid over it) at the bottom of the output, a margin above its edge,
// pixel for pixel at the output's scale (stripes one pixel wide stay sharp), and the frames
// damaged only the places that changed. A notice's: at the top, centred, where it was put. A
// surface sway stops showing (under a fullscreen window) says so, and says so again when it shows
// again, with the picture as it was last drawn.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/LayerSurface.h"
#include "support/Sway.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using testsupport::Sway;
using testsupport::XServer;
using wayland::LayerSurface;
namespace fs = std::filesystem;

// `over` laid on an opaque `under`, as the compositor blends a premultiplied pixel.
QRgb blend(QRgb over, QRgb under) {
    const int a = qAlpha(over);
    const auto channel = [a](int o, int u) { return o + u * (255 - a) / 255; };
    return qRgb(channel(qRed(over), qRed(under)), channel(qGreen(over), qGreen(under)),
                channel(qBlue(over), qBlue(under)));
}

int difference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The output as the compositor shows it, at its own pixels.
QImage screen() {
    const fs::path shot = fs::temp_directory_path() / "tinkertent-layer-surface.png";
    if (XServer::run({"grim", shot.string()}) != 0) return {};
    return QImage(QString::fromStdString(shot.string()));
}

// The worst difference between `wanted` (on the desktop's colour) and the shot's pixels from
// `at` on; where it is.
std::pair<int, QPoint> worstDifference(const QImage& shot, const QImage& wanted, QPoint at) {
    const QRgb background = QColor(Sway::kBackground).rgb();
    std::pair<int, QPoint> worst{0, QPoint()};
    for (int y = 0; y < wanted.height(); ++y) {
        for (int x = 0; x < wanted.width(); ++x) {
            const int d = difference(shot.pixel(at.x() + x, at.y() + y), blend(wanted.pixel(x, y), background));
            if (d > worst.first) worst = {d, QPoint(x, y)};
        }
    }
    return worst;
}

// One application for the whole program, on no screen of its own.
class GuiApp : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "desktop_sway_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QGuiApplication> app_;
};
[[maybe_unused]] ::testing::Environment* const guiApp = ::testing::AddGlobalTestEnvironment(new GuiApp);

class LayerSurfaceSway : public ::testing::TestWithParam<int> {};

TEST_P(LayerSurfaceSway, TheOutputShowsTheLastPictureAtItsScaleAndOnlyChangedPlacesAreDamaged) {
    const int scale = GetParam();
    Sway sway(scale);
    ASSERT_TRUE(sway.ok()) << sway.log();

    const QSize size(Sway::kWidth, 150);
    auto strip = LayerSurface::create({.size = size, .edge = LayerSurface::Edge::bottom, .fromEdge = 80});
    ASSERT_TRUE(strip) << "sway offers the layer shell";
    ASSERT_EQ(strip->pixelRatio(), scale) << "drawn at the output's scale";

    QImage& picture = strip->image(size * scale);
    picture.fill(Qt::transparent);
    picture.setDevicePixelRatio(scale);
    {
        QPainter p(&picture);
        p.fillRect(QRect(0, 130, size.width(), 20), QColor(120, 70, 30));  // the ground
        p.fillRect(QRect(100, 40, 300, 30), QColor(255, 255, 255, 128));   // half see-through
    }
    // Stripes a pixel wide: blurred or doubled wherever the compositor scales the picture up.
    for (int y = 10 * scale; y < 30 * scale; ++y)
        for (int x = 600 * scale; x < 640 * scale; ++x)
            picture.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    picture.setDevicePixelRatio(1);
    strip->show(QRegion(picture.rect()), QPoint(0, 0));
    // A small square crosses the strip, a step a frame; every third frame goes out without the
    // event loop turning, so the compositor still holds the buffers then.
    QRect square(0, 80 * scale, 40 * scale, 40 * scale);
    const QImage patch = [] {
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0, 200, 0));
        return image;
    }();
    const QPoint patchAt(1240 * scale, 6 * scale);
    long long changed = 0;
    for (int step = 0; step < 40; ++step) {
        const QRect next = square.translated(30 * scale, 0);
        {
            QPainter p(&picture);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(square, Qt::transparent);
            p.fillRect(next, QColor(200, 30, 30));
        }
        const QRegion places = QRegion(square) + next;
        if (step % 5 == 0) {
            strip->show(patch, patchAt);
            changed += 20 * 20;
        }
        strip->show(places, QPoint(0, 0));
        for (const QRect& r : places) changed += static_cast<long long>(r.width()) * r.height();
        square = next;
        if (step % 3 != 0) testsupport::runEventsFor(std::chrono::milliseconds(5));
    }

    // What the output should show in the strip's band: the picture with the patch over it, on the
    // desktop's colour, at the output's pixels.
    QImage wanted = picture.copy();
    {
        QPainter p(&wanted);
        p.drawImage(patchAt, patch);
    }
    const int top = (Sway::kHeight - 80 - size.height()) * scale;
    std::pair<int, QPoint> worst;
    QImage shot;
    const bool shown = testsupport::waitUntil([&] {
        shot = screen();
        if (shot.size() != QSize(Sway::kWidth, Sway::kHeight) * scale) return false;
        worst = worstDifference(shot, wanted, QPoint(0, top));
        const QColor background(Sway::kBackground);
        return worst.first <= 2 && shot.pixelColor(5, top - 1) == background &&
               shot.pixelColor(5, top + wanted.height()) == background;
    });
    shot.save(QString::fromStdString(
        (fs::temp_directory_path() / ("tinkertent-layer-strip-" + std::to_string(scale) + "x.png")).string()));
    EXPECT_TRUE(shown) << "worst difference " << worst.first << " at " << worst.second.x() << "," << worst.second.y();

    const auto counts = strip->counts();
    EXPECT_GE(counts.frames, 2);
    const long long whole = static_cast<long long>(wanted.width()) * wanted.height();
    // The first frame is whole; after it, only what changed (a frame that waited takes what came
    // meanwhile together).
    EXPECT_LE(counts.damagedPixels, whole + changed);
}

TEST_P(LayerSurfaceSway, ANoticeShowsWhereItIsPutAndComesAndGoes) {
    const int scale = GetParam();
    Sway sway(scale);
    ASSERT_TRUE(sway.ok()) << sway.log();
    const QSize size(360, 72);
    auto notice = LayerSurface::create({.size = size,
                                        .edge = LayerSurface::Edge::top,
                                        .fromEdge = 56,
                                        .layer = LayerSurface::Layer::overlay,
                                        .besidePanels = true});
    ASSERT_TRUE(notice);
    notice->setInputRegion(QRegion());
    const auto paint = [&](QColor colour) {
        QImage& picture = notice->image(size * scale);
        picture.fill(colour);
        notice->show(QRegion(picture.rect()), QPoint(0, 0));
        return picture.copy();
    };
    const QPoint at((Sway::kWidth - size.width()) / 2 * scale, 56 * scale);
    const auto showsExactly = [&](const QImage& wanted) {
        return testsupport::waitUntil([&] {
            const QImage shot = screen();
            return shot.size() == QSize(Sway::kWidth, Sway::kHeight) * scale &&
                   worstDifference(shot, wanted, at).first <= 2 &&
                   shot.pixelColor(at - QPoint(1, 1)) == QColor(Sway::kBackground);
        });
    };
    EXPECT_TRUE(showsExactly(paint(QColor(200, 180, 40))));

    // Hidden, then shown again with a new look.
    notice->setShown(false);
    EXPECT_TRUE(testsupport::waitUntil([&] {
        const QImage shot = screen();
        return !shot.isNull() && shot.pixelColor(at + QPoint(10, 10)) == QColor(Sway::kBackground);
    }));
    const QImage again = paint(QColor(40, 180, 200));
    notice->setShown(true);
    EXPECT_TRUE(showsExactly(again));
}

INSTANTIATE_TEST_SUITE_P(Scales, LayerSurfaceSway, ::testing::Values(1, 2),
                         [](const auto& info) { return "scale" + std::to_string(info.param); });

// A fullscreen window covers the top layer on sway, which then answers the surface's frames no
// more (as it would with its output off); sway's headless outputs cannot be turned off.
TEST(LayerSurfacePacing, ASurfaceTheCompositorStopsShowingSaysSoAndSaysAgainWhenItShows) {
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    const QSize size(Sway::kWidth, 150);
    auto strip = LayerSurface::create({.size = size, .edge = LayerSurface::Edge::bottom, .fromEdge = 80});
    ASSERT_TRUE(strip);
    std::vector<bool> told;
    strip->setDrawingHandler([&](bool drawing) { told.push_back(drawing); });

    // Drawn as a stage draws: a new picture every sixtieth of a second, whatever is answered.
    QImage& picture = strip->image(size);
    int step = 0;
    QColor colour;
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, [&] {
        colour = QColor(40 + step % 200, 120, 200 - step % 200);
        ++step;
        picture.fill(colour);
        strip->show(QRegion(picture.rect()), QPoint(0, 0));
    });
    frames.start(16);
    const auto sent = [&] { return strip->counts().frames; };
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent() >= 20; }));

    ASSERT_EQ(XServer::run({"swaymsg", "exec", "xev"}), 0);
    ASSERT_TRUE(testsupport::waitUntil([] { return Sway::windows().focused == "Event Tester"; })) << Sway::tree();
    ASSERT_EQ(XServer::run({"swaymsg", "fullscreen", "enable"}), 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !told.empty() && !told.back(); }));

    ASSERT_EQ(XServer::run({"swaymsg", "fullscreen", "disable"}), 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return told.back(); }));
    const long back = sent();
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent() >= back + 20; })) << "the frames go on";

    // The last picture drawn reaches the output.
    frames.stop();
    const int top = Sway::kHeight - 80 - size.height();
    EXPECT_TRUE(testsupport::waitUntil([&] {
        const QImage shot = screen();
        return !shot.isNull() && difference(shot.pixel(Sway::kWidth / 2, top + 75), colour.rgb()) <= 2;
    }));
}

}  // namespace
}  // namespace tinkertent
