#include "PaintShapes.h"

#include <QFontMetricsF>

namespace tinkertent::paint {

void drawText(QPainter& p, QPointF topLeft, const QString& text, const QFont& font, const Rgba& color,
              double opacity) {
    p.setFont(font);
    p.setPen(QPen(paintColor(color, opacity)));
    const QFontMetricsF metrics(font);
    p.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

}  // namespace tinkertent::paint
