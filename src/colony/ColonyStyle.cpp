#include "ColonyStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "WheelGuard.h"

namespace tinkertent::ColonyStyle {
namespace {

double pointSize(TextStyle style) {
    switch (style) {
        case TextStyle::largeTitle: return 24;
        case TextStyle::title: return 20;
        case TextStyle::title2: return 16;
        case TextStyle::title3: return 14;
        case TextStyle::headline: return 11;
        case TextStyle::subheadline: return 10;
        case TextStyle::body: return 10;
        case TextStyle::caption: return 8.5;
        case TextStyle::caption2: return 8;
    }
    return 10;
}

// Draws a 32-pixel icon with the painter set up for antialiased shapes.
template <class Draw>
QIcon drawnIcon(Draw draw) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p);
    p.end();
    return QIcon(pixmap);
}

}  // namespace

QColor yellow(double opacity) {
    QColor c(255, 204, 0);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

QColor secondary() {
    QColor c = QApplication::palette().color(QPalette::WindowText);
    c.setAlphaF(0.55f);
    return c;
}

QColor accentText() {
    return QApplication::palette().color(QPalette::Window).lightnessF() > 0.5 ? QColor(112, 72, 0) : yellow();
}

QColor gray(double opacity) {
    QColor c(142, 142, 147);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

QFont font(TextStyle style, bool bold) {
    QFont f = QApplication::font();
    f.setPointSizeF(pointSize(style));
    f.setBold(bold || style == TextStyle::headline);
    return f;
}

std::vector<QFont> everyFont() {
    std::vector<QFont> fonts;
    for (const TextStyle style :
         {TextStyle::largeTitle, TextStyle::title, TextStyle::title2, TextStyle::title3, TextStyle::headline,
          TextStyle::subheadline, TextStyle::body, TextStyle::caption, TextStyle::caption2}) {
        for (const bool bold : {false, true}) {
            const QFont f = font(style, bold);
            if (std::find(fonts.begin(), fonts.end(), f) == fonts.end()) fonts.push_back(f);
        }
    }
    return fonts;
}

void setColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel* label(const std::string& text, TextStyle style, bool bold, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(QString::fromStdString(text));
    l->setFont(font(style, bold));
    if (color.isValid()) setColor(l, color);
    return l;
}

QIcon plusCircleIcon(const QColor& color) {
    return drawnIcon([&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(14, 8, 4, 16), 1.5, 1.5);
        p.drawRoundedRect(QRectF(8, 14, 16, 4), 1.5, 1.5);
    });
}

QIcon dialIcon(const QColor& color) {
    return drawnIcon([&](QPainter& p) {
        p.setPen(QPen(color, 3));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(4, 6, 24, 24), 0, 180 * 16);
        p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 18), QPointF(24, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(16, 18), 3, 3);
    });
}

QIcon messageIcon(const QColor& color) {
    return drawnIcon([&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(2, 4, 28, 20));
        QPainterPath tail;
        tail.moveTo(8, 20);
        tail.lineTo(5, 29);
        tail.lineTo(15, 22);
        p.drawPath(tail);
    });
}

QIcon sealCheckIcon(const QColor& color) {
    return drawnIcon([&](QPainter& p) {
        QPainterPath seal;
        for (int i = 0; i < 24; ++i) {
            const double a = i * M_PI / 12;
            const double r = (i % 2 == 0) ? 15 : 12.5;
            const QPointF pt(16 + r * std::cos(a), 16 + r * std::sin(a));
            if (i == 0) seal.moveTo(pt);
            else seal.lineTo(pt);
        }
        seal.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(seal);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(10, 16.5), QPointF(14.5, 21), QPointF(22, 11.5)}));
    });
}

QIcon lockIcon(const QColor& color) {
    return drawnIcon([&](QPainter& p) {
        p.setPen(QPen(color, 3.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(9, 3, 14, 18), 0, 180 * 16);
        p.drawLine(QPointF(9, 12), QPointF(9, 15));
        p.drawLine(QPointF(23, 12), QPointF(23, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(5, 14, 22, 16), 3, 3);
    });
}

SliderRow addSliderRow(QVBoxLayout* into, const char* label, int steps) {
    auto* row = new QHBoxLayout();
    QLabel* name = ColonyStyle::label(label, TextStyle::caption);
    name->setFixedWidth(54);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QString("slider:") + label);
    slider->setRange(0, steps);
    WheelGuard::install(slider);
    QLabel* value = ColonyStyle::label("", TextStyle::caption, false, secondary());
    QFont mono = value->font();
    mono.setFamily("DejaVu Sans Mono");
    value->setFont(mono);
    value->setFixedWidth(42);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(name);
    row->addWidget(slider, 1);
    row->addWidget(value);
    into->addLayout(row);
    return {slider, value};
}

void makeProminent(QWidget* button, bool large) {
    const int padding = large ? 9 : 5;
    button->setStyleSheet(QString("QPushButton { background: rgb(255,204,0); color: black; border: none;"
                                  " border-radius: 6px; padding: %1px 14px; font-weight: bold; }"
                                  "QPushButton:pressed { background: rgb(230,180,0); }"
                                  "QPushButton:disabled { background: rgba(142,142,147,90); color: rgba(0,0,0,90); }")
                              .arg(padding));
}

}  // namespace tinkertent::ColonyStyle
