#include "PanelSurface.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "PanelTextView.h"

namespace tinkertent {

PanelSurface::PanelSurface(PanelColor fill, PanelScale scale, QWidget* parent)
    : QWidget(parent), fill_(panelQColor(fill)), scale_(scale) {
    if (parent == nullptr) setAttribute(Qt::WA_TranslucentBackground);
}

void PanelSurface::setCorners(double radius, std::optional<PanelColor> border) {
    radius_ = radius;
    if (border) border_ = panelQColor(*border);
    update();
}

void PanelSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isWindow()) {
        // A window starts clear, so its rounded corners show what lies beneath.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double r = radius_ * scale_.factor();
    QPainterPath path;
    path.addRoundedRect(box, r, r);
    p.fillPath(path, fill_);
    if (border_) {
        p.setPen(QPen(*border_, 1));
        p.drawPath(path);
    }
}

QLabel* panelLabel(const std::string& text, PanelFont font, PanelColor color, PanelScale scale, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(text));
    label->setFont(panelQFont(font, scale.factor()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, panelQColor(color));
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    return label;
}

void addInsetRow(QVBoxLayout& column, QWidget* widget, int top, int side) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(side, 0, side, 0);
    row->addWidget(widget);
    column.addSpacing(top);
    column.addLayout(row);
}

}  // namespace tinkertent
