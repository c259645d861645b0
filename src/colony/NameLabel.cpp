#include "NameLabel.h"

#include <QEvent>
#include <QFontMetricsF>

#include <cmath>

#include "flea/paint/NameText.h"

namespace tinkertent {

NameLabel::NameLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void NameLabel::setName(const std::string& name) {
    name_ = name;
    full_ = NameText::shown(name);
    updateGeometry();
    fit();
}

QSize NameLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    const int whole = static_cast<int>(std::ceil(metrics.horizontalAdvance(full_))) + 2 * margin() + 2;
    return {std::min(whole, preferredWidth), QLabel::sizeHint().height()};
}

QSize NameLabel::minimumSizeHint() const {
    const QFontMetricsF metrics(font());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringLiteral("W…")))) + 2 * margin(),
            QLabel::minimumSizeHint().height()};
}

void NameLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void NameLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        fit();
    }
}

void NameLabel::fit() {
    const double room = contentsRect().width() - 2 * margin();
    cut_ = QFontMetricsF(font()).horizontalAdvance(full_) > room;
    const QString shown = NameText::elided(name_, font(), room);
    if (shown != text()) setText(shown);
    setToolTip(cut_ ? full_ : QString());
}

}  // namespace tinkertent
