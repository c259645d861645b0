#include "TinkertentAgentHost.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>
#include <utility>

#include "QtHostTimers.h"
#include "agent/AgentDialogueLine.h"
#include "agent/DialogueRequest.h"
#include "agent/WorldSnapshot.h"
#include "dialogue/DialogueCache.h"
#include "dialogue/FleaDialogueRouter.h"
#include "dialogue/LLMDialogueGenerator.h"
#include "dialogue/TemplateDialogueGenerator.h"
#include "flea/CustomFlea.h"
#include "flea/CustomFleaStore.h"
#include "flea/FleaVoiceStyle.h"
#include "flea/ProgressionSpec.h"
#include "narrative/FleaNarrativeEngine.h"
#include "narrative/FleaNarrativeState.h"
#include "platform/foundation/EnumNames.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Text.h"

namespace tinkertent {
namespace {

// What one action causes besides being applied and logged.
struct ActionEffects {
    const char* memoryTone = nullptr;  // none: no memory of the host's own
    const char* memoryTag = nullptr;
    std::optional<TinkertentEventType> event{};  // none: no narrative event
    FleaEventResultMetrics metrics{};
    std::int64_t experience = 0;  // for custom fleas
    const char* outcomeKind = nullptr;  // none: no line
};

ActionEffects effects(AgentAction action) {
    using T = TinkertentEventType;
    using M = FleaEventResultMetrics;
    switch (action) {
        case AgentAction::perform_assigned_act:
            return {"resilient", "performance", T::performanceSuccess, M{0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, 0, nullptr};
        case AgentAction::perform_signature:
            return {"signature", "signature_move", T::performanceSuccess, M{0.9, 0.85, 0.85, 0.7, 0.7, 0.6}, 5,
                    "clean_success"};
        case AgentAction::refuse:
            return {"tender", "refused", T::performanceMiss, M{0.4, 0.3, 0.4, 0.6, 0.4, 0.55}, 0, "refusal"};
        case AgentAction::join_flea:
            return {nullptr, nullptr, T::duetMoment, M{0.7, 0.6, 0.85, 0.85, 0.5, 0.5}, 0, nullptr};
        case AgentAction::applaud:
            return {"playful", "applauded", T::socialSupport, M{0.5, 0.4, 0.7, 0.7, 0.4, 0.5}, 0, "comic_bit"};
        case AgentAction::micro_story_role:
            return {"cozy", "micro_story", T::socialSupport, M{0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, 0, nullptr};
        case AgentAction::initiate_duet:
            return {"warm", "duet", T::duetMoment, M{0.7, 0.6, 0.85, 0.85, 0.5, 0.5}, 3, "bonding_moment"};
        case AgentAction::attempt_bit:
            return {"brave", "bit_attempted", T::nearSuccess, M{0.55, 0.85, 0.6, 0.5, 0.7, 0.5}, 3, "brave_attempt"};
        case AgentAction::pre_action_ritual:
            return {"mysterious", "ritual", T::performanceSuccess, M{0.7, 0.45, 0.5, 0.55, 0.55, 0.5}, 1,
                    "pre_action_ritual"};
        case AgentAction::wander_to:
        case AgentAction::watch_flea:
        case AgentAction::sit:
        case AgentAction::sleep: return {};
    }
    return {};
}

AgentTimeOfDay timeOfDay(int hour) {
    if (hour >= 5 && hour <= 8) return AgentTimeOfDay::dawn;
    if (hour >= 9 && hour <= 11) return AgentTimeOfDay::morning;
    if (hour == 12 || hour == 13) return AgentTimeOfDay::midday;
    if (hour >= 14 && hour <= 17) return AgentTimeOfDay::afternoon;
    if (hour >= 18 && hour <= 20) return AgentTimeOfDay::evening;
    return AgentTimeOfDay::night;
}

// Index into the rotation order of a whole number of periods since the reference date; a clock
// set before the reference date counts backwards from it.
std::size_t residentIndex(double periods) {
    const double whole = std::fabs(std::trunc(periods));
    return static_cast<std::size_t>(std::fmod(whole, static_cast<double>(Residents::count)));
}

std::vector<std::string> hatTraits(std::string_view hat) {
    if (hat == "topHat") return {"theatrical"};
    if (hat == "crown") return {"proud"};
    if (hat == "bowler") return {"earnest"};
    if (hat == "propeller") return {"playful"};
    if (hat == "bandana") return {"daring"};
    return {};
}

VoiceCard residentCard(const std::string& name) {
    return VoiceCard{.flea_id = name, .name = name, .voice_style = std::string(Residents::voiceStyle(name))};
}

std::string twoDecimals(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return error == std::errc{} ? std::string(buffer, end) : std::string("nan");
}

// The 64-bit pattern of the time in seconds since the reference date.
std::uint64_t seedOf(Date now) {
    return std::bit_cast<std::uint64_t>(now.secondsSinceReference);
}

// Counts lines per flea in order of first appearance (so ties keep that order).
std::vector<std::pair<std::string, std::int64_t>> countBySpeaker(const std::vector<RecentLine>& lines,
                                                                 Date now, double window) {
    std::vector<std::pair<std::string, std::int64_t>> counts;
    for (const auto& line : lines) {
        if (now - line.at > window) continue;
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == line.fleaID; });
        if (it == counts.end()) {
            counts.emplace_back(line.fleaID, 1);
        } else {
            it->second += 1;
        }
    }
    return counts;
}

TinkertentAgentHost::Post qtPost() {
    return [](std::function<void()> work) {
        if (QCoreApplication::instance() == nullptr) {
            work();
            return;
        }
        QTimer::singleShot(0, QCoreApplication::instance(), std::move(work));
    };
}

std::shared_ptr<FleaDialogueRouter> programRouter(std::shared_ptr<DialogueCache> cache) {
    return std::make_shared<FleaDialogueRouter>(LLMDialogueGenerator::makeIfConfigured(),
                                                std::make_shared<TemplateDialogueGenerator>(), std::move(cache), false);
}

}  // namespace

// ----- construction and start ---------------------------------------------------------------------

TinkertentAgentHost::TinkertentAgentHost(Collaborators c)
    : clock_(c.clock != nullptr ? *c.clock : SystemClock::shared()),
      timers_(c.timers ? std::move(c.timers) : std::make_unique<QtHostTimers>()),
      post_(c.post ? std::move(c.post) : qtPost()),
      customFleas_(c.customFleas != nullptr ? *c.customFleas : CustomFleaStore::shared()),
      preferences_(c.preferences != nullptr ? *c.preferences : Preferences::standard()),
      progression_(c.progression ? std::move(c.progression) : shippedProgressionSpec()),
      calendar_(c.calendar),
      randomIndex_(c.randomIndex ? std::move(c.randomIndex)
                                 : [](std::size_t n) {
                                       static std::mt19937_64 generator{std::random_device{}()};
                                       return std::uniform_int_distribution<std::size_t>(0, n - 1)(generator);
                                   }),
      signatureToast_(std::move(c.signatureToast)),
      ids_(std::random_device{}()),
      scheduler_(FleaAgentScheduler::Dependencies{.clock = clock_,
                                                  .pulseSuite = c.pulseSuite,
                                                  .telemetry = c.telemetry ? *c.telemetry : telemetryTrackSink(),
                                                  .calendar = c.calendar}),
      stageStateStore_(c.telemetry ? *c.telemetry : telemetryTrackSink(), clock_),
      dialogueCache_(c.dialogueCache ? std::move(c.dialogueCache)
                                     : std::make_shared<DialogueCache>(DialogueCache::defaultLocation())),
      dialogueRouter_(c.dialogueRouter ? std::move(c.dialogueRouter) : programRouter(dialogueCache_)),
      lastUserInteractionAt_(clock_.now()),
      lastUserInteractionMonotonic_(clock_.monotonicSeconds()),
      narrativeState_(std::make_unique<FleaNarrativeState>()) {
    FleaNarrativeEngine::Services services;
    services.clock = &clock_;
    services.calendar = calendar_;
    if (c.recordThought) services.recordThought = *c.recordThought;
    services.newId = [this] { return newId(); };
    narrativeEngine_ = std::make_unique<FleaNarrativeEngine>(std::move(services));
}

TinkertentAgentHost::~TinkertentAgentHost() = default;

Uuid TinkertentAgentHost::newId() {
    return Uuid::random([this] { return ids_(); });
}

TinkertentAgentHost& TinkertentAgentHost::shared() {
    static TinkertentAgentHost* host = new TinkertentAgentHost(Collaborators{});  // lives as long as the process
    return *host;
}

void TinkertentAgentHost::postIfAlive(std::function<void(TinkertentAgentHost&)> work) {
    post_([this, alive = std::weak_ptr<int>(alive_), work = std::move(work)] {
        if (alive.expired()) return;
        work(*this);
    });
}

void TinkertentAgentHost::start() {
    if (didSeed_) {
        // Already running: only a tick stopped by `stop` comes back.
        if (!tickTimer_) tickTimer_ = timers_->repeating(tickSeconds, [this] { postIfAlive([](auto& h) { h.tick(h.now()); }); });
        return;
    }
    didSeed_ = true;
    for (const Resident& resident : Residents::rotationOrder) {
        const std::string name(resident.name);
        scheduler_.registerFlea(name, residentCard(name));
        unhandMemories(name);
        stageStateStore_.registerFlea(name, std::string(resident.act));
    }
    registerCustomFleasIfNeeded();
    tickTimer_ = timers_->repeating(tickSeconds, [this] { postIfAlive([](auto& h) { h.tick(h.now()); }); });
    timers_->repeating(customFleaPickupSeconds, [this] { postIfAlive([](auto& h) { h.registerCustomFleasIfNeeded(); }); });
    timers_->repeating(diarySeconds, [this] { postIfAlive([](auto& h) { h.generateDiaryLine(); }); });
    timers_->once(firstDiarySeconds, [this] { postIfAlive([](auto& h) { h.generateDiaryLine(); }); });
}

void TinkertentAgentHost::stop() {
    if (tickTimer_) timers_->cancel(*tickTimer_);
    tickTimer_.reset();
}

// ----- voices -------------------------------------------------------------------------------------

std::string TinkertentAgentHost::actKey(const CustomFlea& flea) {
    std::string act = text::lowercased(flea.discoveredAct);
    if (act == "strongflea" || act == "powerlifter") return "strongman";
    return act;
}

std::string TinkertentAgentHost::fingerprint(const CustomFlea& flea) const {
    std::vector<std::string> traits = flea.customTraits;
    std::sort(traits.begin(), traits.end());
    std::string joinedTraits;
    for (std::size_t i = 0; i < traits.size(); ++i) joinedTraits += (i ? "," : "") + traits[i];
    std::string superstitions;
    for (std::size_t i = 0; i < flea.superstitions.size(); ++i) superstitions += (i ? "|" : "") + flea.superstitions[i];
    const std::string parts[] = {
        flea.name,
        flea.discoveredAct,
        flea.hatKind,
        joinedTraits,
        std::string(rawValue(flea.voiceStyle())),
        twoDecimals(flea.voicePitchSemitones),
        twoDecimals(flea.voiceTempo),
        twoDecimals(flea.voiceTexture),
        flea.normalizedAmbition().value_or(""),
        superstitions,
        std::to_string(flea.level(*progression_)),
    };
    std::string out;
    for (std::size_t i = 0; i < std::size(parts); ++i) out += (i ? "#" : "") + parts[i];
    return out;
}

VoiceCard TinkertentAgentHost::customFleaVoiceCard(const CustomFlea& flea) const {
    VoiceCard card{.flea_id = flea.id.toString(), .name = flea.name};
    card.traits = !flea.customTraits.empty() ? flea.customTraits : hatTraits(flea.hatKind);
    if (const auto style = enumFromName<FleaVoiceStyle>(flea.voiceStyleRaw.value_or(""))) {
        card.voice_style = std::string(label(*style));
    } else {
        card.voice_style = std::string(Residents::voiceStyle(actKey(flea)));
    }
    if (auto ambition = flea.normalizedAmbition()) {
        card.ambition = std::move(ambition);
    } else if (flea.level(*progression_) >= 5) {
        card.ambition = "to be remembered after the show";
    }
    card.superstitions = flea.superstitions;
    return card;
}

VoiceCard TinkertentAgentHost::voiceCard(const std::string& fleaID) const {
    if (const auto uuid = Uuid::parse(fleaID)) {
        for (const auto& flea : customFleas_.fleas()) {
            if (flea.id == *uuid) return customFleaVoiceCard(flea);
        }
    }
    return residentCard(fleaID);
}

void TinkertentAgentHost::registerCustomFleasIfNeeded() {
    const auto& fleas = customFleas_.fleas();
    std::vector<Uuid> present;
    present.reserve(fleas.size());
    for (const auto& flea : fleas) {
        present.push_back(flea.id);
        std::string print = fingerprint(flea);
        const auto known = registeredCustomFleaFingerprints_.find(flea.id);
        if (known != registeredCustomFleaFingerprints_.end() && known->second.fingerprint == print) continue;
        const std::string id = flea.id.toString();
        scheduler_.registerFlea(id, customFleaVoiceCard(flea));
        unhandMemories(id);
        stageStateStore_.registerFlea(id, actKey(flea));
        registeredCustomFleaFingerprints_[flea.id] = {std::move(print), id};
    }
    std::sort(present.begin(), present.end());
    for (auto it = registeredCustomFleaFingerprints_.begin(); it != registeredCustomFleaFingerprints_.end();) {
        if (std::binary_search(present.begin(), present.end(), it->first)) {
            ++it;
            continue;
        }
        const std::string& id = it->second.id;
        scheduler_.unregister(id);
        stageStateStore_.unregister(id);
        it = registeredCustomFleaFingerprints_.erase(it);
    }
}

// ----- tick ---------------------------------------------------------------------------------------

void TinkertentAgentHost::tick(Date now) {
    scheduler_.updateWorld(WorldSnapshot::make(
        {.time_of_day = timeOfDay(hourOfDay(now, calendar_)), .energy = currentEnergyFraction_}, clock_));

    // One resident counts as nearby, the next one every 6 seconds.
    const std::string nearby(Residents::rotationOrder[residentIndex(now.secondsSinceReference / nearbyRotateSeconds)].name);

    // Auto-spotlight, unless the pointer rests on the attended flea. Idle time and the wait
    // between choices run on the monotonic clock, as the scheduler's step gaps do.
    const double monotonicNow = clock_.monotonicSeconds();
    const double idle = monotonicNow - lastUserInteractionMonotonic_;
    const bool hoverHolds = hoveredFleaID_ && hoveredFleaID_ == attendedFleaID_;
    if (!hoverHolds && autoSpotlightEnabled() && idle >= idleSecondsBeforeAutoSpotlight &&
        (!autoSpotlightActive_ || monotonicNow - autoSpotlightLastRotateMonotonic_ >= autoSpotlightRotateSeconds)) {
        if (auto flea = pickAutoSpotlightFlea(now)) {
            attendedFleaID_ = std::move(flea);
            autoSpotlightActive_ = true;
            autoSpotlightLastRotateMonotonic_ = monotonicNow;
        }
    }

    scheduler_.updateStage(StageState{.player_attention_flea_id = attendedFleaID_, .nearby_flea_ids = {nearby}});

    // Memories, for every flea the scheduler knows. Only lists that changed since the scheduler
    // last had them are copied to it again: a fresh slot starts with none, so a flea that never
    // remembered anything has nothing to hand, and the scheduler ignores removed fleas' ids.
    for (auto& [id, memories] : memoriesByFlea_) {
        if (memories.handed) continue;
        scheduler_.setMemories(memoriesByTier(id), id);
        memories.handed = true;
    }

    // At most two decisions, each carried out on the stage and through the log, memories,
    // narrative, experience and dialogue.
    for (const PendingTick& pending : scheduler_.step(now)) {
        const AgentAction action = pending.intent.action;
        stageStateStore_.apply(pending, now);
        postIfAlive([fleaID = pending.flea_id, intent = pending.intent, now](TinkertentAgentHost& host) {
            (void)host.decisionLog_.record(fleaID, intent, now);
        });
        recordMemory(pending.flea_id, action);
        runNarrativeEngine(pending.flea_id, pending.intent, now);
        awardCustomFleaXPIfApplicable(pending.flea_id, action);
        if (const char* outcome = effects(action).outcomeKind) generateDialogueIfInteresting(pending, outcome, now);
    }

    // Intents that ran out return to rest.
    stageStateStore_.tickFrame(now);
}

std::optional<std::string> TinkertentAgentHost::pickAutoSpotlightFlea(Date now) const {
    auto counts = countBySpeaker(recentLines_, now, autoSpotlightLineWindowSeconds);
    std::erase_if(counts, [](const auto& c) { return !Residents::isResident(c.first); });
    if (!counts.empty()) {
        std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        if (counts.front().first == attendedFleaID_ && counts.size() >= 2) return counts[1].first;
        return counts.front().first;
    }
    return std::string(Residents::rotationOrder[residentIndex(now.secondsSinceReference * 0.125)].name);
}

// ----- memories, narrative events and experience ---------------------------------------------------

void TinkertentAgentHost::unhandMemories(const std::string& fleaID) {
    if (const auto it = memoriesByFlea_.find(fleaID); it != memoriesByFlea_.end()) it->second.handed = false;
}

void TinkertentAgentHost::keepMemory(const std::string& fleaID, AgentMemory memory) {
    auto& memories = memoriesByFlea_[fleaID];
    memories.handed = false;
    auto& list = memories.list;
    list.push_back(std::move(memory));
    if (list.size() > memoriesPerFlea) list.erase(list.begin(), list.end() - memoriesPerFlea);
}

void TinkertentAgentHost::recordMemory(const std::string& fleaID, AgentAction action) {
    const ActionEffects e = effects(action);
    if (e.memoryTone == nullptr) return;
    std::string summary = fleaID + " " + std::string(enumName(action));
    std::replace(summary.begin() + static_cast<std::ptrdiff_t>(fleaID.size()), summary.end(), '_', ' ');
    keepMemory(fleaID, AgentMemory{.id = newId().toString(),
                                   .tier = AgentMemory::Tier::immediate,
                                   .tone = e.memoryTone,
                                   .tags = {e.memoryTag},
                                   .involves_player = attendedFleaID_ == fleaID,
                                   .summary = std::move(summary)});
}

MemoriesByTier TinkertentAgentHost::memoriesByTier(const std::string& fleaID) const {
    MemoriesByTier out;
    const auto it = memoriesByFlea_.find(fleaID);
    if (it == memoriesByFlea_.end()) return out;
    const auto& list = it->second.list;
    const std::size_t n = list.size();
    const std::size_t immediateFrom = n - std::min<std::size_t>(n, 3);
    const std::size_t recentFrom = n - std::min<std::size_t>(n, 8);
    out.season.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(recentFrom));
    out.recent.assign(list.begin() + static_cast<std::ptrdiff_t>(recentFrom),
                      list.begin() + static_cast<std::ptrdiff_t>(immediateFrom));
    out.immediate.assign(list.begin() + static_cast<std::ptrdiff_t>(immediateFrom), list.end());
    return out;
}

