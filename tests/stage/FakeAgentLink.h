#pragma once
// A stand-in for the agent host as the stage reaches it: it keeps what the stage tells it and
// answers with what the test sets (lines, refusal flickers, current actions, moods).

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "stage/StageAgentLink.h"

namespace tinkertent::stagetest {

struct FakeLink final : StageAgentLink {
    std::vector<std::optional<std::string>> hovers;
    int interactions = 0;
    std::vector<std::tuple<std::string, std::string, bool>> playerActions;
    double energy = -1;
    int actFrames = 0;                                          // frames that told of the acts on stage
    std::map<std::string, std::pair<std::string, Date>> lines;  // the line and when it was set
    std::set<std::string> flickers;
    std::map<std::string, AgentAction> actions;
    std::map<std::string, AgentMood> moods;

    void setEnergyFraction(double fraction) override { energy = fraction; }
    void noteActsOnStage() override { ++actFrames; }
    void hoverFlea(const std::optional<std::string>& fleaID) override { hovers.push_back(fleaID); }
    void noteUserInteraction() override { ++interactions; }
    void requestPlayerAction(const std::string& fleaID, const std::string& actionID, bool overrideRefusal) override {
        playerActions.emplace_back(fleaID, actionID, overrideRefusal);
    }
    AgentConsoleSummary consoleSummary() const override { return {}; }
    // Like the host: a line shows for less than four seconds.
    std::optional<std::string> currentLine(const std::string& fleaID, Date now) const override {
        const auto it = lines.find(fleaID);
        if (it == lines.end() || now - it->second.second >= 4) return std::nullopt;
        return it->second.first;
    }
    bool refusalFlicker(const std::string& fleaID, Date) const override { return flickers.count(fleaID) != 0; }
    std::optional<AgentAction> currentAction(const std::string& fleaID) const override {
        const auto it = actions.find(fleaID);
        return it == actions.end() ? std::nullopt : std::optional<AgentAction>(it->second);
    }
    std::optional<AgentMood> mood(const std::string& fleaID) const override {
        const auto it = moods.find(fleaID);
        return it == moods.end() ? std::nullopt : std::optional<AgentMood>(it->second);
    }
};

}  // namespace tinkertent::stagetest
