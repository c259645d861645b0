// The strip's layer surface on a private headless sway: after a run of frames, some sent faster
// than the compositor takes them, the output shows exactly the last picture (with a patch laid
// over it) at the bottom of the output, a margin above its edge, and the frames damaged only the
// places that changed.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/desktop/LayerStrip.h"
#include "support/EventLoopWait.h"
#include "support/Sway.h"
#include "support/TempDir.h"

namespace tinkertent {
namespace {

using testsupport::Sway;
using testsupport::XServer;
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

TEST(LayerStripSway, TheOutputShowsTheLastPictureAndOnlyChangedPlacesAreDamaged) {
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "desktop_sway_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    const QSize size(Sway::kWidth, 150);
    auto strip = wayland::LayerStrip::create({.size = size, .bottomMargin = 80, .scale = 1});
    ASSERT_TRUE(strip) << "sway offers the layer shell";

    QImage& picture = strip->image(size);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.fillRect(QRect(0, 130, size.width(), 20), QColor(120, 70, 30));  // the ground
        p.fillRect(QRect(100, 40, 300, 30), QColor(255, 255, 255, 128));   // half see-through
    }
    strip->show(QRegion(picture.rect()), QPoint(0, 0));
    // A small square crosses the strip, a step a frame; every third frame goes out without the
    // event loop turning, so the compositor still holds the buffers then.
    QRect square(0, 80, 40, 40);
    const QImage patch = [] {
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0, 200, 0));
        return image;
    }();
    long long changed = 0;
    for (int step = 0; step < 40; ++step) {
        const QRect next = square.translated(30, 0);
        {
            QPainter p(&picture);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(square, Qt::transparent);
            p.fillRect(next, QColor(200, 30, 30));
        }
        const QRegion places = QRegion(square) + next;
        if (step % 5 == 0) {
            strip->show(patch, QPoint(1240, 6));
            changed += 20 * 20;
        }
        strip->show(places, QPoint(0, 0));
        for (const QRect& r : places) changed += static_cast<long long>(r.width()) * r.height();
        square = next;
        if (step % 3 != 0) testsupport::runEventsFor(std::chrono::milliseconds(5));
    }

    // What the output should show in the strip's band: the picture with the patch over it, on the
    // desktop's colour.
    const QColor background(Sway::kBackground);
    QImage wanted = picture.copy();
    {
        QPainter p(&wanted);
        p.drawImage(QPoint(1240, 6), patch);
    }
    const int top = Sway::kHeight - 80 - size.height();
    const fs::path shot = fs::temp_directory_path() / "tinkertent-layer-strip.png";
    int worst = 0;
    QPoint at;
    const bool shown = testsupport::processEventsUntil([&] {
        if (XServer::run({"grim", shot.string()}) != 0) return false;
        const QImage image(QString::fromStdString(shot.string()));
        if (image.size() != QSize(Sway::kWidth, Sway::kHeight)) return false;
        worst = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const int d = difference(image.pixel(x, top + y), blend(wanted.pixel(x, y), background.rgb()));
                if (d > worst) {
                    worst = d;
                    at = QPoint(x, y);
                }
            }
        }
        return worst <= 2 && image.pixelColor(5, top - 1) == background &&
               image.pixelColor(5, top + size.height()) == background;
    });
    EXPECT_TRUE(shown) << "worst difference " << worst << " at " << at.x() << "," << at.y();

    const auto counts = strip->counts();
    EXPECT_GE(counts.frames, 2);
    const long long whole = static_cast<long long>(size.width()) * size.height();
    // The first frame is whole; after it, only what changed (a frame that waited takes what came
    // meanwhile together).
    EXPECT_LE(counts.damagedPixels, whole + changed);
    ::unsetenv("QT_QPA_PLATFORM");
}

}  // namespace
}  // namespace tinkertent
