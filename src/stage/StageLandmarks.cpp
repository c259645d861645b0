#include "StageLandmarks.h"

#include "StageFonts.h"
#include "TinkertentStage.h"
#include "platform/desktop/TextPictures.h"

namespace tinkertent::StageLandmarks {

QRectF signBox(const TinkertentStage& stage) {
    const double s = stage.settings().uiScale;
    const double w =
        TextPictures::shared().metrics(StageFonts::banner(s), QString::fromLatin1(StageFonts::bannerText)).advance;
    const double x = (stage.width() - w) * 0.5;
    const double y = 24 * s;
    return QRectF(x - 12, y - 9, w + 24, 18 * s);
}

std::array<double, 2> tentLefts(double width, double scale) { return {45.0, width - 45 - 60 * scale}; }

std::vector<QRectF> all(const TinkertentStage& stage) {
    const double W = stage.width();
    const double s = stage.settings().uiScale;
    // The rope at 8 points (times the scale), the pennants down to 20.
    std::vector<QRectF> marks = {QRectF(0, 8 * s - 0.5, W, 12 * s + 0.5), signBox(stage).adjusted(-1, -1, 1, 1)};
    // The knob on top at 17, the stripes down to 57.
    for (const double left : tentLefts(W, s)) marks.emplace_back(left, 17 * s, 60 * s, 40 * s);
    // The teeth reach up to 4 points past the radius.
    for (const Gear& gear : stage.gears())
        marks.emplace_back(gear.x - gear.radius - 4, gear.y - gear.radius - 4, 2 * gear.radius + 8,
                           2 * gear.radius + 8);
    return marks;
}

}  // namespace tinkertent::StageLandmarks
