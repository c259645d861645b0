#pragma once
// What the agent is doing, drawn over the stage for the eight residents, in this order: a sparkle
// over a flea taking an initiative, the "🤲 not now" pill of a refused player action, four mood
// bars (confidence, joy, pride, nerves; preference "tt_v3_show_mood_bars"), and last the thought
// bubbles with the flea's latest line (preference "tt_v3_show_thoughts"), so nothing is drawn over
// their words. Both preferences count as on unless a Boolean false is stored. Every frame reads the
// agent afresh; while what it reads stays as it was, the pictures laid the frame before are laid
// again as they were (working out each one's picture again, by its text and moods, costs far more
// than laying it). The renderer draws them after everything else on the stage (the sparkle storm,
// particles, props and the click words among it).
//
// Every bubble on screen is readable: none overlaps another, nor the sign, the bunting, the tent
// tops or the gears (StageLandmarks), which would hide its words or show through them. A bubble is
// centred over its flea (moved in from the stage's ends, and past the tent tops and gears there),
// and the lines that came first keep their places: a later line that would overlap one moves up a
// row (at most `maxBubbleRow` rows, never past the stage's top nor up to the bunting or the sign),
// keeping its row while it shows, or else waits unseen until there is room. A flea's initiative
// sparkle moves beside its bubble rather than over its words.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QTransform>

#include "AgentAnchors.h"
#include "AgentBubble.h"
#include "PictureCache.h"
#include "StageAgentLink.h"
#include "StageRenderer.h"

class QPainter;

namespace tinkertent {

class Preferences;
class StageAgentLink;

class AgentOverlays final : public StageAgentOverlays {
public:
    static constexpr const char* showThoughtsKey = "tt_v3_show_thoughts";
    static constexpr const char* showMoodBarsKey = "tt_v3_show_mood_bars";
    static constexpr const char* refusalText = "🤲 not now";
    static constexpr const char* initiativeMark = "✨";

    // `preferences` none: the standard suite.
    explicit AgentOverlays(StageAgentLink& agent, Preferences* preferences = nullptr);

    static constexpr int maxBubbleRow = 2;
    static constexpr double bubbleGap = 3;  // between two bubbles, in stage points

    void draw(QPainter& painter, const TinkertentStage& stage) override;

    // The thought bubbles the last drawing placed, in stage points.
    const std::vector<QRectF>& bubbleRects() const { return bubbleRects_; }

private:
    bool preference(const char* key) const;
    // A bubble with its place, in stage points.
    struct PlacedBubble {
        AgentBubbleDrawing drawing;
        QPointF centre;
    };
    // Where each resident's bubble goes this frame (none for one that waits for room), in the
    // order the lines came; notes them in `bubbleRects_` and `bubbleOf_`.
    std::vector<PlacedBubble> placeThoughtBubbles(const TinkertentStage& stage);
    // The stretch (from, to) of the band between `top` and `bottom` across the stage that keeps a
    // bubble's gap from the landmarks at the stage's two ends; none where one across the middle
    // (the bunting, the sign) reaches into the band.
    static std::optional<std::pair<double, double>> clearStretch(const std::vector<QRectF>& landmarks, double top,
                                                                 double bottom, double stageWidth);
    void drawInitiativeIndicators(QPainter& painter, const TinkertentStage& stage);
    void drawRefusalFlickers(QPainter& painter, const TinkertentStage& stage);
    void drawMoodBars(QPainter& painter, const TinkertentStage& stage);

    // What a frame's marks are drawn from: each resident's line, initiative, refusal, mood and
    // place (in the residents' order), and the two preferences.
    struct Resident {
        std::optional<std::string> line;
        bool initiative = false;
        bool refused = false;
        std::optional<AgentMood> mood;
        std::optional<AgentAnchor> at;
        bool operator==(const Resident&) const = default;
    };
    struct Marks {
        bool thoughts = true;
        bool moodBars = true;
        std::array<Resident, AgentAnchors::residents.size()> residents{};
        bool operator==(const Marks&) const = default;
    };
    Marks read(const TinkertentStage& stage) const;
    // Lays the drawing's cached picture and keeps it for the next frames, or paints the drawing
    // where no picture will do (and the next frame draws afresh).
    void lay(QPainter& painter, const paint::PictureKey& key, QPointF place, const QRectF& extent,
             const std::function<void(QPainter&)>& paint, const paint::PictureKey* slot = nullptr);

    StageAgentLink& agent_;
    Preferences& preferences_;
    // Each resident's line as the bubbles last saw it and when it came (in order of coming), and
    // on each stage drawn (the strip, the tray's popup) the row each bubble took.
    struct Bubble {
        std::string line;
        std::uint64_t came = 0;
    };
    using Rows = std::array<int, AgentAnchors::residents.size()>;
    std::array<Bubble, AgentAnchors::residents.size()> bubbles_{};
    std::map<const TinkertentStage*, Rows> bubbleRows_;
    std::uint64_t bubblesCame_ = 0;
    std::vector<QRectF> bubbleRects_;
    std::array<std::optional<QRectF>, AgentAnchors::residents.size()> bubbleOf_{};  // by resident
    // The pictures the last whole drawing laid, in order, and what it was drawn from.
    std::vector<paint::CachedPicture> laid_;
    bool laidWhole_ = false;  // every mark went as a picture
    Marks laidFrom_;
    QTransform laidUnder_;
    double laidRatio_ = 0;
};

}  // namespace tinkertent
