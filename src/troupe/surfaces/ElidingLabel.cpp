#include "ElidingLabel.h"

#include <QResizeEvent>

namespace tinkertent {

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidingLabel::setFullText(const QString& text) {
    if (text == full_) return;
    full_ = text;
    updateGeometry();
    elide();
}

// As wide as the whole text where there is room for it (a pixel more than its rounded advance,
// which the eliding measure may exceed) ...
QSize ElidingLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(full_) + 2 + m.left() + m.right() + 2 * margin(),
            QLabel::sizeHint().height()};
}

// ... and content with a few characters where there is not.
QSize ElidingLabel::minimumSizeHint() const {
    const int few = fontMetrics().horizontalAdvance(QStringLiteral("…")) + 6 * fontMetrics().averageCharWidth();
    return {std::min(few, sizeHint().width()), QLabel::minimumSizeHint().height()};
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidingLabel::elide() {
    const int room = contentsRect().width() - 2 * margin();
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(room, 0));
    setToolTip(shown == full_ ? QString() : full_);
    QLabel::setText(shown);
}

}  // namespace tinkertent

// ElidingLabel's meta-object code, compiled here: the headers it needs are read once, with this file's.
#include "moc_ElidingLabel.cpp"
