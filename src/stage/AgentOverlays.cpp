#include "AgentOverlays.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "AgentBubble.h"
#include "PaintShapes.h"
#include "PictureCache.h"
#include "StageAgentLink.h"
#include "StageFonts.h"
#include "StageLandmarks.h"
#include "TinkertentStage.h"
#include "agent/FleaAgentCore.h"
#include "platform/desktop/TextPictures.h"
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

AgentOverlays::Marks AgentOverlays::read(const TinkertentStage& stage) const {
    Marks marks{.thoughts = preference(showThoughtsKey), .moodBars = preference(showMoodBarsKey)};
    const Date now = stage.clock().now();
    for (std::size_t i = 0; i < AgentAnchors::residents.size(); ++i) {
        const std::string id(AgentAnchors::residents[i]);
        Resident& resident = marks.residents[i];
        if (marks.thoughts) resident.line = agent_.currentLine(id, now);
        const auto action = agent_.currentAction(id);
        resident.initiative = action && FleaAgentCore::isInitiativeAction(*action);
        resident.refused = agent_.refusalFlicker(id, now);
        if (marks.moodBars) resident.mood = agent_.mood(id);
        resident.at = AgentAnchors::anchor(stage, AgentAnchors::residents[i]);
    }
    return marks;
}

void AgentOverlays::draw(QPainter& painter, const TinkertentStage& stage) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    Marks marks = read(stage);
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    if (laidWhole_ && marks == laidFrom_ && painter.worldTransform() == laidUnder_ && ratio == laidRatio_) {
        for (const paint::CachedPicture& picture : laid_) paint::drawAligned(painter, picture.corner, picture.image);
        return;
    }
    laid_.clear();
    laidWhole_ = true;
    // What is laid with a text not set yet is laid again the next time.
    const TextPictures::StandInCheck texts;
    // The bubbles are placed first, so the marks beside them know where they are, and laid last,
    // so no other flea's mark, pill or bars is ever drawn over their words.
    std::vector<PlacedBubble> bubbles;
    if (marks.thoughts) {
        bubbles = placeThoughtBubbles(stage);
    } else {
        bubbleRects_.clear();
        bubbleOf_ = {};
    }
    drawInitiativeIndicators(painter, stage);
    drawRefusalFlickers(painter, stage);
    if (marks.moodBars) drawMoodBars(painter, stage);
    for (const PlacedBubble& bubble : bubbles)
        lay(painter, bubble.drawing.key, bubble.centre, bubble.drawing.extent, bubble.drawing.paint);
    if (!texts.allReal()) laidWhole_ = false;
    laidFrom_ = std::move(marks);
    laidUnder_ = painter.worldTransform();
    laidRatio_ = ratio;
}

void AgentOverlays::lay(QPainter& painter, const paint::PictureKey& key, QPointF place, const QRectF& extent,
                        const std::function<void(QPainter&)>& paint, const paint::PictureKey* slot) {
    if (const auto picture = paint::cachedPicture(painter, key, place, extent, paint, paint::Placement::exact, slot)) {
        paint::drawAligned(painter, picture->corner, picture->image);
        laid_.push_back(*picture);
        return;
    }
    laidWhole_ = false;
    painter.save();
    painter.translate(place);
    paint(painter);
    painter.restore();
}

