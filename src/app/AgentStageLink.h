#pragma once
// The agent host as the stage sees it: the narrow link each stage view talks to, answered from the
// host's fields and queries. One link serves every view. The console summary names each flea
// through `names` (by id when there are none). Main thread only.

#include "stage/StageAgentLink.h"

namespace tinkertent {

class FleaDisplayNames;
class TinkertentAgentHost;

class AgentStageLink final : public StageAgentLink {
public:
    explicit AgentStageLink(TinkertentAgentHost& host, const FleaDisplayNames* names = nullptr)
        : host_(host), names_(names) {}

    void setEnergyFraction(double fraction) override;
    void noteActsOnStage() override;
    void hoverFlea(const std::optional<std::string>& fleaID) override;
    void noteUserInteraction() override;
    void requestPlayerAction(const std::string& fleaID, const std::string& actionID, bool overrideRefusal) override;
    AgentConsoleSummary consoleSummary() const override;

    std::optional<std::string> currentLine(const std::string& fleaID, Date now) const override;
    bool refusalFlicker(const std::string& fleaID, Date now) const override;
    std::optional<AgentAction> currentAction(const std::string& fleaID) const override;
    std::optional<AgentMood> mood(const std::string& fleaID) const override;

private:
    TinkertentAgentHost& host_;
    const FleaDisplayNames* names_;
};

}  // namespace tinkertent
