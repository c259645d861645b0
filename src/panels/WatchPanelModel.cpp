#include "WatchPanelModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "agent/Residents.h"

namespace tinkertent::WatchPanelModel {

double hintAlpha(double current, double elapsed) {
    if (elapsed > 3 && current > 0) return std::max(0.0, 1 - (elapsed - 3) / 1.5);
    return current;
}

std::vector<Tile> tiles(const SchedulerDiagnostics& diagnostics, const std::optional<std::string>& attended) {
    std::map<std::string, const FleaAgentScheduler::DiagnosticEntry*> byID;
    for (const auto& entry : diagnostics) byID.emplace(entry.flea_id, &entry);
    std::vector<Tile> out;
    for (const Resident& resident : Residents::rollCall) {
        const std::string name(resident.name);
        Tile tile{.name = name, .spotlit = attended == name, .mood = MoodDimensions{}, .lastIntent = "—"};
        if (const auto it = byID.find(name); it != byID.end()) {
            tile.mood = it->second->mood;
            if (!it->second->recent_intent_actions.empty()) tile.lastIntent = it->second->recent_intent_actions.back();
        }
        out.push_back(std::move(tile));
    }
    return out;
}

Subtitle subtitle(const std::vector<RecentLine>& ring, double t, const FleaNamer& name) {
    Subtitle out;
    const std::size_t n = std::min(ring.size(), feedWindow);
    if (n == 0 || !std::isfinite(t)) return out;
    const std::size_t start = ring.size() - n;
    const double k = std::trunc(t / secondsPerLine);
    const auto index = static_cast<std::size_t>(std::fmod(std::fabs(k), static_cast<double>(n)));
    out.line = ring[start + index];
    out.speaker = fleaNameOf(name, out.line->fleaID);
    double p = std::fmod(t, secondsPerLine);
    if (p < 0) p += secondsPerLine;
    if (p < 0.6) out.fade = p / 0.6;
    else if (p < 5.2) out.fade = 1;
    else out.fade = std::max(0.0, 1 - (p - 5.2) / 0.8);
    return out;
}

}  // namespace tinkertent::WatchPanelModel
