#include "PaintColor.h"

namespace tinkertent {

double unitClamped(double value) {
    if (!(value > 0)) return 0;  // NaN and everything at or below 0
    return value < 1 ? value : 1;
}

QColor paintColor(const Rgba& color, double opacity) {
    return QColor::fromRgbF(static_cast<float>(unitClamped(color.r)), static_cast<float>(unitClamped(color.g)),
                            static_cast<float>(unitClamped(color.b)),
                            static_cast<float>(unitClamped(color.a) * unitClamped(opacity)));
}

QPen stagePen(const Rgba& color, double width, double opacity) {
    return QPen(QBrush(paintColor(color, opacity)), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

}  // namespace tinkertent
