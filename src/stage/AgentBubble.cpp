#include "AgentBubble.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <unordered_map>

#include "PaintShapes.h"
#include "PictureCache.h"
#include "flea/paint/UIFonts.h"
#include "platform/foundation/Text.h"

namespace tinkertent {

std::string agentBubbleText(std::string_view line) {
    if (text::characterCount(line) <= 36) return std::string(line);
    return text::prefix(line, 34) + "…";
}

void drawAgentBubble(QPainter& painter, const QPointF& centre, std::string_view line) {
    const std::string shown = agentBubbleText(line);
    // The pill's size for a line, measured once.
    thread_local std::unordered_map<std::string, QSizeF> sizes;
    auto size = sizes.find(shown);
    if (size == sizes.end()) {
        if (sizes.size() >= 256) sizes.clear();
        const QFontMetricsF metrics(UIFonts::systemOfSize(11, QFont::Medium));
        size = sizes.emplace(shown, QSizeF(metrics.horizontalAdvance(QString::fromStdString(shown)) + 16, metrics.height() + 8)).first;
    }
    const double w = size->second.width();
    const double h = size->second.height();
    const QRectF box(-w / 2, -h / 2, w, h);
    paint::drawCached(painter, paint::PictureKey("bubble").add(shown), centre, box.adjusted(-1, -1, 1, 1), [&](QPainter& p) {
        QPainterPath pill;
        pill.addRoundedRect(box, h / 2, h / 2);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(pill, paintColor(Rgba{0.06, 0.06, 0.06}, 0.78));
        p.strokePath(pill, stagePen(SystemColors::yellow, 0.5, 0.45));
        paint::drawText(p, QPointF(box.left() + 8, box.top() + 4), QString::fromStdString(shown),
                        UIFonts::systemOfSize(11, QFont::Medium), SystemColors::white, 0.95);
    });
}

}  // namespace tinkertent
