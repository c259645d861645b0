#include "AgentBubble.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <string>
#include <unordered_map>

#include "PaintShapes.h"
#include "StageFonts.h"
#include "platform/desktop/TextPictures.h"
#include "platform/foundation/Text.h"

namespace tinkertent {

std::string agentBubbleText(std::string_view line) {
    if (text::characterCount(line) <= 36) return std::string(line);
    return text::prefix(line, 34) + "…";
}

AgentBubbleDrawing agentBubble(std::string_view line, double widest) {
    // A line's shown text and pill size, worked out once (a line stays up for seconds).
    struct Pill {
        std::string shown;
        QSizeF size;
    };
    thread_local std::unordered_map<std::string, Pill> pills;
    const bool narrowed = std::isfinite(widest);
    std::string key(line);
    if (narrowed) key += '\0' + std::to_string(std::lround(widest * 4));
    auto found = pills.find(key);
    Pill measuring;  // while its text is not set yet, measured anew each time
    if (found == pills.end()) {
        if (pills.size() >= 256) pills.clear();
        const auto measure = [](const std::string& shown) {
            const TextMetrics metrics =
                TextPictures::shared().metrics(StageFonts::bubble(), QString::fromStdString(shown));
            return QSizeF(metrics.advance + 16, metrics.height + 8);
        };
        std::string shown = agentBubbleText(line);
        const TextPictures::StandInCheck texts;
        QSizeF size = measure(shown);
        // Cut a character at a time; the picture's edge takes a point each side.
        for (std::size_t n = text::characterCount(shown); narrowed && size.width() + 2 > widest && n > 1; --n) {
            shown = text::prefix(line, n - 2) + "…";
            size = measure(shown);
        }
        measuring = Pill{std::move(shown), size};
        if (texts.allReal()) found = pills.emplace(std::move(key), std::move(measuring)).first;
    }
    const Pill& pill = found != pills.end() ? found->second : measuring;
    const double w = pill.size.width();
    const double h = pill.size.height();
    const QRectF box(-w / 2, -h / 2, w, h);
    return {paint::PictureKey("bubble").add(pill.shown), box.adjusted(-1, -1, 1, 1),
            [box, h, shown = pill.shown](QPainter& p) {
                QPainterPath outline;
                outline.addRoundedRect(box, h / 2, h / 2);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.fillPath(outline, paintColor(Rgba{0.06, 0.06, 0.06}, 0.78));
                p.strokePath(outline, stagePen(SystemColors::yellow, 0.5, 0.45));
                paint::drawText(p, QPointF(box.left() + 8, box.top() + 4), QString::fromStdString(shown),
                                StageFonts::bubble(), SystemColors::white, 0.95);
            }};
}

}  // namespace tinkertent