void TinkertentAgentHost::runNarrativeEngine(const std::string& fleaID, const AgentIntent& intent, Date now) {
    const ActionEffects e = effects(intent.action);
    if (!e.event) return;
    TinkertentEventRecord event;
    event.id = newId();
    event.occurredAt = now;
    event.type = *e.event;
    event.primaryFlea = FleaReference{.name = fleaID};
    // The flea the intent turns to takes part, so the pair's relationship and bond can grow.
    if (intent.target_flea_id && *intent.target_flea_id != fleaID) {
        event.involvedFleas.push_back(FleaReference{.name = *intent.target_flea_id});
    }
    // A resident's own act; every other flea, custom ones included, is narrated under "tightrope".
    const Resident* resident = Residents::find(fleaID);
    event.act = std::string(resident != nullptr ? resident->act : "tightrope");
    event.rawResult = FleaEventResultMetrics::make(e.metrics);
    FleaEventContext context;
    context.playerAttention = attendedFleaID_ == fleaID ? 0.7 : 0.2;
    event.context = FleaEventContext::make(context);
    event.fact = "";

    const FleaNarrativeResult result = narrativeEngine_->process(event, *narrativeState_);
    if (!result.memory) return;
    const FleaMemory& m = *result.memory;
    keepMemory(fleaID, AgentMemory{.id = m.id.toString(),
                                   .tier = enumFromName<AgentMemory::Tier>(enumName(m.tier)).value_or(AgentMemory::Tier::immediate),
                                   .tone = m.tone,
                                   .tags = m.tags,
                                   .involves_player = m.playerInvolved,
                                   .summary = m.summaryFact});
}

