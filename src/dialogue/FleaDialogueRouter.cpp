#include "FleaDialogueRouter.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <utility>

#include "BannedWordLint.h"
#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/Text.h"
#include "platform/telemetry/Telemetry.h"

namespace tinkertent {
namespace {

// The time limit around one model call. The call and a timer race; the first to finish decides,
// and the waiting caller is resumed from the event loop. The loser is dropped: a late answer is
// never looked at, and the call is asked to stop.
struct Race {
    std::optional<DialogueGeneratorResult> value;
    bool settled = false;
    std::coroutine_handle<> waiter;
    std::stop_source stop;
    QTimer* timer = nullptr;

    ~Race() {
        if (timer) timer->deleteLater();
    }

    void settle(std::optional<DialogueGeneratorResult> v) {
        if (settled) return;
        settled = true;
        value = std::move(v);
        if (timer) {
            timer->stop();
            timer->deleteLater();
            timer = nullptr;
        }
        if (auto h = std::exchange(waiter, {})) QTimer::singleShot(0, [h] { h.resume(); });
    }
};

struct RaceFinished {
    std::shared_ptr<Race> race;
    bool await_ready() const noexcept { return race->settled; }
    void await_suspend(std::coroutine_handle<> h) noexcept { race->waiter = h; }
    std::optional<DialogueGeneratorResult> await_resume() { return std::move(race->value); }
};

Task<> runCall(std::shared_ptr<Race> race, std::shared_ptr<FleaDialogueGenerator> generator, DialogueRequest request) {
    // (Tasks are named before they are awaited: the compiler mishandles temporaries inside co_await.)
    // The model writes its own line, which the router checks once it is in: it is told of no
    // lines in use, and the call, which may outlive its caller, holds nothing of the caller's.
    auto call = generator->generate(std::move(request), race->stop.get_token(), LinesInUse{});
    auto result = co_await std::move(call);
    race->settle(std::move(result));
}

// The model call's result, or none when the limit ran out first.
Task<std::optional<DialogueGeneratorResult>> withTimeout(std::chrono::milliseconds limit,
                                                         std::shared_ptr<FleaDialogueGenerator> generator,
                                                         DialogueRequest request) {
    auto race = std::make_shared<Race>();
    race->timer = new QTimer();
    race->timer->setSingleShot(true);
    race->timer->setTimerType(Qt::PreciseTimer);
    std::weak_ptr<Race> weak = race;
    QObject::connect(race->timer, &QTimer::timeout, [weak] {
        if (auto r = weak.lock()) r->settle(std::nullopt);
    });
    race->timer->start(limit);
    detach(runCall(race, std::move(generator), std::move(request)));

    RaceFinished finished{race};
    auto outcome = co_await finished;
    if (!outcome) race->stop.request_stop();
    co_return outcome;
}

}  // namespace

FleaDialogueRouter::FleaDialogueRouter(std::shared_ptr<FleaDialogueGenerator> llm,
                                       std::shared_ptr<FleaDialogueGenerator> templateGenerator,
                                       std::shared_ptr<DialogueCache> cache, bool forceTemplateFallback,
                                       Collaborators collaborators)
    : llm_(std::move(llm)),
      template_(std::move(templateGenerator)),
      cache_(cache ? std::move(cache) : std::make_shared<DialogueCache>(std::nullopt)),
      forceTemplateFallback_(forceTemplateFallback),
      clock_(collaborators.clock ? *collaborators.clock : SystemClock::shared()),
      track_(collaborators.track ? std::move(collaborators.track)
                                 : Track([](std::string name, std::optional<TelemetryProperties> properties) {
                                       Telemetry::track(std::move(name), std::move(properties));
                                   })),
      timeLimit_(collaborators.timeLimit) {}

Task<FleaDialogueResult> FleaDialogueRouter::generate(DialogueRequest request, LinesInUse inUse) {
    const std::string key = DialogueCache::makeCacheKey(request);
    const Date started = clock_.now();

    if (auto hit = cache_->get(key); hit && !(inUse && inUse(hit->text))) {
        FleaDialogueResult result{
            .line = std::move(*hit), .fallbackReason = FleaDialogueFallbackReason::noFallbackNeeded, .cacheHit = true};
        emitTelemetry(request, result, started);
        co_return result;
    }

    auto attempt = askModel(request, key, inUse);
    ModelAttempt answer = co_await std::move(attempt);
    FleaDialogueResult result;
    if (answer.line) {
        result = {.line = std::move(*answer.line), .fallbackReason = answer.reason, .cacheHit = false};
    } else {
        auto produced = produceTemplate(request, key, inUse);
        AgentDialogueLine line = co_await std::move(produced);
        result = {.line = std::move(line), .fallbackReason = answer.reason, .cacheHit = false};
    }
    emitTelemetry(request, result, started);
    co_return result;
}

Task<FleaDialogueRouter::ModelAttempt> FleaDialogueRouter::askModel(const DialogueRequest& request,
                                                                    const std::string& key, const LinesInUse& inUse) {
    if (forceTemplateFallback_)
        co_return ModelAttempt{.line = std::nullopt, .reason = FleaDialogueFallbackReason::forcedByDevTools};
    // This request's generator, whatever the router is given while it waits.
    const std::shared_ptr<FleaDialogueGenerator> llm = llm_;
    if (!llm) co_return ModelAttempt{.line = std::nullopt, .reason = FleaDialogueFallbackReason::noFallbackNeeded};

    auto asked = llm->availability();
    const FleaDialogueAvailability availability = co_await std::move(asked);
    if (availability != FleaDialogueAvailability::available) {
        co_return ModelAttempt{.line = std::nullopt, .reason = FleaDialogueFallbackReason::llmUnavailable};
    }

    auto call = withTimeout(timeLimit_, llm, request);
    std::optional<DialogueGeneratorResult> outcome = co_await std::move(call);
    if (!outcome) co_return ModelAttempt{.line = std::nullopt, .reason = FleaDialogueFallbackReason::llmTimedOut};
    if (!*outcome) {
        const auto* own = std::get_if<DialogueGenerationError>(&outcome->error());
        co_return ModelAttempt{.line = std::nullopt,
                               .reason = own ? own->fallbackReason() : FleaDialogueFallbackReason::llmThrewError};
    }
    // The line's own cache_key stays as the generator set it.
    AgentDialogueLine line = validate(std::move(**outcome));
    // A line with nothing left to show once cleaned is no line: nothing to show or keep.
    if (text::trimmed(line.text).empty()) {
        co_return ModelAttempt{.line = std::nullopt, .reason = FleaDialogueFallbackReason::llmInvalidJSON};
    }
    // Asked when the answer is in: another flea may have begun to say it meanwhile.
    if (inUse && inUse(line.text))
        co_return ModelAttempt{.line = std::nullopt, .reason = FleaDialogueFallbackReason::lineInUse};
    cache_->set(key, line);
    co_return ModelAttempt{.line = std::move(line), .reason = FleaDialogueFallbackReason::noFallbackNeeded};
}

Task<AgentDialogueLine> FleaDialogueRouter::produceTemplate(const DialogueRequest& request, const std::string& key,
                                                            const LinesInUse& inUse) {
    auto call = template_->generate(request, std::stop_token(), inUse);
    auto generated = co_await std::move(call);
    std::optional<AgentDialogueLine> line;
    if (generated) line = validate(std::move(*generated));
    if (!line || text::trimmed(line->text).empty()) {
        line = AgentDialogueLine::make({.text = "...",
                                        .tone = AgentDialogueTone::cozy,
                                        .refers_to_memory_id = std::nullopt,
                                        .generated_by = AgentDialogueGenerator::template_,
                                        .cache_key = key});
    }
    cache_->set(key, *line);
    co_return std::move(*line);
}

AgentDialogueLine FleaDialogueRouter::validate(AgentDialogueLine line) {
    // A line is shown on the stage as one line: cleaned of control and direction characters, its
    // line breaks made spaces, then cut.
    std::string text = text::cleaned(line.text, AgentDialogueLine::maxCharacters);
    // The length rule first: a banned word wholly past the cut no longer counts.
    if (BannedWordLint::violates(text)) text = "...";
    if (text == line.text) return line;
    return AgentDialogueLine::make({.text = std::move(text),
                                    .tone = line.tone,
                                    .refers_to_memory_id = std::move(line.refers_to_memory_id),
                                    .generated_by = line.generated_by,
                                    .cache_key = std::move(line.cache_key)});
}

void FleaDialogueRouter::emitTelemetry(const DialogueRequest& request, const FleaDialogueResult& result,
                                       Date started) const {
    const double elapsed = (clock_.now() - started) * 1000;
    // Truncated toward zero; a clock that jumped absurdly far cannot overflow the count.
    const auto latency = std::isfinite(elapsed)
                             ? static_cast<std::int64_t>(std::trunc(std::clamp(elapsed, -9.0e18, 9.0e18)))
                             : std::int64_t{0};
    const std::string channel(enumName(request.channel));
    track_("flea_dialogue_generated", TelemetryProperties{
                                          {"outcome_kind", request.outcome_kind},
                                          {"channel", channel},
                                          {"generator", std::string(enumName(result.line.generated_by))},
                                          {"latency_ms", latency},
                                          {"cache_hit", result.cacheHit},
                                      });
    if (result.fallbackReason != FleaDialogueFallbackReason::noFallbackNeeded) {
        track_("flea_dialogue_fallback", TelemetryProperties{
                                             {"outcome_kind", request.outcome_kind},
                                             {"channel", channel},
                                             {"reason", std::string(enumName(result.fallbackReason))},
                                         });
    }
}

}  // namespace tinkertent
