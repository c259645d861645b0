#pragma once
// What the observation panels read of the running program: the agent host's rings (spoken lines,
// dialogue-router calls), its scheduler's diagnostics, its spotlit flea, its bond query and its
// dialogue cache, and the one thing a panel may change there (the auto-spotlight switch). The
// program's root keeps the set made over the agent host (`HostPanelSources::make`); tests build
// their own over a manual clock. Every read happens on the main thread, where the host
// also writes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ExportSources.h"
#include "agent/FleaAgentScheduler.h"
#include "host/BondCount.h"
#include "host/DialogueDebugEntry.h"
#include "platform/foundation/Clock.h"

namespace tinkertent {

using SchedulerDiagnostics = std::vector<FleaAgentScheduler::DiagnosticEntry>;

struct PanelSources {
    // The ring of spoken lines, oldest first (at most 50).
    std::function<std::vector<RecentLine>()> recentLines;
    // The ring of dialogue-router calls, oldest first (at most 100).
    std::function<std::vector<DialogueDebugEntry>()> dialogueDebug;
    // One entry per registered flea, by flea id ascending.
    std::function<SchedulerDiagnostics()> diagnostics;
    std::function<std::optional<std::string>()> attendedFleaID;
    // The flea's strongest bonds of the last week; the answer comes on the main thread, maybe later.
    std::function<void(const std::string& flea, int limit, std::function<void(std::vector<BondCount>)> done)> topBonds;
    // The number of entries the dialogue cache holds; the answer comes later, on the main thread.
    std::function<void(std::function<void(std::size_t)> done)> dialogueCacheCount;
    // Tells the host the auto-spotlight switch changed.
    std::function<void(bool on)> setAutoSpotlight;
    // How a person reads a flea (see FleaNamer).
    FleaNamer fleaName;
    // The clock the panels' ages are measured with; the system clock when null.
    const Clock* clock = nullptr;

    // Each missing source reads as empty; a missing query answers at once with nothing.
    std::vector<RecentLine> readRecentLines() const;
    std::vector<DialogueDebugEntry> readDialogueDebug() const;
    SchedulerDiagnostics readDiagnostics() const;
    std::optional<std::string> readAttendedFleaID() const;
    void askTopBonds(const std::string& flea, int limit, std::function<void(std::vector<BondCount>)> done) const;
    void askDialogueCacheCount(std::function<void(std::size_t)> done) const;
    void tellAutoSpotlight(bool on) const;
    Date now() const;
    std::string readFleaName(const std::string& fleaID) const { return fleaNameOf(fleaName, fleaID); }
};

}  // namespace tinkertent
