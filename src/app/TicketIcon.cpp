#include "TicketIcon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "platform/desktop/TextPictures.h"

namespace tinkertent::TicketIcon {

QString badgeText(std::int64_t count) {
    if (count <= 0) return {};
    if (count > 99) return QStringLiteral("99+");
    return QString::number(count);
}

QFont badgeFont(qsizetype characters) {
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(characters == 1 ? 26 : (characters == 2 ? 20 : 14));
    return font;
}

QImage draw(std::int64_t count, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    // The ticket: a rounded card with a half-round notch in each short side and a perforation.
    QPainterPath ticket;
    ticket.addRoundedRect(QRectF(4, 18, 56, 30), 5, 5);
    QPainterPath notches;
    notches.addEllipse(QPointF(4, 33), 6, 6);
    notches.addEllipse(QPointF(60, 33), 6, 6);
    ticket = ticket.subtracted(notches);
    p.fillPath(ticket, QColor(255, 204, 51));
    p.setPen(QPen(QColor(120, 70, 10), 2.5));
    p.drawPath(ticket);
    p.setPen(QPen(QColor(120, 70, 10), 2.5, Qt::DotLine));
    p.drawLine(QPointF(22, 22), QPointF(22, 44));

    const QString badge = badgeText(count);
    if (!badge.isEmpty()) {
        const QRectF circle(30, 0, 34, 34);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(214, 40, 40));
        p.drawEllipse(circle);
        // Set off the main thread at the icon's pixels per unit, and centred in the circle.
        const auto text = TextPictures::shared().picture({badgeFont(badge.size()), badge, Qt::white, size / 64.0});
        p.drawImage(circle.center() - QPointF(text->metrics.advance / 2, text->metrics.height / 2) + text->topLeft,
                    text->image);
    }
    return image;
}

}  // namespace tinkertent::TicketIcon