void TinkertentAgentHost::awardCustomFleaXPIfApplicable(const std::string& fleaID, AgentAction action) {
    const auto uuid = Uuid::parse(fleaID);
    if (!uuid) return;
    const std::int64_t amount = effects(action).experience;
    if (amount == 0) return;
    const double at = clock_.monotonicSeconds();
    if (const auto last = lastCustomXPAwardAt_.find(*uuid);
        last != lastCustomXPAwardAt_.end() && at - last->second < experienceThrottleSeconds) {
        return;
    }
    customFleas_.addXP(amount, *uuid);
    lastCustomXPAwardAt_[*uuid] = at;
}

// ----- dialogue lines, rings and the diary line ----------------------------------------------------

void TinkertentAgentHost::recordRecentLine(RecentLine line) {
    recentLines_.push_back(std::move(line));
    if (recentLines_.size() > recentLineCap) {
        recentLines_.erase(recentLines_.begin(), recentLines_.end() - recentLineCap);
    }
}

void TinkertentAgentHost::recordDialogueDebug(DialogueDebugEntry entry) {
    dialogueDebug_.push_back(std::move(entry));
    if (dialogueDebug_.size() > dialogueDebugCap) {
        dialogueDebug_.erase(dialogueDebug_.begin(), dialogueDebug_.end() - dialogueDebugCap);
    }
}

