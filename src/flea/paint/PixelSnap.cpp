#include "PixelSnap.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace tinkertent::paint {

QuarterPixel quarterPixel(double devicePosition) {
    const auto quarters = static_cast<long>(std::lround(devicePosition * 4));
    const long pixel = quarters >= 0 ? quarters / 4 : -((-quarters + 3) / 4);
    return {pixel, static_cast<int>(quarters - 4 * pixel)};
}

std::optional<double> imageRatio(const QPainter& painter) {
    if (painter.device() == nullptr || painter.worldTransform().type() > QTransform::TxTranslate ||
        painter.opacity() < 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return std::nullopt;
    }
    return painter.device()->devicePixelRatioF();
}

}  // namespace tinkertent::paint
