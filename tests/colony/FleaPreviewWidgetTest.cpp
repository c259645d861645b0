// The animated preview draws the flea as the stage does: its colours, the tint over them, the
// scale of its effects, the whole figure with any hat inside its frame; it animates only while shown.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "colony/FleaPreviewWidget.h"
#include "flea/FleaArtSpec.h"
#include "flea/paint/PaintColor.h"
#include "support/Wait.h"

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
TEST(FleaPreviewWidgetTest, TheBodySitsWhereThePlacementPutsItInItsColour) {
    FleaPreviewWidget preview(nullptr);
    preview.setLook({.body = {0.1, 0.48, 0.3}, .head = {0.22, 0.68, 0.42}});
    const QImage image = draw(preview);
    image.save("/tmp/colony-preview-default.png");
    const auto at = preview.placement(QSizeF(200, 120));
    ASSERT_DOUBLE_EQ(at.scale, FleaPreviewWidget::baseScale) << "room enough for the full size";
    const int x = static_cast<int>(at.body.x());
    const int y = static_cast<int>(at.body.y());
    EXPECT_NEAR(at.body.x(), 100, 10) << "about the middle";
    const QColor body = paintColor({0.1, 0.48, 0.3});
    EXPECT_TRUE(near(image.pixelColor(x - 20, y), body)) << image.pixelColor(x - 20, y).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(x - 28, y), body));  // inside the 60-point-wide body
    EXPECT_EQ(image.pixelColor(x - 33, y).alpha(), 0);     // past its left edge (x − 30)
    // The head is up and to the right (facing right): centre (x + 25, y − 20).
    EXPECT_TRUE(near(image.pixelColor(x + 25 - 15, y - 20 + 3), paintColor({0.22, 0.68, 0.42})));
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0) << "the rest stays clear";
}

TEST(FleaPreviewWidgetTest, ATintColoursBodyAndHeadAndTheScaleGrowsAroundTheAnchor) {
    FleaPreviewWidget preview(nullptr);
    FleaLook look{.body = {0.1, 0.48, 0.3}};
    look.effects.tint = Rgba{0.9, 0.1, 0.1};
    look.effects.scaleMultiplier = 1.5;  // scale 7.5: the body is 90 points wide
    preview.setLook(look);
    const QImage image = draw(preview, {300, 240});
    image.save("/tmp/colony-preview-tinted.png");
    const auto at = preview.placement(QSizeF(300, 240));
    ASSERT_DOUBLE_EQ(at.scale, FleaPreviewWidget::baseScale);
    const int x = static_cast<int>(at.body.x());
    const int y = static_cast<int>(at.body.y());
    EXPECT_TRUE(near(image.pixelColor(x - 40, y), paintColor({0.9, 0.1, 0.1})));
    EXPECT_EQ(image.pixelColor(x - 48, y).alpha(), 0);
    // The head at alpha 0.82 over nothing: the tint, partly see-through.
    const QColor head = image.pixelColor(x + 37, y - 55);  // the head's top, clear of the body
    EXPECT_NEAR(head.alphaF(), 0.82, 0.02);
    // In a frame too small for it, the same flea is drawn smaller, never cut.
    EXPECT_LT(preview.placement(QSizeF(200, 120)).scale * 1.5, 7.5);
}

TEST(FleaPreviewWidgetTest, AnAuraLiesUnderTheFleaOnlyWhenItHasOne) {
    FleaPreviewWidget preview(nullptr);
    preview.setLook({});
    const auto at = preview.placement(QSizeF(200, 120));
    const int x = static_cast<int>(at.body.x());
    const int y = static_cast<int>(at.body.y());
    EXPECT_EQ(draw(preview).pixelColor(x + 60, y).alpha(), 0);
    FleaLook look;
    look.effects.auraColor = Rgba{0.4, 0.6, 1};
    preview.setLook(look);
    EXPECT_GT(draw(preview).pixelColor(x + 60, y).alpha(), 0);  // inside the 24 × 5 outer ring
}

// Every hat the shipped art has, the tallest among them, drawn whole in the Colony's frame and in
// the chat's small avatar: nothing falls outside the frame, and the flea still fills most of it.
TEST(FleaPreviewWidgetTest, TheFrameHoldsTheFleaUnderEveryHat) {
    const FleaArtSpec& art = shippedFleaArtSpec();
    ASSERT_GE(art.hatKinds.size(), 2u);
    constexpr int pad = 40;
    for (const QSize frame : {QSize(88, 64), QSize(500, 120)}) {
        FleaPreviewWidget preview(&art);
        for (const auto& hat : art.hatKinds) {
            SCOPED_TRACE(hat.id + " in " + std::to_string(frame.width()) + "x" + std::to_string(frame.height()));
            preview.setLook({.hat = fleaHatKind(hat.id)});
            for (int i = 0; i < 8; ++i) preview.tick();  // the legs mid-swing
            QImage image(frame + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.translate(pad, pad);
            preview.render(p, QSizeF(frame));
            p.end();
            const QRect inside(pad, pad, frame.width(), frame.height());
            int outside = 0;
            QRect drawn;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixelColor(x, y).alpha() == 0) continue;
                    drawn |= QRect(x, y, 1, 1);
                    if (!inside.contains(x, y)) ++outside;
                }
            }
            EXPECT_EQ(outside, 0) << "pixels past the frame would be clipped";
            EXPECT_GE(drawn.height(), frame.height() / 2) << "the flea is not shrunk away";
            if (hat.id == "topHat") image.save(QString("/tmp/colony-preview-tophat-%1.png").arg(frame.height()));
        }
    }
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
    ASSERT_TRUE(testsupport::waitUntil([&] { return preview.phase() >= 0.1; }));
    preview.hide();
    EXPECT_FALSE(preview.isAnimating());
    const double stopped = preview.phase();
    testsupport::runEventsFor(std::chrono::milliseconds(150));
    EXPECT_EQ(preview.phase(), stopped);
}

}  // namespace
}  // namespace tinkertent
