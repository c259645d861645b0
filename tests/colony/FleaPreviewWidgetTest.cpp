// The animated preview draws the flea as the stage does: its colours, the tint over them, the
// scale of its effects, centred 10 points below the middle; it animates only while shown.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "colony/FleaPreviewWidget.h"
#include "flea/paint/PaintColor.h"
#include "support/EventLoopWait.h"

namespace tinkertent {
namespace {

QImage draw(const FleaPreviewWidget& preview, QSize size = {200, 120}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    preview.render(p, QSizeF(size));
    p.end();
    return image;
}

bool near(QColor a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The body's colour at the body centre (x, y); its left edge at 6 × scale from it.
TEST(FleaPreviewWidgetTest, TheBodySitsTenPointsBelowTheMiddleInItsColour) {
    FleaPreviewWidget preview(nullptr);
    preview.setLook({.body = {0.1, 0.48, 0.3}, .head = {0.22, 0.68, 0.42}});
    const QImage image = draw(preview);
    image.save("/tmp/colony-preview-default.png");
    const QColor body = paintColor({0.1, 0.48, 0.3});
    EXPECT_TRUE(near(image.pixelColor(100 - 20, 70), body)) << image.pixelColor(100 - 20, 70).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(100 - 28, 70), body));  // inside the 60-point-wide body
    EXPECT_EQ(image.pixelColor(100 - 33, 70).alpha(), 0);     // past its left edge (x − 30)
    // The head is up and to the right (facing right): centre (x + 25, y − 20).
    EXPECT_TRUE(near(image.pixelColor(100 + 25 - 15, 50 + 3), paintColor({0.22, 0.68, 0.42})));
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0) << "the rest stays clear";
}

TEST(FleaPreviewWidgetTest, ATintColoursBodyAndHeadAndTheScaleGrowsAroundTheAnchor) {
    FleaPreviewWidget preview(nullptr);
    FleaLook look{.body = {0.1, 0.48, 0.3}};
    look.effects.tint = Rgba{0.9, 0.1, 0.1};
    look.effects.scaleMultiplier = 1.5;  // scale 7.5: the body is 90 points wide
    preview.setLook(look);
    const QImage image = draw(preview);
    image.save("/tmp/colony-preview-tinted.png");
    EXPECT_TRUE(near(image.pixelColor(100 - 40, 70), paintColor({0.9, 0.1, 0.1})));
    EXPECT_EQ(image.pixelColor(100 - 48, 70).alpha(), 0);
    // The head at alpha 0.82 over nothing: the tint, partly see-through.
    const QColor head = image.pixelColor(137, 15);  // the head's top, clear of the body
    EXPECT_NEAR(head.alphaF(), 0.82, 0.02);
}

TEST(FleaPreviewWidgetTest, AnAuraLiesUnderTheFleaOnlyWhenItHasOne) {
    FleaPreviewWidget preview(nullptr);
    preview.setLook({});
    EXPECT_EQ(draw(preview).pixelColor(100 + 60, 70).alpha(), 0);
    FleaLook look;
    look.effects.auraColor = Rgba{0.4, 0.6, 1};
    preview.setLook(look);
    EXPECT_GT(draw(preview).pixelColor(100 + 60, 70).alpha(), 0);  // inside the 24 × 5 outer ring
}

TEST(FleaPreviewWidgetTest, AZeroSizedPreviewDrawsNothingAndTheLegsMoveWithThePhase) {
    FleaPreviewWidget preview(nullptr);
    const QImage empty = draw(preview, {0, 0});
    EXPECT_TRUE(empty.isNull() || empty.size().isEmpty());
    const QImage before = draw(preview);
    for (int i = 0; i < 5; ++i) preview.tick();
    EXPECT_DOUBLE_EQ(preview.phase(), 0.25);
    EXPECT_NE(draw(preview), before) << "the legs swing";
}

TEST(FleaPreviewWidgetTest, ItAnimatesOnlyWhileShown) {
    FleaPreviewWidget preview(nullptr);
    preview.resize(120, 80);
    EXPECT_FALSE(preview.isAnimating());
    preview.show();
    EXPECT_TRUE(preview.isAnimating());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return preview.phase() >= 0.1; }));
    preview.hide();
    EXPECT_FALSE(preview.isAnimating());
    const double stopped = preview.phase();
    testsupport::runEventsFor(std::chrono::milliseconds(150));
    EXPECT_EQ(preview.phase(), stopped);
}

}  // namespace
}  // namespace tinkertent
