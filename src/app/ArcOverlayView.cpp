#include "ArcOverlayView.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

namespace tinkertent {
namespace {

constexpr int kInset = 14;
constexpr int kTextWidth = ArcOverlayView::width - 2 * kInset;

QFont cardFont(int pointSize, QFont::Weight weight) {
    QFont font("DejaVu Sans");
    font.setPixelSize(pointSize);
    font.setWeight(weight);
    return font;
}

QLabel* cardLabel(QWidget* parent, const QFont& font, const QColor& color) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setWordWrap(false);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The text in at most `maxLines` lines of `width`, broken at word boundaries; the last line ends
// in "…" when text is left over.
QString fittedLines(const QString& text, const QFont& font, int width, int maxLines) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line takes the rest, cut to fit.
            lines << QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
        } else {
            lines << text.mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    layout.endLayout();
    return lines.join('\n');
}

}  // namespace

ArcOverlayView::ArcOverlayView(QWidget* parent) : QWidget(parent) {
    setFixedSize(width, height);
    setAttribute(Qt::WA_TranslucentBackground);
    dayBadge_ = cardLabel(this, cardFont(11, QFont::DemiBold), QColor::fromRgbF(1, 1, 1, 0.75f));
    headlineLabel_ = cardLabel(this, cardFont(14, QFont::DemiBold), Qt::white);
    bodyLabel_ = cardLabel(this, cardFont(12, QFont::Normal), QColor::fromRgbF(1, 1, 1, 0.85f));
    bodyLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kInset, 10, kInset, 10);
    column->setSpacing(2);
    column->addWidget(dayBadge_);
    column->addWidget(headlineLabel_);
    column->addWidget(bodyLabel_);
    column->addStretch(1);
}

void ArcOverlayView::configure(const ArcCard& card) {
    dayBadge_->setText(QString::fromStdString(card.dayBadge));
    const QString headline = QString::fromStdString(card.headline);
    headlineLabel_->setText(QFontMetricsF(headlineLabel_->font()).elidedText(headline, Qt::ElideRight, kTextWidth));
    bodyLabel_->setText(fittedLines(QString::fromStdString(card.body), bodyLabel_->font(), kTextWidth, 2));
}

QString ArcOverlayView::dayBadgeText() const { return dayBadge_->text(); }
QString ArcOverlayView::headlineText() const { return headlineLabel_->text(); }
QString ArcOverlayView::bodyText() const { return bodyLabel_->text(); }

void ArcOverlayView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.35, 0.35, -0.35, -0.35);
    QPainterPath shape;
    shape.addRoundedRect(card, 12, 12);
    p.fillPath(shape, QColor::fromRgbF(0, 0, 0, 0.78f));
    p.setPen(QPen(QColor::fromRgbF(0.96f, 0.80f, 0.32f, 0.55f), 0.7));
    p.drawPath(shape);
}

}  // namespace tinkertent
