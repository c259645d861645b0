#include "FleaConversationRouter.h"

#include <QCoroTimer>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

#include "FleaConversationLint.h"
#include "FleaConversationPrompts.h"
#include "FleaConversationSafety.h"
#include "StreamedReply.h"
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

}  // namespace

FleaConversationRouter& FleaConversationRouter::shared() {
    static FleaConversationRouter* router = [] {
        auto configuration = ModelConfiguration::resolve();
        std::shared_ptr<LocalModelClient> model;
        if (configuration.configured()) model = std::make_shared<LocalModelClient>(std::move(configuration));
        return new FleaConversationRouter(
            Init{.model = std::move(model), .preferences = Preferences::standard(), .clock = SystemClock::shared()});
    }();
    return *router;
}

FleaConversationRouter::FleaConversationRouter(Init init)
    : model_(std::move(init.model)),
      preferences_(init.preferences),
      clock_(init.clock),
      track_(std::move(init.track)),
      settingSources_(init.settingSources ? *init.settingSources : SettingSources::process()) {
    if (!track_) track_ = [](std::string_view name) { Telemetry::track(std::string(name), std::nullopt); };
}

FleaConversationRouter::~FleaConversationRouter() = default;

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
    switch (context.promptVariant) {
        case FleaPromptVariant::strict: return FleaConversationPrompts::strictPrompt(context, query, settings.memoryTokenBudget);
        case FleaPromptVariant::baseline: return FleaConversationPrompts::baselinePrompt(context, query, settings.memoryTokenBudget);
        case FleaPromptVariant::tight: return FleaConversationPrompts::tightPrompt(context);
    }
    return FleaConversationPrompts::strictPrompt(context, query, settings.memoryTokenBudget);
}

void FleaConversationRouter::resetSessions() { sessions_.clear(); }

void FleaConversationRouter::dropSessions(const std::string& sessionKey) {
    std::erase_if(sessions_, [&](const auto& entry) { return entry.first.starts_with(sessionKey); });
}

QCoro::Task<FleaConversationResponse> FleaConversationRouter::respond(std::string userMessage,
                                                                      FleaConversationContext context,
                                                                      PartialHandler onPartial) {
    const auto partial = [&](const std::string& text) {
        if (onPartial) onPartial(text);
    };
    const FleaPromptVariant variant = context.promptVariant;
    // A message that mentions a crisis is never played along with or echoed: the stand-in line is
    // a calm one, the model's text shows only once it passed the lint, and the footer goes under
    // whatever is shown.
    const bool crisis = FleaConversationSafety::mentionsCrisis(userMessage);
    const std::string footer = crisis ? FleaConversationSafety::crisisFooter(settingSources_) : std::string();
    const auto standIn = [&] {
        return crisis ? std::string(FleaConversationSafety::crisisLine(context.voiceStyle))
                      : FleaConversationPrompts::templateFallback(context, userMessage);
    };

    // Conversations switched off: the stand-in line, never cached.
    if (FleaConversationSafety::conversationsKilled(preferences_)) {
        std::string reply = standIn();
        partial(reply);
        track_(TroupeTelemetry::conversationKillSwitchActive);
        co_return FleaConversationResponse{std::move(reply), Tier::template_, true, 0, variant, footer};
    }

    // A kept reply answers at once; a bad one is dropped and the message answered afresh.
    const std::string key = cacheKey(userMessage, context);
    if (const auto* hit = cache_.use(key)) {
        if (!isBadEntry(*hit, context.voiceStyle)) {
            partial(hit->body);
            co_return *hit;
        }
        cache_.remove(key);
    }

    // The reply's time is counted from here, past the kill switch and the cache.
    const double start = clock_.monotonicSeconds();
    const std::string prompt = systemPrompt(context, userMessage);
    const auto finish = [&](std::string body, Tier tier, bool usedFallback, bool keep) {
        FleaConversationResponse response{std::move(body), tier, usedFallback, clock_.monotonicSeconds() - start,
                                          variant, footer};
        if (keep) cache_.put(key, response);
        return response;
    };
    const auto templateReply = [&]() {
        std::string reply = standIn();
        partial(reply);
        return reply;
    };

    // No model on this system: the template line.
    if (!model_ || !model_->configuration().configured()) {
        co_return finish(templateReply(), Tier::template_, true, true);
    }

    const int limit = settings.maxRetries;
    const std::string session = sessionKey(context);
    for (int attempt = 0;; ++attempt) {
        auto call = invokeWithTimeouts(prompt, session, userMessage, crisis ? PartialHandler() : onPartial);
        Attempt result = co_await std::move(call);
        if (result.text) {
            // No text at all is no reply: the template line, and asked afresh next time.
            if (showsNothing(*result.text)) co_return finish(templateReply(), Tier::template_, true, false);
            auto verdict = FleaConversationLint::evaluate(*result.text, context.voiceStyle);
            switch (verdict.action) {
                case Action::banned:
                    // Rejected: answered with the template line, and asked afresh next time.
                    co_return finish(templateReply(), Tier::template_, true, false);
                case Action::refusal:
                    if (crisis) co_return finish(templateReply(), Tier::template_, true, false);
                    co_return finish(std::move(verdict.cleaned), Tier::foundation, false, false);
                case Action::ok:
                case Action::sanitized:
                    co_return finish(std::move(verdict.cleaned), Tier::foundation, false, true);
            }
        }
        switch (result.error.kind) {
            case FleaConversationError::Kind::cancelled:
                if (crisis) co_return finish(templateReply(), Tier::template_, true, false);
                co_return FleaConversationResponse{"", Tier::template_, true, clock_.monotonicSeconds() - start, variant, footer};
            case FleaConversationError::Kind::transient:
                dropSessions(session);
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
            default:
                break;
        }
        break;
    }
    co_return finish(templateReply(), Tier::template_, true, true);
}

QCoro::Task<FleaConversationRouter::Attempt> FleaConversationRouter::invokeWithTimeouts(std::string systemPrompt,
                                                                                        std::string sessionKey,
                                                                                        std::string userMessage,
                                                                                        PartialHandler onPartial) {
    // The session of this prompt, made when new; the table keeps at most 16.
    const std::string tableKey = sessionKey + "#" + std::to_string(std::hash<std::string>{}(systemPrompt));
    std::shared_ptr<Session> session;
    if (const auto it = sessions_.find(tableKey); it != sessions_.end()) {
        session = it->second;
    } else {
        session = std::make_shared<Session>(Session{.instructions = systemPrompt, .exchanges = {}});
        sessions_.emplace(tableKey, session);
        while (sessions_.size() > maxSessions) sessions_.erase(sessions_.begin());
    }
    std::vector<ModelMessage> messages{{"system", session->instructions}};
    messages.insert(messages.end(), session->exchanges.begin(), session->exchanges.end());
    messages.push_back({"user", userMessage});

    // The stream, and the watchdog that cancels it. The watchdog is a timer and, in case a
    // flood of pieces keeps the timer from its turn, also a look at the clock at every piece.
    HttpCancellation cancellation;
    bool watchdogFired = false;
    const double startedAt = clock_.monotonicSeconds();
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
    StreamedReply streamed(std::move(onPartial), clock_,
                           static_cast<std::size_t>(std::max(1, settings.maxReplyCharacters)));
    auto stream = model_->stream(
        std::move(messages),
        [&](std::string_view piece) {
            if (watchdogFired) return;
            if (clock_.monotonicSeconds() - startedAt >= limit) {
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
    co_return Attempt{.text = std::nullopt, .error = {kind, error.description}};
}

}  // namespace tinkertent
