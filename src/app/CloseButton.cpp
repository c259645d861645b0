#include "CloseButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "platform/desktop/TextPictures.h"

namespace tinkertent {

CloseButton::CloseButton(QWidget* parent, double uiScale, std::function<void()> quit,
                         std::function<void(QWidget*)> showMenu)
    : QWidget(parent), scale_(uiScale), quit_(std::move(quit)), showMenu_(std::move(showMenu)) {
    setObjectName("closeButton");
    setCursor(Qt::ArrowCursor);
    placeIn(parent->size());
    parent->installEventFilter(this);
}

bool CloseButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeIn(static_cast<QResizeEvent*>(event)->size());
    return false;
}

void CloseButton::placeIn(const QSize& parentSize) {
    const double side = 22 * scale_;
    // The right edge 10 unscaled points from the strip's, the top 6 scaled points below its top.
    setGeometry(QRectF(parentSize.width() - side - 10, 6 * scale_, side, side).toAlignedRect());
}

void CloseButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPointF(0, 0), face());
}

QFont CloseButton::glyphFont(QFont base, double uiScale) {
    base.setBold(true);
    base.setPixelSize(static_cast<int>(std::max(16 * uiScale, 16.0)));
    return base;
}

const QImage& CloseButton::face() {
    const double ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    if (face_.size() == pixels && face_.devicePixelRatio() == ratio && faceFinal_) return face_;
    face_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    face_.setDevicePixelRatio(ratio);
    face_.fill(Qt::transparent);
    QPainter p(&face_);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 4 * scale_, 4 * scale_);
    p.fillPath(box, QColor::fromRgbF(0.54f, 0, 0, 1));
    // The "×", set off the main thread, centred as the toolkit centres a line in a box.
    const TextPictures::StandInCheck texts;
    const auto cross = TextPictures::shared().picture(
        {glyphFont(font(), scale_), QString::fromUtf8("×"), QColor::fromRgbF(1.0f, 0.84f, 0, 1), ratio});
    p.drawImage(
        QPointF((width() - cross->metrics.advance) / 2, (height() - cross->metrics.height) / 2) + cross->topLeft,
        cross->image);
    p.end();
    // Until the "×" is set, painted again a moment later.
    faceFinal_ = texts.allReal();
    if (!faceFinal_) QTimer::singleShot(TextPictures::standInRedraw, this, [this] { update(); });
    return face_;
}

void CloseButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

void CloseButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!rect().contains(event->position().toPoint())) return;  // released outside: no click
    const bool menu = event->button() == Qt::RightButton ||
                      (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier));
    if (menu) {
        if (showMenu_) showMenu_(this);
    } else if (event->button() == Qt::LeftButton) {
        if (quit_) quit_();
    }
}

}  // namespace tinkertent
