#pragma once
// Plain fills and strokes in stage colours, with the stage's line ends, for every painter of
// fleas and the stage.

#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include "Colors.h"
#include "PaintColor.h"

namespace tinkertent::paint {

inline QRectF circle(double cx, double cy, double r) { return {cx - r, cy - r, 2 * r, 2 * r}; }

inline void fillEllipse(QPainter& p, const QRectF& box, const Rgba& c, double opacity = 1) {
    p.setPen(Qt::NoPen);
    p.setBrush(paintColor(c, opacity));
    p.drawEllipse(box);
}

inline void fillRect(QPainter& p, const QRectF& box, const Rgba& c, double opacity = 1) {
    p.fillRect(box, paintColor(c, opacity));
}

inline void fillPath(QPainter& p, const QPainterPath& path, const Rgba& c, double opacity = 1) {
    p.fillPath(path, paintColor(c, opacity));
}

inline void strokeLine(QPainter& p, QPointF a, QPointF b, const Rgba& c, double width, double opacity = 1) {
    p.setPen(stagePen(c, width, opacity));
    p.drawLine(a, b);
}

inline void strokePath(QPainter& p, const QPainterPath& path, const Rgba& c, double width, double opacity = 1) {
    p.strokePath(path, stagePen(c, width, opacity));
}

inline void strokeEllipse(QPainter& p, const QRectF& box, const Rgba& c, double width, double opacity = 1) {
    p.setPen(stagePen(c, width, opacity));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box);
}

inline QPainterPath triangle(QPointF a, QPointF b, QPointF c) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

}  // namespace tinkertent::paint
