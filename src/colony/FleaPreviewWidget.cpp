#include "FleaPreviewWidget.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <map>

namespace tinkertent {
namespace {

// Room kept between the figure and the frame's edge, in points.
constexpr double kFrameMargin = 3;

// What the plain figure covers about its body centre at scale 1, facing right, under each of the
// hats the art draws and with its legs at several phases: drawn large once per art and measured
// by the pixels it covers.
QRectF figureExtent(const FleaArtSpec* art) {
    static std::map<const FleaArtSpec*, QRectF> measured;
    if (const auto found = measured.find(art); found != measured.end()) return found->second;
    constexpr double scale = 10;
    constexpr int side = 600;  // the body centre in the middle, room for far more than any hat
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const FleaHatKind hat : enumAllCases<FleaHatKind>()) {
        for (const double phase : {0.0, 0.25, 0.5, 0.75}) {
            drawFleaLook(p, FleaLook{.hat = hat}, side / 2.0, side / 2.0, 1, phase, scale, art);
        }
    }
    p.end();
    QRect covered;
    for (int y = 0; y < side; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < side; ++x) {
            if (qAlpha(row[x]) != 0) covered |= QRect(x, y, 1, 1);
        }
    }
    const QRectF extent =
        covered.isEmpty() ? QRectF() : QRectF(covered).translated(-side / 2.0, -side / 2.0).adjusted(-1, -1, 1, 1);
    return measured[art] = QRectF(extent.topLeft() / scale, extent.size() / scale);
}

}  // namespace

FleaPreviewWidget::FleaPreviewWidget(const FleaArtSpec* art, QWidget* parent)
    : QWidget(parent), art_(art), extent_(figureExtent(art)), timer_(new QTimer(this)) {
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
    const Placement at = placement(size);
    // Facing right; the stage's built-in hat is never drawn here, and no act costume.
    drawFleaLook(painter, look_, at.body.x(), at.body.y(), 1, phase_, at.scale, art_);
    painter.restore();
}

FleaPreviewWidget::Placement FleaPreviewWidget::placement(QSizeF size) const {
    const double grown = std::clamp(look_.effects.scaleMultiplier, FleaEffectFlags::minScaleMultiplier,
                                    FleaEffectFlags::maxScaleMultiplier);
    double scale = baseScale * grown;
    if (extent_.width() > 0 && extent_.height() > 0) {
        scale = std::min({scale, (size.width() - 2 * kFrameMargin) / extent_.width(),
                          (size.height() - 2 * kFrameMargin) / extent_.height()});
    }
    scale = std::max(scale, 0.1);
    const QPointF middle(size.width() * 0.5, size.height() * 0.5);
    return {.body = middle - extent_.center() * scale, .scale = scale / grown};
}

void FleaPreviewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    render(painter, size());
}

}  // namespace tinkertent
