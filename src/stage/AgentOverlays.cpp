#include "AgentOverlays.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <string>

#include "AgentBubble.h"
#include "PaintShapes.h"
#include "StageAgentLink.h"
#include "TinkertentStage.h"
#include "flea/paint/UIFonts.h"
#include "platform/foundation/Preferences.h"

namespace tinkertent {
namespace {

void fillRounded(QPainter& p, const QRectF& box, double radius, const Rgba& color, double alpha) {
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    paint::fillPath(p, path, color, alpha);
}

}  // namespace

AgentOverlays::AgentOverlays(StageAgentLink& agent, Preferences* preferences)
    : agent_(agent), preferences_(preferences != nullptr ? *preferences : Preferences::standard()) {}

bool AgentOverlays::preference(const char* key) const {
    return preferences_.isBool(key) ? preferences_.boolValue(key) : true;
}

bool AgentOverlays::isInitiative(std::string_view actionRaw) {
    return actionRaw == "perform_signature" || actionRaw == "attempt_bit" || actionRaw == "initiate_duet" ||
           actionRaw == "pre_action_ritual";
}

void AgentOverlays::draw(QPainter& painter, const TinkertentStage& stage) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (preference(showThoughtsKey)) drawThoughtBubbles(painter, stage);
    drawInitiativeIndicators(painter, stage);
    drawRefusalFlickers(painter, stage);
    if (preference(showMoodBarsKey)) drawMoodBars(painter, stage);
}

void AgentOverlays::drawThoughtBubbles(QPainter& painter, const TinkertentStage& stage) {
    const Date now = stage.clock().now();
    for (const std::string_view name : AgentAnchors::residents) {
        const std::string id(name);
        const auto line = agent_.currentLine(id, now);
        const auto at = AgentAnchors::anchor(stage, name);
        if (line && at) drawAgentBubble(painter, QPointF(at->x, at->y), *line);
    }
}

void AgentOverlays::drawInitiativeIndicators(QPainter& painter, const TinkertentStage& stage) {
    const QFont font = UIFonts::systemOfSize(14, QFont::Normal);
    // By flea id, as the stage states are listed.
    auto names = AgentAnchors::residents;
    std::sort(names.begin(), names.end());
    for (const std::string_view name : names) {
        const auto action = agent_.currentAction(std::string(name));
        if (!action || !isInitiative(*action)) continue;
        const auto at = AgentAnchors::anchor(stage, name);
        paint::drawText(painter, QPointF(at->x - 60, at->y - 8), QString::fromUtf8(initiativeMark), font,
                        SystemColors::white, 1);
    }
}

void AgentOverlays::drawRefusalFlickers(QPainter& painter, const TinkertentStage& stage) {
    const Date now = stage.clock().now();
    const QFont font = UIFonts::systemOfSize(11, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const QString text = QString::fromUtf8(refusalText);
    const double textWidth = metrics.horizontalAdvance(text);
    const double textHeight = metrics.height();
    for (const std::string_view name : AgentAnchors::residents) {
        if (!agent_.refusalFlicker(std::string(name), now)) continue;
        const auto at = AgentAnchors::anchor(stage, name);
        const QRectF pill(at->x + 60, at->y - textHeight * 0.5 - 3, textWidth + 12, textHeight + 6);
        fillRounded(painter, pill, pill.height() / 2, SystemColors::pink, 0.55);
        paint::drawText(painter, QPointF(pill.left() + 6, pill.top() + 3), text, font, SystemColors::white, 0.95);
    }
}

void AgentOverlays::drawMoodBars(QPainter& painter, const TinkertentStage& stage) {
    for (const std::string_view name : AgentAnchors::residents) {
        const auto mood = agent_.mood(std::string(name));
        if (!mood) continue;
        const auto at = AgentAnchors::anchor(stage, name);
        const double u = at->x - 22;
        const double v = at->y + 24;
        const std::pair<double, Rgba> bars[] = {
            {mood->confidence, Rgba{0.4, 0.85, 0.95}},
            {mood->joy, SystemColors::yellow},
            {mood->pride, Rgba{0.96, 0.78, 0.2}},
            {mood->nerves, Rgba{0.95, 0.32, 0.36}},
        };
        for (std::size_t i = 0; i < std::size(bars); ++i) {
            const double x = u + 12.0 * static_cast<double>(i);
            fillRounded(painter, QRectF(x, v, 6, 16), 2, SystemColors::white, 0.1);
            const double value = std::isnan(bars[i].first) ? 0.0 : std::clamp(bars[i].first, 0.0, 1.0);
            const double h = 16 * value;
            fillRounded(painter, QRectF(x, v + 16 - h, 6, h), 2, bars[i].second, 0.85);
        }
    }
}

}  // namespace tinkertent