std::optional<std::string_view> TinkertentAgentHost::currentLineForFlea(const std::string& fleaID,
                                                                        std::optional<Date> now) const {
    const auto line = lineByFlea_.find(fleaID);
    const auto arrived = lineArrivedByFlea_.find(fleaID);
    if (line == lineByFlea_.end() || arrived == lineArrivedByFlea_.end()) return std::nullopt;
    const double at = now ? monotonicAt(*now) : clock_.monotonicSeconds();
    if (at - arrived->second < thoughtBubbleSeconds) return std::string_view(line->second);
    return std::nullopt;
}

bool TinkertentAgentHost::currentRefusalFlicker(const std::string& fleaID, std::optional<Date> now) const {
    const auto until = refusalFlickerUntil_.find(fleaID);
    return until != refusalFlickerUntil_.end() && until->second > (now ? monotonicAt(*now) : clock_.monotonicSeconds());
}

void TinkertentAgentHost::generateDialogueIfInteresting(const PendingTick& pending, std::string outcomeKind, Date now) {
    DialogueRequest request = DialogueRequest::make({.flea_id = pending.flea_id,
                                                     .voice_card = voiceCard(pending.flea_id),
                                                     .recent_memories = {},
                                                     .outcome_kind = outcomeKind,
                                                     .channel = AgentDialogueChannel::thought_bubble,
                                                     .seed = seedOf(now),
                                                     .love_stats = std::nullopt});
    postIfAlive([request = std::move(request), pending, outcomeKind = std::move(outcomeKind)](TinkertentAgentHost& host) {
        host.speakThoughtBubble(request, pending, outcomeKind);
    });
}

