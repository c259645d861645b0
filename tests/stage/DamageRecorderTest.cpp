// The recorder's keys against the raster engine: two drawings that get one key must come out as
// the same pixels, or the kept picture would keep a stale one. The opacity is where the two can
// part: the engine blends with it cut to 256ths, so opacities within one 256th share a key and
// opacities either side of a step do not.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "stage/DamageRecorder.h"

namespace tinkertent {
namespace {

using Draw = void (*)(QPainter&);

const QImage& sourceImage() {
    static const QImage image = [] {
        QImage i(4, 4, QImage::Format_ARGB32_Premultiplied);
        i.fill(QColor(200, 100, 50));
        return i;
    }();
    return image;
}

void fill(QPainter& p) { p.fillRect(QRectF(0, 0, 4, 4), QColor(200, 100, 50)); }
void image(QPainter& p) { p.drawImage(QPointF(0, 0), sourceImage()); }

QRgb painted(Draw draw, double opacity) {
    QImage target(4, 4, QImage::Format_ARGB32_Premultiplied);
    target.fill(QColor(10, 20, 30));
    QPainter p(&target);
    p.setOpacity(opacity);
    draw(p);
    p.end();
    return target.pixel(1, 1);
}

std::uint64_t recorded(Draw draw, double opacity) {
    QImage target(4, 4, QImage::Format_ARGB32_Premultiplied);
    DamageRecorder recorder(target);
    QPainter p(&recorder);
    p.setOpacity(opacity);
    draw(p);
    p.end();
    EXPECT_EQ(recorder.marks().size(), 1U);
    return recorder.marks().empty() ? 0 : recorder.marks().front().key;
}

TEST(DamageRecorder, OpacitiesShareAKeyExactlyWhenTheEngineBlendsThemAlike) {
    struct Pair {
        double a, b;  // in 256ths
        bool sameKey;
    };
    // Within one 256th (rounding would part the first two and join the third); across a step.
    const Pair pairs[] = {{128.2, 128.8, true}, {40.1, 40.9, true}, {128.6, 129.4, false}, {128.8, 129.0, false}};
    for (const Draw draw : {&fill, &image}) {
        for (const Pair& pair : pairs) {
            const double a = pair.a / 256;
            const double b = pair.b / 256;
            const bool same = recorded(draw, a) == recorded(draw, b);
            EXPECT_EQ(same, pair.sameKey) << pair.a << " and " << pair.b << " 256ths";
            if (same) {
                EXPECT_EQ(painted(draw, a), painted(draw, b)) << "one key, two pictures";
            }
        }
    }
    // The engine does part a step: a fill at 128 and 129 256ths differs.
    EXPECT_NE(painted(&fill, 128.8 / 256), painted(&fill, 129.0 / 256));
}

}  // namespace
}  // namespace tinkertent
