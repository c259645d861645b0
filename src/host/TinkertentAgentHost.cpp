#include "TinkertentAgentHost.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <set>
#include <utility>

#include "QtHostTimers.h"
#include "agent/AgentDialogueLine.h"
#include "agent/DialogueRequest.h"
#include "agent/Residents.h"
#include "agent/WorldSnapshot.h"
#include "dialogue/DialogueCache.h"
#include "dialogue/FleaDialogueRouter.h"
#include "dialogue/LLMDialogueGenerator.h"
#include "dialogue/TemplateDialogueGenerator.h"
#include "flea/CustomFleaStore.h"
#include "flea/ProgressionSpec.h"
#include "narrative/FleaNarrativeEngine.h"
#include "narrative/FleaNarrativeState.h"
#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/EnumNames.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Task.h"

namespace tinkertent {
namespace {

// What one action causes besides being applied and logged.
struct ActionEffects {
    const char* memoryTone = nullptr;  // none: no memory of the host's own
    const char* memoryTag = nullptr;
    std::optional<TinkertentEventType> event{};  // none: no narrative event
    FleaEventResultMetrics metrics{};
    std::int64_t experience = 0;        // for custom fleas
    const char* outcomeKind = nullptr;  // none: no line
};

ActionEffects effects(AgentAction action) {
    using T = TinkertentEventType;
    using M = FleaEventResultMetrics;
    switch (action) {
        case AgentAction::perform_assigned_act:
            return {"resilient", "performance", T::performanceSuccess, M{0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, 0, nullptr};
        case AgentAction::perform_signature:
            return {"signature", "signature_move", T::performanceSuccess, M{0.9, 0.85, 0.85, 0.7, 0.7, 0.6},
                    5,           "clean_success"};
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
            return {"mysterious",       "ritual", T::performanceSuccess, M{0.7, 0.45, 0.5, 0.55, 0.55, 0.5}, 1,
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

// The 64-bit pattern of the time in seconds since the reference date.
std::uint64_t seedOf(Date now) { return std::bit_cast<std::uint64_t>(now.secondsSinceReference); }

// Random version-4 UUIDs from a generator of their own, seeded once from the system's secure
// source, as the host's own ids are; for what outlives the host.
std::function<Uuid()> seededIds() {
    return [generator = std::make_shared<std::mt19937_64>(std::random_device{}())] {
        return Uuid::random([&generator] { return (*generator)(); });
    };
}

std::shared_ptr<FleaDialogueRouter> programRouter(std::shared_ptr<DialogueCache> cache) {
    return std::make_shared<FleaDialogueRouter>(LLMDialogueGenerator::makeIfConfigured(),
                                                std::make_shared<TemplateDialogueGenerator>(), std::move(cache), false);
}

}  // namespace

// ----- what the spoken lines land in ---------------------------------------------------------------

// Shared by the host and every dialogue task it starts: a task holds it until its line has
// landed, so a line answered after the host is gone lands here, where nobody looks any more.
struct TinkertentAgentHost::Speech {
    struct ThoughtBubble {
        std::string line;
        double arrived = 0;     // monotonic seconds
        bool heldBack = false;  // it came while the lines were held back
    };

    const Clock& clock;
    std::shared_ptr<FleaDialogueRouter> router;
    SignatureToast signatureToast;  // dropped when the host goes
    LinesHeld linesHeld;            // dropped when the host goes
    SpokenLineRing spoken;
    std::deque<DialogueDebugEntry> calls;  // oldest first, the newest 100
    std::deque<bool> callsHeldBack;        // beside each call: it came while the lines were held back
    std::set<Uuid> heldBackDiary;          // the channel store's diary lines written while held back
    std::map<std::string, ThoughtBubble, std::less<>> bubbles;
    DialogueChannelStore channelStore;
    // `calls` as the list the inspector reads, copied again only when it is read after a new
    // call, so a tick's line does not shift the whole list.
    mutable std::vector<DialogueDebugEntry> callList{};
    mutable bool callListStale = false;
    double actsSeenAt = -std::numeric_limits<double>::infinity();  // monotonic seconds

    // Whether the stage showed its acts within the last second (it says so every frame it does).
    bool actsOnStage() const { return clock.monotonicSeconds() - actsSeenAt <= actsOnStageSeconds; }
    bool held() const { return linesHeld && linesHeld(); }

    // The flea's bubble while it shows, at the monotonic time `at`.
    const ThoughtBubble* showing(const std::string& flea, double at) const {
        const auto bubble = bubbles.find(flea);
        return bubble != bubbles.end() && at - bubble->second.arrived < thoughtBubbleSeconds ? &bubble->second
                                                                                             : nullptr;
    }
    // Whether a flea other than `flea` shows `text` in its bubble now.
    bool saidByAnother(const std::string& flea, std::string_view text) const {
        const double at = clock.monotonicSeconds();
        return std::any_of(bubbles.begin(), bubbles.end(), [&](const auto& entry) {
            // (Most bubbles have long gone: their time is the cheapest thing to look at first.)
            return at - entry.second.arrived < thoughtBubbleSeconds && entry.second.line == text && entry.first != flea;
        });
    }

    void recordCall(DialogueDebugEntry entry, bool heldBack) {
        calls.push_back(std::move(entry));
        callsHeldBack.push_back(heldBack);
        if (calls.size() > dialogueDebugCap) {
            calls.pop_front();
            callsHeldBack.pop_front();
        }
        callListStale = true;
    }

    const std::vector<DialogueDebugEntry>& callsInOrder() const {
        if (callListStale) {
            callList.assign(calls.begin(), calls.end());
            callListStale = false;
        }
        return callList;
    }

    // `playedOnStage`: the stage showed its acts as the flea decided.
    static Task<> speakThoughtBubble(std::shared_ptr<Speech> speech, DialogueRequest request, PendingTick pending,
                                     std::string outcomeKind, bool playedOnStage);
    static Task<> speakDiaryLine(std::shared_ptr<Speech> speech, DialogueRequest request, std::string speaker);
};

Task<> TinkertentAgentHost::Speech::speakThoughtBubble(std::shared_ptr<Speech> speech, DialogueRequest request,
                                                       PendingTick pending, std::string outcomeKind,
                                                       bool playedOnStage) {
    const Clock& clock = speech->clock;
    const double started = clock.monotonicSeconds();
    const std::string& flea = pending.flea_id;
    // No two fleas say the same line at once: the router is told which lines the others are saying
    // as it picks (the task holds the speech state until the router has answered).
    auto asking = speech->router->generate(
        request, [others = speech.get(), flea](std::string_view text) { return others->saidByAnother(flea, text); });
    const FleaDialogueResult result = co_await std::move(asking);
    const Date answered = clock.now();
    const double arrived = clock.monotonicSeconds();
    const auto latencyMs = static_cast<std::int64_t>(std::trunc((arrived - started) * 1000));
    const std::string& text = result.line.text;
    const bool heldBack = speech->held();
    speech->recordCall({.flea = flea,
                        .outcomeKind = outcomeKind,
                        .channel = std::string(enumName(request.channel)),
                        .generator = std::string(enumName(result.line.generated_by)),
                        .cacheHit = result.cacheHit,
                        .latencyMs = latencyMs,
                        .fallback = std::string(enumName(result.fallbackReason)),
                        .line = text,
                        .at = answered},
                       heldBack);
    // Where no other line was to be had, the flea keeps quiet rather than echo another.
    if (speech->saidByAnother(flea, text)) co_return;
    // The line its bubble still shows is the same saying kept up, not a second one: the bubble
    // stays longer, and the rings, the store and the toast have it already.
    // A saying kept up from before the lines were held back is held back from now on too.
    const ThoughtBubble* shown = speech->showing(flea, arrived);
    const bool again = shown != nullptr && shown->line == text;
    const bool bubbleHeldBack = heldBack || (again && shown->heldBack);
    speech->bubbles[flea] = {text, arrived, bubbleHeldBack};
    if (again) co_return;
    const AgentAction action = pending.intent.action;
    speech->spoken.record({.fleaID = flea, .action = action, .line = text, .at = answered}, heldBack);
    // A line the store refuses (its gossip throttle) stays in the rings all the same.
    (void)speech->channelStore.record(flea, result.line, request.channel, answered);
    // The toast tells of a move the stage really played: its acts were on as the flea chose the
    // move and still are as its line comes (not an idle scene, nor a stage nobody draws); and
    // none tells of it while the lines are held back.
    if (action == AgentAction::perform_signature && speech->signatureToast && playedOnStage && speech->actsOnStage() &&
        !heldBack) {
        speech->signatureToast(flea, action, text);
    }
}

Task<> TinkertentAgentHost::Speech::speakDiaryLine(std::shared_ptr<Speech> speech, DialogueRequest request,
                                                   std::string speaker) {
    auto asking = speech->router->generate(request);
    const FleaDialogueResult result = co_await std::move(asking);
    const Date answered = speech->clock.now();
    const bool heldBack = speech->held();
    speech->spoken.record({.fleaID = speaker, .action = RecentLine::diary, .line = result.line.text, .at = answered},
                          heldBack);
    // (One diary line in ten minutes: the ids kept of those held back stay few.)
    if (speech->channelStore.record(speaker, result.line, AgentDialogueChannel::diary_line, answered) && heldBack) {
        if (const auto kept = speech->channelStore.latest(speaker, AgentDialogueChannel::diary_line))
            speech->heldBackDiary.insert(kept->id);
    }
}

// ----- construction and start ---------------------------------------------------------------------

TinkertentAgentHost::TinkertentAgentHost(Collaborators c)
    : clock_(c.clock != nullptr ? *c.clock : SystemClock::shared()),
      customFleas_(*c.customFleas),
      progression_(c.progression ? std::move(c.progression) : shippedProgressionSpec()),
      calendar_(c.calendar),
      randomIndex_(c.randomIndex ? std::move(c.randomIndex)
                                 : [](std::size_t n) {
                                       static std::mt19937_64 generator{std::random_device{}()};
                                       return std::uniform_int_distribution<std::size_t>(0, n - 1)(generator);
                                   }),
      ids_(std::random_device{}()),
      scheduler_(FleaAgentScheduler::Dependencies{.clock = clock_,
                                                  .pulseSuite = c.pulseSuite,
                                                  .telemetry = c.telemetry ? *c.telemetry : telemetryTrackSink(),
                                                  .calendar = c.calendar}),
      stageStateStore_(c.telemetry ? *c.telemetry : telemetryTrackSink(), clock_),
      dialogueCache_(c.dialogueCache ? std::move(c.dialogueCache)
                                     : std::make_shared<DialogueCache>(DialogueCache::defaultLocation())),
      roster_(customFleas_, progression_),
      spotlight_(clock_, c.preferences != nullptr ? *c.preferences : Preferences::standard()),
      speech_(std::make_shared<Speech>(Speech{
          .clock = clock_,
          .router = c.dialogueRouter ? std::move(c.dialogueRouter) : programRouter(dialogueCache_),
          .signatureToast = std::move(c.signatureToast),
          .linesHeld = {},
          .spoken = {},
          .calls = {},
          .callsHeldBack = {},
          .heldBackDiary = {},
          .bubbles = {},
          .channelStore = DialogueChannelStore{seededIds()},
      })),
      decisionLog_([this] { return newId(); }),
      narrativeState_(std::make_unique<FleaNarrativeState>()),
      timers_(c.timers ? std::move(c.timers) : std::make_unique<QtHostTimers>()) {
    FleaNarrativeEngine::Services services;
    services.clock = &clock_;
    services.calendar = calendar_;
    if (c.recordThought) services.recordThought = *c.recordThought;
    services.newId = [this] { return newId(); };
    narrativeEngine_ = std::make_unique<FleaNarrativeEngine>(std::move(services));
}

TinkertentAgentHost::~TinkertentAgentHost() {
    // A dialogue task still waiting for its line may outlive the host: its line raises no toast,
    // and asks nobody whether it is held back (it lands where nobody looks).
    speech_->signatureToast = nullptr;
    speech_->linesHeld = nullptr;
}

Uuid TinkertentAgentHost::newId() {
    return Uuid::random([this] { return ids_(); });
}

void TinkertentAgentHost::setSignatureToast(SignatureToast toast) { speech_->signatureToast = std::move(toast); }

void TinkertentAgentHost::setLinesHeld(LinesHeld held) { speech_->linesHeld = std::move(held); }

bool TinkertentAgentHost::linesHeld() const { return speech_->held(); }

void TinkertentAgentHost::noteActsOnStage() { speech_->actsSeenAt = clock_.monotonicSeconds(); }

// The timers fire on the main loop, the host's own thread, and belong to the host: their work is
// called directly.
void TinkertentAgentHost::startTicking() {
    tickTimer_ = timers_->repeating(tickSeconds, [this] { tick(now()); });
}

void TinkertentAgentHost::start() {
    if (didSeed_) {
        // Already running: only a tick stopped by `stop` comes back.
        if (!tickTimer_) startTicking();
        return;
    }
    didSeed_ = true;
    for (const AgentRoster::Entry& resident : AgentRoster::residents()) enrol(resident);
    pickUpCustomFleas();
    startTicking();
    timers_->repeating(customFleaPickupSeconds, [this] { pickUpCustomFleas(); });
    timers_->repeating(diarySeconds, [this] { generateDiaryLine(); });
    timers_->once(firstDiarySeconds, [this] { generateDiaryLine(); });
}

void TinkertentAgentHost::stop() {
    if (tickTimer_) timers_->cancel(*tickTimer_);
    tickTimer_.reset();
}

// ----- the roster ---------------------------------------------------------------------------------

void TinkertentAgentHost::enrol(const AgentRoster::Entry& flea) {
    scheduler_.registerFlea(flea.fleaID, flea.card);
    unhandMemories(flea.fleaID);
    stageStateStore_.registerFlea(flea.fleaID, flea.act);
}

void TinkertentAgentHost::pickUpCustomFleas() {
    const AgentRoster::Changes changes = roster_.pickUp();
    for (const auto& flea : changes.registered) enrol(flea);
    for (const auto& id : changes.removed) {
        scheduler_.unregister(id);
        stageStateStore_.unregister(id);
    }
}

// ----- tick ---------------------------------------------------------------------------------------

void TinkertentAgentHost::tick(Date now) {
    scheduler_.updateWorld(WorldSnapshot::make(
        {.time_of_day = timeOfDay(hourOfDay(now, calendar_)), .energy = currentEnergyFraction_}, clock_));

    // One resident counts as nearby, the next one every 6 seconds.
    const std::string nearby(Residents::inRotation(now.secondsSinceReference / nearbyRotateSeconds).name);

    spotlight_.update(now, speech_->spoken);
    scheduler_.updateStage(
        StageState{.player_attention_flea_id = spotlight_.attendedFleaID(), .nearby_flea_ids = {nearby}});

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
        (void)decisionLog_.record(pending.flea_id, pending.intent, now);
        recordMemory(pending.flea_id, action);
        runNarrativeEngine(pending.flea_id, pending.intent, now);
        awardCustomFleaXPIfApplicable(pending.flea_id, action);
        if (const char* outcome = effects(action).outcomeKind) generateDialogueIfInteresting(pending, outcome, now);
    }

    // Intents that ran out return to rest.
    stageStateStore_.tickFrame(now);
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
                                   .involves_player = attendedFleaID() == fleaID,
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
    event.act = std::string(resident != nullptr ? resident->act : ActKey::tightrope);
    event.rawResult = FleaEventResultMetrics::make(e.metrics);
    FleaEventContext context;
    context.playerAttention = attendedFleaID() == fleaID ? 0.7 : 0.2;
    event.context = FleaEventContext::make(context);
    event.fact = "";

    const FleaNarrativeResult result = narrativeEngine_->process(event, *narrativeState_);
    if (!result.memory) return;
    const FleaMemory& m = *result.memory;
    keepMemory(
        fleaID,
        AgentMemory{.id = m.id.toString(),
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

// ----- dialogue lines and the diary line ------------------------------------------------------------

const DialogueChannelStore& TinkertentAgentHost::channelStore() const { return speech_->channelStore; }

FleaDialogueRouter& TinkertentAgentHost::dialogueRouter() { return *speech_->router; }

const SpokenLineRing& TinkertentAgentHost::spokenLines() const { return speech_->spoken; }

const std::vector<DialogueDebugEntry>& TinkertentAgentHost::dialogueDebug() const { return speech_->callsInOrder(); }

SpokenLineRing& TinkertentAgentHost::spokenLineRing() { return speech_->spoken; }

void TinkertentAgentHost::recordDialogueCall(DialogueDebugEntry entry) {
    speech_->recordCall(std::move(entry), speech_->held());
}

std::vector<RecentLine> TinkertentAgentHost::shownLines() const {
    if (speech_->held()) return {};
    return speech_->spoken.shown();
}

std::vector<DialogueDebugEntry> TinkertentAgentHost::shownDialogueCalls() const {
    if (speech_->held()) return {};
    std::vector<DialogueDebugEntry> shown;
    shown.reserve(speech_->calls.size());
    for (std::size_t i = 0; i < speech_->calls.size(); ++i) {
        if (!speech_->callsHeldBack[i]) shown.push_back(speech_->calls[i]);
    }
    return shown;
}

bool TinkertentAgentHost::shownEntry(const Uuid& entry) const {
    return !speech_->held() && !speech_->heldBackDiary.contains(entry);
}

std::int64_t TinkertentAgentHost::shownLineCount(double seconds, Date now) const {
    return speech_->held() ? 0 : speech_->spoken.countInLast(seconds, now, true);
}

std::optional<std::string_view> TinkertentAgentHost::currentLineForFlea(const std::string& fleaID,
                                                                        std::optional<Date> now) const {
    const Speech::ThoughtBubble* bubble =
        speech_->showing(fleaID, now ? clock_.monotonicAt(*now) : clock_.monotonicSeconds());
    // (Asked only of a bubble that shows: most frames have none.)
    if (bubble == nullptr || bubble->heldBack || speech_->held()) return std::nullopt;
    return std::string_view(bubble->line);
}

bool TinkertentAgentHost::currentRefusalFlicker(const std::string& fleaID, std::optional<Date> now) const {
    const auto until = refusalFlickerUntil_.find(fleaID);
    return until != refusalFlickerUntil_.end() &&
           until->second > (now ? clock_.monotonicAt(*now) : clock_.monotonicSeconds());
}

void TinkertentAgentHost::generateDialogueIfInteresting(const PendingTick& pending, std::string outcomeKind, Date now) {
    DialogueRequest request = DialogueRequest::make({.flea_id = pending.flea_id,
                                                     .voice_card = roster_.voiceCard(pending.flea_id),
                                                     .recent_memories = {},
                                                     .outcome_kind = outcomeKind,
                                                     .channel = AgentDialogueChannel::thought_bubble,
                                                     .seed = seedOf(now),
                                                     .love_stats = std::nullopt});
    detach(Speech::speakThoughtBubble(speech_, std::move(request), pending, std::move(outcomeKind),
                                      speech_->actsOnStage()));
}

void TinkertentAgentHost::generateDiaryLine() {
    const Date at = now();
    const auto counts = speech_->spoken.residentCountsInLast(diaryLineWindowSeconds, at);
    std::string speaker;
    if (!counts.empty()) {
        // The most talkative resident; of equal counts the one that spoke first.
        speaker = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                      return a.lines < b.lines;
                  })->fleaID;
    } else {
        speaker = std::string(Residents::rotationOrder[randomIndex_(Residents::count) % Residents::count].name);
    }
    DialogueRequest request = DialogueRequest::make({.flea_id = speaker,
                                                     .voice_card = AgentRoster::residentCard(speaker),
                                                     .recent_memories = {},
                                                     .outcome_kind = "growth_moment",
                                                     .channel = AgentDialogueChannel::diary_line,
                                                     .seed = seedOf(at),
                                                     .love_stats = std::nullopt});
    detach(Speech::speakDiaryLine(speech_, std::move(request), std::move(speaker)));
}

// ----- player actions, energy and queries ----------------------------------------------------------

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

std::vector<BondCount> TinkertentAgentHost::topBonds(const std::string& fleaID, std::int64_t limit) const {
    // Every decision is in the log once its tick has returned.
    const std::vector<AgentDecision> decisions = decisionLog_.decisionsInWindow(now(), AgentDecisionLog::windowDays);
    std::vector<BondCount> counts;
    for (const auto& d : decisions) {
        const AgentAction a = d.intent.action;
        if (d.flea_id != fleaID || !d.intent.target_flea_id) continue;
        if (a != AgentAction::join_flea && a != AgentAction::watch_flea && a != AgentAction::initiate_duet) continue;
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const auto& c) { return c.partner == *d.intent.target_flea_id; });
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
    return counts;
}

}  // namespace tinkertent