QCoro::Task<> TinkertentAgentHost::speakThoughtBubble(DialogueRequest request, PendingTick pending, std::string outcomeKind) {
    const std::weak_ptr<int> alive = alive_;
    const std::shared_ptr<FleaDialogueRouter> router = dialogueRouter_;  // outlives the call
    const Clock& clock = clock_;
    const double started = clock.monotonicSeconds();
    const FleaDialogueResult result = co_await router->generate(request);
    if (alive.expired()) co_return;
    const Date answered = clock.now();
    const double arrived = clock.monotonicSeconds();
    const auto latencyMs = static_cast<std::int64_t>(std::trunc((arrived - started) * 1000));
    const std::string& text = result.line.text;
    lineByFlea_[pending.flea_id] = text;
    lineArrivedByFlea_[pending.flea_id] = arrived;
    const std::string actionRaw(enumName(pending.intent.action));
    recordRecentLine({.fleaID = pending.flea_id, .actionRaw = actionRaw, .line = text, .at = answered});
    recordDialogueDebug({.flea = pending.flea_id,
                         .outcomeKind = outcomeKind,
                         .channel = std::string(enumName(request.channel)),
                         .generator = std::string(enumName(result.line.generated_by)),
                         .cacheHit = result.cacheHit,
                         .latencyMs = latencyMs,
                         .fallback = std::string(enumName(result.fallbackReason)),
                         .line = text,
                         .at = answered});
    postIfAlive([fleaID = pending.flea_id, line = result.line, channel = request.channel, answered](TinkertentAgentHost& host) {
        (void)host.channelStore_.record(fleaID, line, channel, answered);
    });
    if (pending.intent.action == AgentAction::perform_signature && signatureToast_) {
        signatureToast_(pending.flea_id, "perform_signature", text);
    }
}

