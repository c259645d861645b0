#pragma once
// A whole agent host on a manual clock: its own preferences, custom-flea roster, template-only
// router with a memory cache, timers that fire as the clock is advanced, and a main-loop queue the
// rig runs itself. `TinkertentAgentHostProbe` reaches the host's private steps one at a time.

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ManualHostTimers.h"
#include "agent/host/TinkertentAgentHost.h"
#include "dialogue/DialogueCache.h"
#include "dialogue/FleaDialogueRouter.h"
#include "dialogue/TemplateDialogueGenerator.h"
#include "flea/CustomFleaStore.h"
#include "flea/ProgressionSpec.h"
#include "narrative/FleaNarrativeState.h"
#include "platform/foundation/Date.h"
#include "support/TempPreferences.h"

namespace tinkertent {

class TinkertentAgentHostProbe {
public:
    using PendingTick = FleaAgentScheduler::PendingTick;
    static void recordMemory(TinkertentAgentHost& h, const std::string& id, AgentAction a) { h.recordMemory(id, a); }
    static void runNarrativeEngine(TinkertentAgentHost& h, const std::string& id, const AgentIntent& intent, Date now) {
        h.runNarrativeEngine(id, intent, now);
    }
    static void award(TinkertentAgentHost& h, const std::string& id, AgentAction a) { h.awardCustomFleaXPIfApplicable(id, a); }
    static void speak(TinkertentAgentHost& h, const PendingTick& p, const std::string& outcome, Date now) {
        h.generateDialogueIfInteresting(p, outcome, now);
    }
    static void diary(TinkertentAgentHost& h) { h.generateDiaryLine(); }
    static std::optional<std::string> pickAutoSpotlight(const TinkertentAgentHost& h, Date now) {
        return h.pickAutoSpotlightFlea(now);
    }
    static void pickUp(TinkertentAgentHost& h) { h.registerCustomFleasIfNeeded(); }
};

namespace testsupport {

inline Date at(const char* iso) { return *parseISO8601(iso); }

// The diary lines among the host's recent lines.
inline std::int64_t diaryLineCount(const TinkertentAgentHost& host) {
    const auto& lines = host.recentLines();
    return std::count_if(lines.begin(), lines.end(), [](const RecentLine& l) { return l.actionRaw == "diary"; });
}

struct HostRig {
    ManualClock clock{at("2026-06-10T12:00:00Z")};
    TempPreferences prefs;
    TempPreferences pulse;
    CustomFleaStore fleas{*prefs, clock, [](const std::string&) {}};
    std::deque<std::function<void()>> queue;
    ManualHostTimers* timers = nullptr;
    std::vector<std::tuple<std::string, std::string, std::string>> toasts;
    std::size_t nextRandom = 3;  // the diary's "random" resident: Dot
    std::shared_ptr<DialogueCache> cache = std::make_shared<DialogueCache>(std::nullopt, clock);
    std::unique_ptr<TinkertentAgentHost> host;

    explicit HostRig(std::shared_ptr<FleaDialogueGenerator> llm = nullptr) {
        auto router = std::make_shared<FleaDialogueRouter>(
            std::move(llm), std::make_shared<TemplateDialogueGenerator>(FleaSeason::summer), cache, false,
            FleaDialogueRouter::Collaborators{.clock = &clock, .track = [](std::string, std::optional<TelemetryProperties>) {}});
        auto ownTimers = std::make_unique<ManualHostTimers>(clock);
        timers = ownTimers.get();
        host = std::make_unique<TinkertentAgentHost>(TinkertentAgentHost::Collaborators{
            .clock = &clock,
            .timers = std::move(ownTimers),
            .post = [this](std::function<void()> work) { queue.push_back(std::move(work)); },
            .customFleas = &fleas,
            .preferences = &*prefs,
            .pulseSuite = &*pulse,
            .dialogueCache = cache,
            .dialogueRouter = router,
            .telemetry = AgentTelemetrySink([](std::string, TelemetryProperties) {}),
            .recordThought = [](const std::string&, const std::string&, Date, TimeZone) {},
            .calendar = TimeZone::utc,
            .randomIndex = [this](std::size_t) { return nextRandom; },
            .signatureToast = [this](const std::string& f, const std::string& a, const std::string& l) {
                toasts.emplace_back(f, a, l);
            },
        });
    }

    TinkertentAgentHost& operator*() { return *host; }
    TinkertentAgentHost* operator->() { return host.get(); }

    // Runs the main loop's queue (and Qt's events) until nothing is left.
    void settle() {
        for (int round = 0; round < 1000; ++round) {
            QCoreApplication::processEvents();
            if (queue.empty()) return;
            while (!queue.empty()) {
                auto work = std::move(queue.front());
                queue.pop_front();
                work();
            }
        }
    }

    void advance(double seconds) { timers->advance(seconds, [this] { settle(); }); }

    CustomFlea addFlea(CustomFlea::Init init) {
        CustomFlea flea = CustomFlea::make(std::move(init), *prefs, clock);
        fleas.add(flea);
        return flea;
    }

    std::int64_t xpFor(int level) const { return shippedProgressionSpec()->levelTable().at(static_cast<std::size_t>(level - 1)); }
};

}  // namespace testsupport
}  // namespace tinkertent
