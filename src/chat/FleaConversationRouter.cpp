#include "FleaConversationRouter.h"

#include <QCoroTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <unordered_set>
#include <utility>

#include "EmergencyNumber.h"
#include "FleaConversationLint.h"
#include "FleaConversationPrompts.h"
#include "FleaConversationSafety.h"
#include "StreamedReply.h"
#include "chat/crisis/CrisisRecogniser.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Sha256.h"
#include "platform/foundation/Text.h"
#include "platform/model/LocalModelClient.h"
#include "platform/telemetry/Telemetry.h"
#include "platform/telemetry/TroupeTelemetry.h"

namespace tinkertent {

// The outcome of one model call: its text, or why there is none.
struct FleaConversationRouter::Attempt {
    std::optional<std::string> text;
    FleaConversationError error;
};

struct FleaConversationRouter::State {
    std::shared_ptr<LocalModelClient> model;
    Preferences& preferences;
    const Clock& clock;
    std::function<void(std::string_view)> track;
    SettingSources settingSources;
    LRUResponseCache cache{cacheCapacity};
    std::unordered_map<std::string, std::shared_ptr<Session>> sessions;
    CrisisCare care{preferences, clock};
    // The cache keys of each flea's replies (by flea id text), so that they can go with a care.
    std::unordered_map<std::string, std::unordered_set<std::string>> replyKeys;

    void dropSessions(const std::string& sessionKey) {
        std::erase_if(sessions, [&](const auto& entry) { return entry.first.starts_with(sessionKey); });
    }
    void keep(const std::string& flea, const std::string& key, const FleaConversationResponse& response) {
        cache.put(key, response);
        auto& keys = replyKeys[flea];
        keys.insert(key);
        if (keys.size() > cacheCapacity) {  // forget the keys the cache let go
            std::erase_if(keys, [&](const std::string& k) { return !cache.contains(k); });
        }
    }
    // Drops what the flea's conversation left with the router: its sessions and kept replies.
    void forget(const std::string& flea) {
        dropSessions(flea);
        if (const auto keys = replyKeys.find(flea); keys != replyKeys.end()) {
            for (const auto& key : keys->second) cache.remove(key);
            replyKeys.erase(keys);
        }
    }
};

namespace {

using Tier = FleaConversationModelTier;
using Action = FleaConversationLint::Outcome::Action;
using text::joined;

std::chrono::milliseconds millisecondsOf(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(static_cast<long long>(std::llround(std::min(seconds, 1e9) * 1000.0)));
}

// True when nothing of the text would be shown: empty, blank, or only characters the shown
// line's cleaning removes.
bool showsNothing(std::string_view s) {
    return text::trimmed(text::cleaned(s, s.size() + 1, text::Layout::lines)).empty();
}

// A stored reply that must not be served again: one that shows nothing, or model text that the
// lint would no longer let through as it stands.
bool isBadEntry(const FleaConversationResponse& r, std::string_view voice) {
    if (showsNothing(r.body)) return true;
    if (r.tier != Tier::foundation) return false;
    const auto action = FleaConversationLint::evaluate(r.body, voice).action;
    return action == Action::banned || action == Action::refusal;
}

std::string promptFor(const FleaConversationContext& context, std::string_view query, int memoryTokenBudget) {
    switch (context.promptVariant) {
        case FleaPromptVariant::strict: return FleaConversationPrompts::strictPrompt(context, query, memoryTokenBudget);
        case FleaPromptVariant::baseline:
            return FleaConversationPrompts::baselinePrompt(context, query, memoryTokenBudget);
        case FleaPromptVariant::tight: return FleaConversationPrompts::tightPrompt(context);
    }
    return FleaConversationPrompts::strictPrompt(context, query, memoryTokenBudget);
}

// The id of the message's own turn, where the conversation so far ends with it.
std::optional<Uuid> ownTurn(const std::vector<FleaConversationTurn>& history, std::string_view message) {
    if (history.empty() || history.back().role != FleaConversationTurn::Role::user || history.back().body != message)
        return std::nullopt;
    return history.back().id;
}

// Takes out of the conversation so far every turn up to the last one the care took in care, and
// the flea's answer to it, whatever their times say.
void leaveOutCare(const CrisisCare& care, const Uuid& flea, std::vector<FleaConversationTurn>& history) {
    const auto last = std::find_if(history.rbegin(), history.rend(),
                                   [&](const FleaConversationTurn& turn) { return care.takenInCare(flea, turn.id); });
    if (last == history.rend()) return;
    auto end = last.base();  // just after the marked turn
    if (end != history.end() && end->role == FleaConversationTurn::Role::flea) ++end;
    history.erase(history.begin(), end);
}

// Takes each message that mentions a crisis out of the conversation so far, with the flea's
// answer to it; and the calm lines on their own too, as where the conversation so far begins
// just after the message one answered.
void dropCrisisExchanges(std::vector<FleaConversationTurn>& history, std::string_view voiceStyle) {
    std::vector<FleaConversationTurn> kept;
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (history[i].role == FleaConversationTurn::Role::user && CrisisRecogniser::recognises(history[i].body)) {
            if (i + 1 < history.size() && history[i + 1].role == FleaConversationTurn::Role::flea) ++i;
            continue;
        }
        if (history[i].role == FleaConversationTurn::Role::flea &&
            FleaConversationSafety::isCareLine(voiceStyle, history[i].body))
            continue;
        kept.push_back(std::move(history[i]));
    }
    history = std::move(kept);
}

}  // namespace