void TinkertentAgentHost::generateDiaryLine() {
    const Date at = now();
    auto counts = countBySpeaker(recentLines_, at, diaryLineWindowSeconds);
    std::erase_if(counts, [](const auto& c) { return !Residents::isResident(c.first); });
    std::string speaker;
    if (!counts.empty()) {
        // The most talkative resident; of equal counts the one that spoke first.
        speaker = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                      return a.second < b.second;
                  })->first;
    } else {
        speaker = std::string(Residents::rotationOrder[randomIndex_(Residents::count) % Residents::count].name);
    }
    DialogueRequest request = DialogueRequest::make({.flea_id = speaker,
                                                     .voice_card = residentCard(speaker),
                                                     .recent_memories = {},
                                                     .outcome_kind = "growth_moment",
                                                     .channel = AgentDialogueChannel::diary_line,
                                                     .seed = seedOf(at),
                                                     .love_stats = std::nullopt});
    postIfAlive([request = std::move(request), speaker = std::move(speaker)](TinkertentAgentHost& host) {
        host.speakDiaryLine(request, speaker);
    });
}

QCoro::Task<> TinkertentAgentHost::speakDiaryLine(DialogueRequest request, std::string speaker) {
    const std::weak_ptr<int> alive = alive_;
    const std::shared_ptr<FleaDialogueRouter> router = dialogueRouter_;
    const FleaDialogueResult result = co_await router->generate(request);
    if (alive.expired()) co_return;
    const Date answered = now();
    recordRecentLine({.fleaID = speaker, .actionRaw = "diary", .line = result.line.text, .at = answered});
    postIfAlive([speaker, line = result.line, answered](TinkertentAgentHost& host) {
        (void)host.channelStore_.record(speaker, line, AgentDialogueChannel::diary_line, answered);
    });
}

