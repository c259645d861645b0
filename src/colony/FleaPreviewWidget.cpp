#include "FleaPreviewWidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace tinkertent {

FleaPreviewWidget::FleaPreviewWidget(const FleaArtSpec* art, QWidget* parent)
    : QWidget(parent), art_(art), timer_(new QTimer(this)) {
    timer_->setInterval(tickMilliseconds);
    timer_->setTimerType(Qt::PreciseTimer);
    // The timer is a child: it dies with the widget, so no tick reaches a destroyed preview.
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

bool FleaPreviewWidget::isAnimating() const { return timer_->isActive(); }

void FleaPreviewWidget::tick() {
    phase_ += phaseStep;
    update();
}

void FleaPreviewWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_->start();
}

void FleaPreviewWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_->stop();
}

void FleaPreviewWidget::render(QPainter& painter, QSizeF size) const {
    if (size.width() <= 0 || size.height() <= 0) return;
    painter.save();
    if (clipRadius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(QPointF(0, 0), size), clipRadius_, clipRadius_);
        painter.setClipPath(clip);
    }
    const double x = size.width() * 0.5;
    const double y = size.height() * 0.5 + 10;
    // Facing right; the stage's built-in hat is never drawn here, and no act costume.
    drawFleaLook(painter, look_, x, y, 1, phase_, baseScale, art_);
    painter.restore();
}

void FleaPreviewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    render(painter, size());
}

}  // namespace tinkertent
