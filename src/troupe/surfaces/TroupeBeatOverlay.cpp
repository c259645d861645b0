#include "TroupeBeatOverlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "troupe/surfaces/TroupeBeatOverlayModel.h"

namespace tinkertent {
namespace {

constexpr int kMargin = 12;
constexpr int kHeight = 64;

}  // namespace

TroupeBeatOverlay::TroupeBeatOverlay(TroupeBeatOverlayModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&model_, &TroupeBeatOverlayModel::changed, this, [this] { follow(); });
    follow();
}

void TroupeBeatOverlay::follow() {
    setAttribute(Qt::WA_TransparentForMouseEvents, !model_.hasContent());
    const auto& beat = model_.currentBeat();
    setAccessibleName(
        beat ? QString::fromStdString(beat->title + ". " + beat->subtitle.value_or("") + ". Tap to dismiss.")
             : QString());
    update();
}

QRect TroupeBeatOverlay::bannerRect() const {
    if (!model_.hasContent()) return {};
    return QRect(kMargin, kMargin, width() - 2 * kMargin, kHeight);
}

void TroupeBeatOverlay::mousePressEvent(QMouseEvent* event) {
    if (bannerRect().contains(event->position().toPoint())) {
        model_.dismissCurrent();
    } else {
        event->ignore();
    }
}

void TroupeBeatOverlay::paintEvent(QPaintEvent*) {
    const auto& beat = model_.currentBeat();
    if (!beat) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = bannerRect();
    QPainterPath shape;
    shape.addRoundedRect(card, 16, 16);
    p.fillPath(shape.translated(0, 6), QColor(0, 0, 0, 64));  // the shadow below
    p.fillPath(shape, QColor(40, 40, 48, 220));
    p.setPen(QPen(QColor(255, 255, 255, 46), 1));
    p.drawPath(shape);

    const QRectF inner = card.adjusted(14, 12, -14, -12);
    QFont glyphFont = font();
    glyphFont.setPixelSize(28);
    p.setFont(glyphFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(inner.left(), inner.top(), 36, inner.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromStdString(beat->glyph));
    const QRectF text = inner.adjusted(48, 0, 0, 0);
    QFont title = font();
    title.setBold(true);
    p.setFont(title);
    const QString titleText = QString::fromStdString(beat->title);
    const QString subtitleText = QString::fromStdString(beat->subtitle.value_or(""));
    p.drawText(text, Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, titleText);
    if (beat->subtitle) {
        QFont small = font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        p.setFont(small);
        p.setPen(QColor(255, 255, 255, 170));
        p.drawText(text, Qt::AlignBottom | Qt::AlignLeft,
                   p.fontMetrics().elidedText(subtitleText, Qt::ElideRight, static_cast<int>(text.width())));
    }
}

}  // namespace tinkertent