// ----- spotlight and queries ----------------------------------------------------------------------

void TinkertentAgentHost::markUserInteraction() {
    lastUserInteractionAt_ = now();
    lastUserInteractionMonotonic_ = clock_.monotonicSeconds();
}

void TinkertentAgentHost::setLastUserInteractionAt(Date at) {
    lastUserInteractionAt_ = at;
    lastUserInteractionMonotonic_ = monotonicAt(at);
}

void TinkertentAgentHost::attendFlea(std::optional<std::string> fleaID) {
    attendedFleaID_ = std::move(fleaID);
    markUserInteraction();
    autoSpotlightActive_ = false;
}

void TinkertentAgentHost::hoverFlea(std::optional<std::string> fleaID) {
    hoveredFleaID_ = fleaID;
    attendedFleaID_ = std::move(fleaID);
    autoSpotlightActive_ = false;
}

void TinkertentAgentHost::noteUserInteraction() {
    markUserInteraction();
    autoSpotlightActive_ = false;
}

bool TinkertentAgentHost::autoSpotlightEnabled() {
    if (!autoSpotlightEnabled_) {
        autoSpotlightEnabled_ = preferences_.isBool(autoSpotlightKey) ? preferences_.boolValue(autoSpotlightKey) : true;
    }
    return *autoSpotlightEnabled_;
}

