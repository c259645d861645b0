#pragma once
// A whole agent host on a manual clock: its own preferences, custom-flea roster, template-only
// router with a memory cache, and timers that fire as the clock is advanced.
// `TinkertentAgentHostProbe` reaches the host's private steps and parts one at a time.

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ManualHostTimers.h"
#include "agent/Residents.h"
#include "dialogue/DialogueCache.h"
#include "dialogue/FleaDialogueRouter.h"
#include "dialogue/TemplateDialogueGenerator.h"
#include "flea/CustomFleaStore.h"
#include "flea/ProgressionSpec.h"
#include "host/TinkertentAgentHost.h"
#include "narrative/FleaNarrativeState.h"
#include "platform/foundation/Date.h"
#include "support/TempPreferences.h"

namespace tinkertent {

class TinkertentAgentHostProbe {
public:
    using Host = TinkertentAgentHost;
    using PendingTick = FleaAgentScheduler::PendingTick;
    static void stop(Host& h) { h.stop(); }
    static bool started(const Host& h) { return h.didSeed_; }
    static bool ticking(const Host& h) { return h.tickTimer_.has_value(); }
    static AutoSpotlight& spotlight(Host& h) { return h.spotlight_; }
    static SpokenLineRing& spokenLines(Host& h) { return h.spokenLineRing(); }
    static void recordDialogueDebug(Host& h, DialogueDebugEntry entry) { h.recordDialogueCall(std::move(entry)); }
    static FleaStageStateStore& stageStateStore(Host& h) { return h.stageStateStore_; }
    static AgentDecisionLog& decisionLog(Host& h) { return h.decisionLog_; }
    static const FleaNarrativeState& narrativeState(const Host& h) { return *h.narrativeState_; }
    static double energy(const Host& h) { return h.currentEnergyFraction_; }
    // Dialogue tasks still waiting for their line: each holds the speech state once more.
    static long dialogueTasksInFlight(const Host& h) { return h.speech_.use_count() - 1; }
    static void recordMemory(TinkertentAgentHost& h, const std::string& id, AgentAction a) { h.recordMemory(id, a); }
    static void runNarrativeEngine(TinkertentAgentHost& h, const std::string& id, const AgentIntent& intent, Date now) {
        h.runNarrativeEngine(id, intent, now);
    }
    static void award(TinkertentAgentHost& h, const std::string& id, AgentAction a) {
        h.awardCustomFleaXPIfApplicable(id, a);
    }
    static void speak(TinkertentAgentHost& h, const PendingTick& p, const std::string& outcome, Date now) {
        h.generateDialogueIfInteresting(p, outcome, now);
    }
    static void diary(TinkertentAgentHost& h) { h.generateDiaryLine(); }
    static void pickUp(TinkertentAgentHost& h) { h.pickUpCustomFleas(); }
};

namespace testsupport {

inline Date at(const char* iso) { return *parseISO8601(iso); }

// The diary lines among the host's recent lines.
inline std::int64_t diaryLineCount(const TinkertentAgentHost& host) {
    const auto& lines = host.spokenLines().lines();
    return std::count_if(lines.begin(), lines.end(), [](const RecentLine& l) { return l.action == RecentLine::diary; });
}

struct HostRig {
    ManualClock clock{at("2026-06-10T12:00:00Z")};
    TempPreferences prefs;
    TempPreferences pulse;
    CustomFleaStore fleas{*prefs, clock, [](const std::string&) {}};
    ManualHostTimers* timers = nullptr;
    std::vector<std::tuple<std::string, AgentAction, std::string>> toasts;
    std::size_t nextRandom = 3;  // the diary's "random" resident: Dot
    std::shared_ptr<DialogueCache> cache = std::make_shared<DialogueCache>(std::nullopt, clock);
    std::unique_ptr<TinkertentAgentHost> host;

    explicit HostRig(std::shared_ptr<FleaDialogueGenerator> llm = nullptr) {
        auto router = std::make_shared<FleaDialogueRouter>(
            std::move(llm), std::make_shared<TemplateDialogueGenerator>(FleaSeason::summer), cache, false,
            FleaDialogueRouter::Collaborators{.clock = &clock,
                                              .track = [](std::string, std::optional<TelemetryProperties>) {}});
        auto ownTimers = std::make_unique<ManualHostTimers>(clock);
        timers = ownTimers.get();
        host = std::make_unique<TinkertentAgentHost>(TinkertentAgentHost::Collaborators{
            .clock = &clock,
            .timers = std::move(ownTimers),
            .customFleas = &fleas,
            .preferences = &*prefs,
            .pulseSuite = &*pulse,
            .dialogueCache = cache,
            .dialogueRouter = router,
            .telemetry = AgentTelemetrySink([](std::string, TelemetryProperties) {}),
            .recordThought = [](const std::string&, const std::string&, Date, TimeZone) {},
            .calendar = TimeZone::utc,
            .randomIndex = [this](std::size_t) { return nextRandom; },
            .signatureToast = [this](const std::string& f, AgentAction a,
                                     const std::string& l) { toasts.emplace_back(f, a, l); },
        });
    }

    TinkertentAgentHost& operator*() { return *host; }
    TinkertentAgentHost* operator->() { return host.get(); }

    // Runs the Qt events that are waiting (a model server's answers come that way).
    void settle() { QCoreApplication::processEvents(); }

    void advance(double seconds) {
        timers->advance(seconds, [this] { settle(); });
    }

    CustomFlea addFlea(CustomFlea::Init init) {
        CustomFlea flea = CustomFlea::make(std::move(init), *prefs, clock);
        fleas.add(flea);
        return flea;
    }

    std::int64_t xpFor(int level) const {
        return shippedProgressionSpec()->levelTable().at(static_cast<std::size_t>(level - 1));
    }
};

}  // namespace testsupport
}  // namespace tinkertent