FleaConversationRouter::FleaConversationRouter(Init init)
    // Made in place: the care it holds stays where it was made.
    : state_(new State{
          .model = std::move(init.model),
          .preferences = init.preferences,
          .clock = init.clock,
          .track = std::move(init.track),
          .settingSources = init.settingSources ? *init.settingSources : SettingSources::process(),
      }) {
    if (!state_->track)
        state_->track = [](std::string_view name) { Telemetry::track(std::string(name), std::nullopt); };
}

FleaConversationRouter::~FleaConversationRouter() = default;

std::size_t FleaConversationRouter::cachedCount() const { return state_->cache.count(); }

std::size_t FleaConversationRouter::sessionCount() const { return state_->sessions.size(); }

std::string FleaConversationRouter::cacheKey(std::string_view userMessage, const FleaConversationContext& c) {
    std::vector<std::string> turns;
    for (const auto& t : c.history) turns.push_back(std::string(enumName(t.role)) + ":" + t.body);
    const std::string texts[] = {
        c.fleaId.toString(),
        c.fleaName,
        c.voiceStyle,
        std::string(enumName(c.promptVariant)),
        c.ambition,
        c.act,
        joined(c.traits, ","),
        joined(c.superstitions, ";"),
        joined(c.innerLifeLines, "|"),
        joined(c.memories, "|"),
        joined(turns, "\n"),
        std::string(userMessage),
    };
    std::string fed;
    for (const auto& t : texts) {
        fed += t;
        fed += '\0';
    }
    return sha256Hex(fed);
}

std::string FleaConversationRouter::sessionKey(const FleaConversationContext& c) {
    return c.fleaId.toString() + "|" + c.voiceStyle + "|" + std::string(enumName(c.promptVariant));
}

bool FleaConversationRouter::isTransient(std::string_view errorDescription) {
    const std::string lower = text::lowercased(errorDescription);
    for (const std::string_view marker : {"busy", "queue", "rate", "temporarily", "loading"}) {
        if (lower.find(marker) != std::string::npos) return true;
    }
    return false;
}

std::string FleaConversationRouter::systemPrompt(const FleaConversationContext& context, std::string_view query) const {
    return promptFor(context, query, settings.memoryTokenBudget);
}

void FleaConversationRouter::resetSessions() { state_->sessions.clear(); }

CrisisCare& FleaConversationRouter::care() { return state_->care; }

std::string FleaConversationRouter::crisisFooter() const {
    return FleaConversationSafety::crisisFooter(state_->settingSources);
}

std::string FleaConversationRouter::emergencyWording() const {
    return EmergencyNumber::wording(state_->settingSources);
}

Task<FleaConversationResponse> FleaConversationRouter::respond(std::string userMessage, FleaConversationContext context,
                                                               PartialHandler onPartial) {
    return answer(state_, settings, std::move(userMessage), std::move(context), std::move(onPartial));
}

