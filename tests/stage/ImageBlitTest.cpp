// Images laid straight into a painter's pixels: exactly the pixels QPainter::drawImage gives, over
// images of every kind of pixel, places partly off the target, a clip and fractional pixel
// ratios; the painter's own drawing wherever the painter would not show the image unchanged;
// and, within a drawn area, nothing beyond it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "flea/paint/ImageBlit.h"
#include "stage/PictureCache.h"

namespace tinkertent {
namespace {

constexpr int kTargetWidth = 96;
constexpr int kTargetHeight = 40;

// A valid premultiplied pixel of colour (r, g, b) at alpha a.
std::uint32_t premultipliedPixel(int r, int g, int b, int a) {
    const auto mul = [a](int c) { return static_cast<std::uint32_t>((c * a + 127) / 255); };
    return (static_cast<std::uint32_t>(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

QImage filledImage(int width, int height, const std::function<std::uint32_t(int, int)>& pixel) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
    }
    return image;
}

// The kinds of image laid: 45 pixels wide, so that rows end off whole groups of pixels.
QImage blitSource(const std::string& kind) {
    constexpr int w = 45;
    constexpr int h = 21;
    if (kind == "transparent") return filledImage(w, h, [](int, int) { return 0u; });
    if (kind == "opaque")
        return filledImage(w, h, [](int x, int y) { return premultipliedPixel(200, 4 * x, 9 * y, 255); });
    if (kind == "translucent") {
        return filledImage(
            w, h, [](int x, int y) { return premultipliedPixel(30, 5 * x, 12 * y, 1 + (x * 7 + y * 11) % 254); });
    }
    // Mixed: a smooth-edged figure with an opaque middle, a translucent band, long and short
    // gaps, and scattered pixels of every alpha.
    QImage image = filledImage(w, h, [](int, int) { return 0u; });
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(180, 40, 90));
        p.drawEllipse(QRectF(2.3, 1.6, 28.4, 15.2));
        p.fillRect(QRectF(33, 0, 3, 21), QColor(20, 200, 60, 100));
    }
    std::mt19937 random(46);
    for (int n = 0; n < 40; ++n) {
        const int x = 36 + static_cast<int>(random() % 9);
        const int y = static_cast<int>(random() % h);
        const int alpha = static_cast<int>(random() % 256);
        reinterpret_cast<std::uint32_t*>(image.scanLine(y))[x] = premultipliedPixel(250, 120, 10, alpha);
    }
    return image;
}

// A target already painted: translucent and opaque pixels of changing colour.
QImage blitTarget(double ratio) {
    QImage image = filledImage(kTargetWidth, kTargetHeight, [](int x, int y) {
        return premultipliedPixel(3 * x, 255 - 6 * y, 90, (x + y) % 3 == 0 ? 255 : 40 + 2 * x);
    });
    image.setDevicePixelRatio(ratio);
    return image;
}

struct PainterState {
    std::optional<QRect> clip;  // in the painter's units
    double opacity = 1;
    bool turned = false;
    QRegion twoRectangles;  // a clip of two rectangles, when not empty
};

void prepareState(QPainter& p, const PainterState& state) {
    if (state.turned) {
        p.translate(40, 10);
        p.rotate(90);
    }
    if (state.clip) p.setClipRect(*state.clip);
    if (!state.twoRectangles.isEmpty()) p.setClipRegion(state.twoRectangles);
    p.setOpacity(state.opacity);
}

QImage drawnByPainter(double ratio, QPointF at, const QImage& image, const PainterState& state) {
    QImage out = blitTarget(ratio);
    QPainter p(&out);
    prepareState(p, state);
    p.drawImage(at, image);
    return out;
}

// What the blit lays, and whether it did.
std::pair<QImage, bool> blitted(double ratio, QPointF at, const QImage& image, const PainterState& state) {
    QImage out = blitTarget(ratio);
    QPainter p(&out);
    prepareState(p, state);
    const bool laid = paint::blitImage(p, at, image);
    return {out, laid};
}

// The first pixel at which two images differ, as text; empty when none does.
std::string firstUnequalPixel(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return "at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a.pixel(x, y)) +
                       " != " + std::to_string(b.pixel(x, y));
            }
        }
    }
    return {};
}

