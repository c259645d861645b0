#include "AgentBubble.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "PaintShapes.h"
#include "flea/paint/UIFonts.h"
#include "platform/foundation/Text.h"

namespace tinkertent {

std::string agentBubbleText(std::string_view line) {
    if (text::characterCount(line) <= 36) return std::string(line);
    return text::prefix(line, 34) + "…";
}

void drawAgentBubble(QPainter& painter, const QPointF& centre, std::string_view line) {
    const QString label = QString::fromStdString(agentBubbleText(line));
    const QFont font = UIFonts::systemOfSize(11, QFont::Medium);
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(label) + 16;
    const double h = metrics.height() + 8;
    const QRectF box(centre.x() - w / 2, centre.y() - h / 2, w, h);
    QPainterPath pill;
    pill.addRoundedRect(box, h / 2, h / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(pill, paintColor(Rgba{0.06, 0.06, 0.06}, 0.78));
    painter.strokePath(pill, stagePen(SystemColors::yellow, 0.5, 0.45));
    paint::drawText(painter, QPointF(box.left() + 8, box.top() + 4), label, font, SystemColors::white, 0.95);
    painter.restore();
}

}  // namespace tinkertent
