#pragma once
// What the agent is doing, drawn over the acts for the eight residents, in this order: thought
// bubbles with the flea's latest line (preference "tt_v3_show_thoughts"), a sparkle over a flea
// taking an initiative, the "🤲 not now" pill of a refused player action, and four mood bars
// (confidence, joy, pride, nerves; preference "tt_v3_show_mood_bars"). Both preferences count as
// on unless a Boolean false is stored. Every frame reads the agent afresh; nothing is kept. The
// sparkle storm of high energy follows them, drawn by the renderer.
//
// Main thread only.

#include <optional>
#include <string_view>

#include "AgentAnchors.h"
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

    void draw(QPainter& painter, const TinkertentStage& stage) override;

    void drawThoughtBubbles(QPainter& painter, const TinkertentStage& stage);
    void drawInitiativeIndicators(QPainter& painter, const TinkertentStage& stage);
    void drawRefusalFlickers(QPainter& painter, const TinkertentStage& stage);
    void drawMoodBars(QPainter& painter, const TinkertentStage& stage);

    // The actions that count as taking an initiative.
    static bool isInitiative(std::string_view actionRaw);

private:
    bool preference(const char* key) const;

    StageAgentLink& agent_;
    Preferences& preferences_;
};

}  // namespace tinkertent