TEST(ImageBlit, LaysExactlyThePixelsThePainterDraws) {
    struct Place {
        const char* name;
        QPoint devicePixel;         // of the image's corner
        std::optional<QRect> clip;  // in the painter's units, on whole device pixels at every ratio
    };
    const Place places[] = {
        {"inside", {20, 9}, std::nullopt},
        {"off the left and top", {-30, -13}, std::nullopt},
        {"off the right and bottom", {kTargetWidth - 17, kTargetHeight - 6}, std::nullopt},
        {"clipped", {9, 4}, QRect(12, 4, 16, 8)},
        {"clipped away", {9, 4}, QRect(60, 28, 4, 4)},
    };
    for (const double ratio : {1.0, 1.25, 2.0}) {
        for (const char* kind : {"transparent", "opaque", "translucent", "mixed"}) {
            QImage image = blitSource(kind);
            image.setDevicePixelRatio(ratio);
            for (const Place& place : places) {
                // The corner in the painter's units, as a caller finds it from a whole device pixel.
                const QPointF at(place.devicePixel.x() / ratio, place.devicePixel.y() / ratio);
                const PainterState state{.clip = place.clip};
                const auto [laid, direct] = blitted(ratio, at, image, state);
                EXPECT_TRUE(direct) << ratio << " " << kind << " " << place.name;
                EXPECT_EQ(firstUnequalPixel(laid, drawnByPainter(ratio, at, image, state)), "")
                    << ratio << " " << kind << " " << place.name;
            }
        }
    }
}

TEST(ImageBlit, ChangedPixelsOfAnImageAreLaidAsTheyNowAre) {
    // What the blit notes of an image must follow the image when it is painted again.
    QImage image = blitSource("opaque");
    const QPointF at(3, 2);
    ASSERT_TRUE(blitted(1, at, image, {}).second);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.fillRect(QRect(10, 5, 4, 4), QColor(0, 0, 255, 128));
    }
    EXPECT_EQ(firstUnequalPixel(blitted(1, at, image, {}).first, drawnByPainter(1, at, image, {})), "");
}

TEST(ImageBlit, LeavesToThePainterWhatItWouldNotShowUnchanged) {
    const QImage mixed = blitSource("mixed");
    QImage atTwo = mixed;
    atTwo.setDevicePixelRatio(2);
    const struct {
        const char* name;
        double ratio;
        QPointF at;
        QImage image;
        PainterState state;
    } cases[] = {
        {"faded", 1, {10, 5}, mixed, {.opacity = 0.5}},
        {"turned", 1, {3, 4}, mixed, {.turned = true}},
        {"clipped to two rectangles",
         1,
         {10, 5},
         mixed,
         {.twoRectangles = QRegion(12, 6, 10, 10) + QRegion(30, 12, 10, 10)}},
        {"off whole pixels", 1, {10.5, 5}, mixed, {}},
        {"scaled by another ratio", 1, {10, 5}, atTwo, {}},
        {"not premultiplied", 1, {10, 5}, mixed.convertToFormat(QImage::Format_ARGB32), {}},
    };
    for (const auto& c : cases) {
        const auto [laid, direct] = blitted(c.ratio, c.at, c.image, c.state);
        EXPECT_FALSE(direct) << c.name;
        EXPECT_EQ(firstUnequalPixel(laid, blitTarget(c.ratio)), "") << c.name << ": nothing laid";
    }
    // Nor into pixels other than a premultiplied image's.
    QImage plain(kTargetWidth, kTargetHeight, QImage::Format_RGB32);
    plain.fill(Qt::white);
    QPainter p(&plain);
    EXPECT_FALSE(paint::blitImage(p, QPointF(4, 4), mixed));
}

TEST(ImageBlit, AlignedDrawingsLookAsThePainterDrawsThemAndStayWithinTheDrawnArea) {
    const QImage image = blitSource("mixed");
    const QPointF at(12, 6);
    // Faded: the painter's own drawing.
    {
        QImage faded = blitTarget(1);
        QPainter p(&faded);
        p.setOpacity(0.5);
        paint::drawAligned(p, at, image);
        p.end();
        EXPECT_EQ(firstUnequalPixel(faded, drawnByPainter(1, at, image, {.opacity = 0.5})), "");
    }
    // Within a drawn area of two pieces: the painter's pixels there, the target's elsewhere.
    const QRegion area = QRegion(14, 8, 9, 6) + QRegion(30, 10, 20, 30);
    const QImage whole = drawnByPainter(1, at, image, {});
    const QImage before = blitTarget(1);
    QImage within = blitTarget(1);
    {
        QPainter p(&within);
        const paint::DrawnArea drawn(area);
        paint::drawAligned(p, at, image);
    }
    for (int y = 0; y < kTargetHeight; ++y) {
        for (int x = 0; x < kTargetWidth; ++x) {
            const QImage& expected = area.contains(QPoint(x, y)) ? whole : before;
            ASSERT_EQ(within.pixel(x, y), expected.pixel(x, y)) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace tinkertent