void TinkertentAgentHost::setAutoSpotlightEnabled(bool enabled) {
    autoSpotlightEnabled_ = enabled;
    if (!enabled && autoSpotlightActive_) {
        attendedFleaID_.reset();
        autoSpotlightActive_ = false;
    }
}

void TinkertentAgentHost::setEnergyFraction(double fraction) {
    const double capped = std::isnan(fraction) || fraction > 1 ? 1.0 : fraction;
    currentEnergyFraction_ = capped < 0 ? 0.0 : capped;
}

FleaStageStateStore::PlayerActionDecision TinkertentAgentHost::requestPlayerAction(const std::string& fleaID,
                                                                                   const std::string& actionID,
                                                                                   bool overrideRefusal) {
    auto decision = stageStateStore_.requestPlayerAction(fleaID, actionID, overrideRefusal, now());
    if (decision.kind == FleaStageStateStore::PlayerActionDecision::Kind::refused) {
        refusalFlickerUntil_[fleaID] = clock_.monotonicSeconds() + refusalFlickerSeconds;
    }
    return decision;
}

std::int64_t TinkertentAgentHost::linesInLast(double seconds, std::optional<Date> now) const {
    const Date at = now.value_or(this->now());
    return std::count_if(recentLines_.begin(), recentLines_.end(), [&](const auto& l) { return at - l.at <= seconds; });
}

QCoro::Task<std::vector<BondCount>> TinkertentAgentHost::topBonds(std::string fleaID, std::int64_t limit) {
    // The log lives on the main thread here, so its answer is at hand; decisions whose recording
    // task has not run yet are not counted.
    const std::vector<AgentDecision> decisions = decisionLog_.decisionsInWindow(now(), AgentDecisionLog::windowDays);
    std::vector<BondCount> counts;
    for (const auto& d : decisions) {
        const AgentAction a = d.intent.action;
        if (d.flea_id != fleaID || !d.intent.target_flea_id) continue;
        if (a != AgentAction::join_flea && a != AgentAction::watch_flea && a != AgentAction::initiate_duet) continue;
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.partner == *d.intent.target_flea_id; });
        if (it == counts.end()) {
            counts.push_back({*d.intent.target_flea_id, 1});
        } else {
            it->count += 1;
        }
    }
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.count > b.count; });
    if (counts.size() > static_cast<std::size_t>(std::max<std::int64_t>(limit, 0))) {
        counts.resize(static_cast<std::size_t>(std::max<std::int64_t>(limit, 0)));
    }
    co_return counts;
}

}  // namespace tinkertent