Task<FleaConversationResponse> FleaConversationRouter::answer(std::shared_ptr<State> state, Settings settings,
                                                              std::string userMessage, FleaConversationContext context,
                                                              PartialHandler onPartial) {
    State& s = *state;
    const auto partial = [&](const std::string& text) {
        if (onPartial) onPartial(text);
    };
    const FleaPromptVariant variant = context.promptVariant;
    const std::string flea = context.fleaId.toString();
    // A conversation in crisis care never reaches the model, is never played along with or
    // echoed: each message gets the voice's next calm line with the helpline footer under it,
    // whatever else holds.
    if (const auto care = s.care.take(context.fleaId, userMessage, ownTurn(context.history, userMessage));
        care.inCare) {
        if (care.began) s.forget(flea);
        if (FleaConversationSafety::conversationsKilled(s.preferences))
            s.track(TroupeTelemetry::conversationKillSwitchActive);
        // Told of an act done or under way, the lines say to call the emergency number first.
        const std::size_t turn = s.care.nextLine(context.fleaId);
        std::string reply = care.urgent ? FleaConversationSafety::urgentCrisisLine(
                                              context.voiceStyle, turn, EmergencyNumber::wording(s.settingSources))
                                        : FleaConversationSafety::crisisLine(context.voiceStyle, turn);
        // On the disk before the line shows: a program ended at once after it starts in care.
        auto keeping = s.care.keep();
        co_await std::move(keeping);
        partial(reply);
        co_return FleaConversationResponse{std::move(reply),
                                           Tier::template_,
                                           true,
                                           0,
                                           variant,
                                           FleaConversationSafety::crisisFooter(s.settingSources)};
    }
    // Nor does anything of an ended care, or an earlier crisis message, reach it as part of the
    // conversation so far.
    leaveOutCare(s.care, context.fleaId, context.history);
    dropCrisisExchanges(context.history, context.voiceStyle);

    // Conversations switched off: the template line, never cached.
    if (FleaConversationSafety::conversationsKilled(s.preferences)) {
        std::string reply = FleaConversationPrompts::templateFallback(context, userMessage);
        partial(reply);
        s.track(TroupeTelemetry::conversationKillSwitchActive);
        co_return FleaConversationResponse{std::move(reply), Tier::template_, true, 0, variant, {}};
    }

    // A kept reply answers at once; a bad one is dropped and the message answered afresh.
    const std::string key = cacheKey(userMessage, context);
    if (const auto* hit = s.cache.use(key)) {
        if (!isBadEntry(*hit, context.voiceStyle)) {
            partial(hit->body);
            FleaConversationResponse kept = *hit;
            kept.modelReach = FleaModelReach::notAsked;  // the model was not asked this time
            kept.modelAddress.clear();
            co_return kept;
        }
        s.cache.remove(key);
    }

    // The reply's time is counted from here, past the kill switch and the cache.
    const double start = s.clock.monotonicSeconds();
    const std::string prompt = promptFor(context, userMessage, settings.memoryTokenBudget);
    // Whether the model server was asked, and whether it could be reached.
    FleaModelReach reach = FleaModelReach::notAsked;
    const auto finish = [&](std::string body, Tier tier, bool usedFallback, bool keep) {
        FleaConversationResponse response{std::move(body), tier, usedFallback, s.clock.monotonicSeconds() - start,
                                          variant,         {},   reach};
        if (reach != FleaModelReach::notAsked) response.modelAddress = s.model->configuration().baseURL.value_or("");
        // A reply that comes after its conversation went into care (from another showing of
        // the chat) is not kept.
        if (keep && !s.care.secondsLeft(context.fleaId)) s.keep(flea, key, response);
        return response;
    };
    const auto templateReply = [&]() {
        std::string reply = FleaConversationPrompts::templateFallback(context, userMessage);
        partial(reply);
        return reply;
    };

    // No model on this system: the template line.
    if (!s.model || !s.model->configuration().configured()) {
        co_return finish(templateReply(), Tier::template_, true, true);
    }

    const int limit = settings.maxRetries;
    const std::string session = sessionKey(context);
    for (int attempt = 0;; ++attempt) {
        auto call = invokeWithTimeouts(state, settings, prompt, session, userMessage, onPartial);
        Attempt result = co_await std::move(call);
        reach = result.error.unreachable ? FleaModelReach::unreachable : FleaModelReach::reached;
        if (result.text) {
            // No text at all is no reply: the template line, and asked afresh next time.
            if (showsNothing(*result.text)) co_return finish(templateReply(), Tier::template_, true, false);
            auto verdict = FleaConversationLint::evaluate(*result.text, context.voiceStyle);
            switch (verdict.action) {
                case Action::banned:
                    // Rejected: answered with the template line, and asked afresh next time.
                    co_return finish(templateReply(), Tier::template_, true, false);
                case Action::refusal: co_return finish(std::move(verdict.cleaned), Tier::foundation, false, false);
                case Action::ok:
                case Action::sanitized: co_return finish(std::move(verdict.cleaned), Tier::foundation, false, true);
            }
        }
        switch (result.error.kind) {
            case FleaConversationError::Kind::cancelled:
                co_return FleaConversationResponse{
                    "", Tier::template_, true, s.clock.monotonicSeconds() - start, variant, {}};
            case FleaConversationError::Kind::transient:
                s.dropSessions(session);
                if (attempt < settings.maxRetries) {
                    // Never early: a coarse timer may fire a twentieth of its span before it.
                    QTimer backoff;
                    backoff.setTimerType(Qt::PreciseTimer);
                    backoff.setSingleShot(true);
                    backoff.start(millisecondsOf(settings.retryBackoffSeconds));
                    co_await backoff;
                    if (attempt == limit) break;
                    continue;
                }
                break;
            default: break;
        }
        break;
    }
    co_return finish(templateReply(), Tier::template_, true, true);
}

