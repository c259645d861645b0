#include "PanelSources.h"

namespace tinkertent {

std::vector<RecentLine> PanelSources::readRecentLines() const {
    return recentLines ? recentLines() : std::vector<RecentLine>{};
}

std::vector<DialogueDebugEntry> PanelSources::readDialogueDebug() const {
    return dialogueDebug ? dialogueDebug() : std::vector<DialogueDebugEntry>{};
}

SchedulerDiagnostics PanelSources::readDiagnostics() const {
    return diagnostics ? diagnostics() : SchedulerDiagnostics{};
}

std::optional<std::string> PanelSources::readAttendedFleaID() const {
    return attendedFleaID ? attendedFleaID() : std::nullopt;
}

void PanelSources::askTopBonds(const std::string& flea, int limit,
                               std::function<void(std::vector<BondCount>)> done) const {
    if (topBonds) topBonds(flea, limit, std::move(done));
    else done({});
}

void PanelSources::askDialogueCacheCount(std::function<void(std::size_t)> done) const {
    if (dialogueCacheCount) dialogueCacheCount(std::move(done));
    else done(0);
}

void PanelSources::tellAutoSpotlight(bool on) const {
    if (setAutoSpotlight) setAutoSpotlight(on);
}

Date PanelSources::now() const { return (clock ? *clock : SystemClock::shared()).now(); }

}  // namespace tinkertent
