#include "InnerLifeModel.h"

#include "PanelFeed.h"

namespace tinkertent::InnerLifeModel {

using W = PanelFont::Weight;

Content build(const std::string& fleaID, const std::string& displayName, const SchedulerDiagnostics& diagnostics,
              const std::vector<RecentLine>& ring, Date now) {
    Content content;
    content.name = displayName;
    const FleaAgentScheduler::DiagnosticEntry* entry = nullptr;
    for (const auto& e : diagnostics) {
        if (e.flea_id == fleaID) {
            entry = &e;
            break;
        }
    }
    if (entry != nullptr) {
        content.mood = entry->mood;
        const auto& intents = entry->recent_intent_actions;
        const std::size_t from = intents.size() > shownIntents ? intents.size() - shownIntents : 0;
        content.voice = "Recent: ";
        for (std::size_t i = from; i < intents.size(); ++i) content.voice += (i > from ? " · " : "") + intents[i];
    } else {
        content.voice = "Recent: —";
    }

    const auto mine = PanelFeed::linesOf(ring, fleaID);
    if (mine.empty()) {
        content.lines.append(noLinesText, PanelFont::system(11), PanelColor::white(0.4));
        return content;
    }
    for (const auto& line : PanelFeed::newestFirst(mine, maxLines)) {
        content.lines.append(std::string(line.actionText()) + "  ·  " + PanelFeed::innerLifeAge(now - line.at) + "\n",
                             PanelFont::system(9, W::semibold), PanelColor::yellow(0.6));
        content.lines.append("  " + line.line + "\n\n", PanelFont::system(12), PanelColor::white(0.92));
    }
    return content;
}

std::string bondsText(const std::vector<BondCount>& bonds) {
    if (bonds.empty()) return "Bonds: none yet";
    std::string out = "Bonds: ";
    for (std::size_t i = 0; i < bonds.size(); ++i)
        out += (i > 0 ? " · " : "") + bonds[i].partner + " ×" + std::to_string(bonds[i].count);
    return out;
}

}  // namespace tinkertent::InnerLifeModel