std::vector<AgentOverlays::PlacedBubble> AgentOverlays::placeThoughtBubbles(const TinkertentStage& stage) {
    const Date now = stage.clock().now();
    struct Wanted {
        std::size_t resident;
        AgentBubbleDrawing drawing;
        AgentAnchor at;
    };
    std::vector<Wanted> wanted;
    for (std::size_t i = 0; i < AgentAnchors::residents.size(); ++i) {
        const std::string_view name = AgentAnchors::residents[i];
        const auto line = agent_.currentLine(std::string(name), now);
        const auto at = AgentAnchors::anchor(stage, name);
        Bubble& bubble = bubbles_[i];
        if (!line || !at) {
            bubble = {};
            continue;
        }
        if (bubble.came == 0 || bubble.line != *line) {
            bubble = {.line = *line, .came = ++bubblesCame_};
            for (auto& [drawn, rows] : bubbleRows_) rows[i] = 0;
        }
        wanted.push_back({i, agentBubble(*line), *at});
    }
    // The lines that came first choose first.
    std::stable_sort(wanted.begin(), wanted.end(), [this](const Wanted& a, const Wanted& b) {
        return bubbles_[a.resident].came < bubbles_[b.resident].came;
    });
    bubbleRects_.clear();
    bubbleOf_ = {};
    std::vector<PlacedBubble> placed;
    Rows& taken = bubbleRows_[&stage];
    const std::vector<QRectF> landmarks = StageLandmarks::all(stage);
    using Stretches = std::array<std::optional<std::pair<double, double>>, maxBubbleRow + 1>;
    for (Wanted& w : wanted) {
        // Each row's stretch clear of the landmarks (none above the stage's top).
        const auto stretchesFor = [&](const QRectF& extent) {
            Stretches stretches{};
            for (int row = 0; row <= maxBubbleRow; ++row) {
                const QRectF box = extent.translated(0, w.at.y - row * (extent.height() + bubbleGap));
                if (box.top() >= 0)
                    stretches[static_cast<std::size_t>(row)] =
                        clearStretch(landmarks, box.top(), box.bottom(), stage.width());
            }
            return stretches;
        };
        Stretches stretches = stretchesFor(w.drawing.extent);
        // A line too long for the widest is cut to it.
        double widest = 0;
        for (const auto& stretch : stretches) {
            if (stretch) widest = std::max(widest, stretch->second - stretch->first);
        }
        if (w.drawing.extent.width() > widest && widest > 0) {
            w.drawing = agentBubble(bubbles_[w.resident].line, widest);
            stretches = stretchesFor(w.drawing.extent);
        }
        const QRectF& extent = w.drawing.extent;
        const double half = extent.width() / 2;
        int& kept = taken[w.resident];
        // Its own row first, so a bubble stays where it appeared.
        std::vector<int> rows = {kept};
        for (int row = 0; row <= maxBubbleRow; ++row) {
            if (row != kept) rows.push_back(row);
        }
        for (const int row : rows) {
            // Over its flea, moved in from the stage's ends and the landmarks there.
            const auto& stretch = stretches[static_cast<std::size_t>(row)];
            if (!stretch || stretch->second - stretch->first < extent.width()) continue;
            const QPointF centre(std::clamp(w.at.x, stretch->first + half, stretch->second - half),
                                 w.at.y - row * (extent.height() + bubbleGap));
            const QRectF box = extent.translated(centre);
            const QRectF spaced = box.adjusted(-bubbleGap, -bubbleGap, bubbleGap, bubbleGap);
            const bool free = std::none_of(bubbleRects_.begin(), bubbleRects_.end(),
                                           [&](const QRectF& placed) { return placed.intersects(spaced); });
            if (!free) continue;
            kept = row;
            bubbleRects_.push_back(box);
            bubbleOf_[w.resident] = box;
            placed.push_back({.drawing = w.drawing, .centre = centre});
            break;
        }
    }
    return placed;
}

std::optional<std::pair<double, double>> AgentOverlays::clearStretch(const std::vector<QRectF>& landmarks, double top,
                                                                     double bottom, double stageWidth) {
    double from = 0;
    double to = stageWidth;
    for (const QRectF& landmark : landmarks) {
        if (landmark.top() >= bottom + bubbleGap || landmark.bottom() <= top - bubbleGap) continue;
        if (landmark.right() < stageWidth / 2) from = std::max(from, landmark.right() + bubbleGap);
        else if (landmark.left() > stageWidth / 2) to = std::min(to, landmark.left() - bubbleGap);
        else return std::nullopt;  // across the middle: the bunting, the sign
    }
    if (to <= from) return std::nullopt;
    return std::pair{from, to};
}