Task<FleaConversationRouter::Attempt> FleaConversationRouter::invokeWithTimeouts(
    std::shared_ptr<State> state, Settings settings, std::string systemPrompt, std::string sessionKey,
    std::string userMessage, PartialHandler onPartial) {
    State& s = *state;
    // The session of this prompt, made when new; the table keeps at most 16.
    const std::string tableKey = sessionKey + "#" + std::to_string(std::hash<std::string>{}(systemPrompt));
    std::shared_ptr<Session> session;
    if (const auto it = s.sessions.find(tableKey); it != s.sessions.end()) {
        session = it->second;
    } else {
        session = std::make_shared<Session>(Session{.instructions = systemPrompt, .exchanges = {}});
        s.sessions.emplace(tableKey, session);
        while (s.sessions.size() > maxSessions) s.sessions.erase(s.sessions.begin());
    }
    std::vector<ModelMessage> messages{{"system", session->instructions}};
    messages.insert(messages.end(), session->exchanges.begin(), session->exchanges.end());
    messages.push_back({"user", userMessage});

    // The stream, and the watchdog that cancels it. The watchdog is a timer and, in case a
    // flood of pieces keeps the timer from its turn, also a look at the clock at every piece.
    HttpCancellation cancellation;
    bool watchdogFired = false;
    const double startedAt = s.clock.monotonicSeconds();
    const double limit = std::isfinite(settings.hardTimeoutSeconds) ? std::max(0.0, settings.hardTimeoutSeconds) : 1e9;
    auto stopForTime = [&watchdogFired, cancellation]() mutable {
        watchdogFired = true;
        cancellation.cancel();
    };
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, stopForTime);
    watchdog.start(millisecondsOf(limit));

    // Each piece costs the same however long the reply is: the text so far is shown at most once
    // a frame, and a reply past its length ends the stream.
    StreamedReply streamed(std::move(onPartial), s.clock,
                           static_cast<std::size_t>(std::max(1, settings.maxReplyCharacters)));
    auto stream = s.model->stream(
        std::move(messages),
        [&](std::string_view piece) {
            if (watchdogFired) return;
            if (s.clock.monotonicSeconds() - startedAt >= limit) {
                stopForTime();
                return;
            }
            if (!streamed.append(piece)) cancellation.cancel();
        },
        cancellation);
    const auto reply = co_await std::move(stream);
    watchdog.stop();
    streamed.flush();

    // What the call came to. A reply cut at its length is a whole reply.
    if (reply || streamed.capped()) {
        std::string text = streamed.capped() ? streamed.reply() : *reply;
        session->exchanges.push_back({"user", std::move(userMessage)});
        session->exchanges.push_back({"assistant", text});
        co_return Attempt{.text = std::move(text), .error = {}};
    }
    const ModelError& error = reply.error();
    if (watchdogFired) co_return Attempt{.text = std::nullopt, .error = {FleaConversationError::Kind::timedOut, {}}};
    if (error.cancelled) co_return Attempt{.text = std::nullopt, .error = {FleaConversationError::Kind::cancelled, {}}};
    const auto kind = isTransient(error.description) ? FleaConversationError::Kind::transient
                                                     : FleaConversationError::Kind::underlying;
    co_return Attempt{.text = std::nullopt, .error = {kind, error.description, error.unreachable}};
}

}  // namespace tinkertent