void AgentOverlays::drawInitiativeIndicators(QPainter& painter, const TinkertentStage& stage) {
    // The mark is a colour emoji: decoded from its bitmap once and drawn from an image after.
    thread_local const QFont font = StageFonts::initiative();
    thread_local const QString mark = QString::fromUtf8(initiativeMark);
    thread_local std::optional<QRectF> measured;
    const QRectF extent = TextPictures::keptOnceReal(measured, [&] {
        const TextMetrics metrics = TextPictures::shared().metrics(font, mark);
        return QRectF(0, 0, metrics.advance, metrics.height).adjusted(-4, -4, 4, 4);
    });
    // By flea id, as the stage states are listed.
    thread_local const auto names = [] {
        auto sorted = AgentAnchors::residents;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    for (const std::string_view name : names) {
        const auto action = agent_.currentAction(std::string(name));
        if (!action || !FleaAgentCore::isInitiativeAction(*action)) continue;
        const auto at = AgentAnchors::anchor(stage, name);
        QPointF place(at->x - 60, at->y - 8);
        // Beside the flea's own bubble, never over its words.
        const auto resident = std::find(AgentAnchors::residents.begin(), AgentAnchors::residents.end(), name) -
                              AgentAnchors::residents.begin();
        if (const auto& bubble = bubbleOf_[static_cast<std::size_t>(resident)];
            bubble && extent.translated(place).intersects(*bubble)) {
            place = QPointF(bubble->left() - extent.right() - 1, bubble->center().y() - extent.center().y());
        }
        lay(painter, paint::PictureKey("initiative"), place, extent,
            [&](QPainter& p) { paint::drawText(p, QPointF(0, 0), mark, font, SystemColors::white, 1); });
    }
}

void AgentOverlays::drawRefusalFlickers(QPainter& painter, const TinkertentStage& stage) {
    const Date now = stage.clock().now();
    thread_local const QFont font = StageFonts::refusal();
    thread_local const QString text = QString::fromUtf8(refusalText);
    thread_local std::optional<QSizeF> measured;
    const QSizeF textSize = TextPictures::keptOnceReal(measured, [&] {
        const TextMetrics metrics = TextPictures::shared().metrics(font, text);
        return QSizeF(metrics.advance, metrics.height);
    });
    const QRectF pill(0, -textSize.height() * 0.5 - 3, textSize.width() + 12, textSize.height() + 6);
    for (const std::string_view name : AgentAnchors::residents) {
        if (!agent_.refusalFlicker(std::string(name), now)) continue;
        const auto at = AgentAnchors::anchor(stage, name);
        lay(painter, paint::PictureKey("refusal"), QPointF(at->x + 60, at->y), pill.adjusted(-1, -1, 1, 1),
            [&](QPainter& p) {
                fillRounded(p, pill, pill.height() / 2, SystemColors::pink, 0.55);
                paint::drawText(p, QPointF(pill.left() + 6, pill.top() + 3), text, font, SystemColors::white, 0.95);
            });
    }
}

void AgentOverlays::drawMoodBars(QPainter& painter, const TinkertentStage& stage) {
    for (const std::string_view name : AgentAnchors::residents) {
        const auto mood = agent_.mood(std::string(name));
        if (!mood) continue;
        const auto at = AgentAnchors::anchor(stage, name);
        const std::pair<double, Rgba> bars[] = {
            {mood->confidence, Rgba{0.4, 0.85, 0.95}},
            {mood->joy, SystemColors::yellow},
            {mood->pride, Rgba{0.96, 0.78, 0.2}},
            {mood->nerves, Rgba{0.95, 0.32, 0.36}},
        };
        paint::PictureKey key("mood");
        for (const auto& bar : bars) key.add(std::isnan(bar.first) ? 0.0 : std::clamp(bar.first, 0.0, 1.0));
        // Four bars 6 wide, 12 apart, 16 high: drawn once per mood, and only each flea's latest
        // kept (a drifting mood would crowd out every other picture).
        const paint::PictureKey slot = paint::PictureKey("mood").add(name);
        lay(
            painter, key, QPointF(at->x - 22, at->y + 24), QRectF(-1, -1, 44, 18),
            [&](QPainter& p) {
                for (std::size_t i = 0; i < std::size(bars); ++i) {
                    const double x = 12.0 * static_cast<double>(i);
                    fillRounded(p, QRectF(x, 0, 6, 16), 2, SystemColors::white, 0.1);
                    const double value = std::isnan(bars[i].first) ? 0.0 : std::clamp(bars[i].first, 0.0, 1.0);
                    const double h = 16 * value;
                    fillRounded(p, QRectF(x, 16 - h, 6, h), 2, bars[i].second, 0.85);
                }
            },
            &slot);
    }
}

}  // namespace tinkertent
