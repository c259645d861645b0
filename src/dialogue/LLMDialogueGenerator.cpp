#include "LLMDialogueGenerator.h"

#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <deque>
#include <utility>

#include "BannedWordLint.h"
#include "DialogueCache.h"
#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/Text.h"
#include "platform/model/LocalModelClient.h"

namespace tinkertent {
namespace {

// One caller's wait for its answer: resumed exactly once, from the event loop.
struct Waiter {
    std::optional<DialogueGeneratorResult> result;
    std::coroutine_handle<> handle;

    void settle(DialogueGeneratorResult r) {
        if (result) return;
        result = std::move(r);
        if (auto h = std::exchange(handle, {})) {
            // Resumed from the event loop, never from inside whoever settles it.
            QTimer::singleShot(0, [h] { h.resume(); });
        }
    }
};

struct WaitFor {
    std::shared_ptr<Waiter> waiter;
    bool await_ready() const noexcept { return waiter->result.has_value(); }
    void await_suspend(std::coroutine_handle<> h) noexcept { waiter->handle = h; }
    DialogueGeneratorResult await_resume() { return std::move(*waiter->result); }
};

DialogueGeneratorResult failure(DialogueGenerationError::Kind kind) {
    return fail(DialogueGeneratorError{DialogueGenerationError{kind}});
}

}  // namespace

struct LLMDialogueGenerator::State {
    struct Queued {
        DialogueRequest request;
        std::shared_ptr<Waiter> waiter;
        std::stop_token stop;
    };

    std::shared_ptr<ModelChat> model;
    Preferences& preferences;
    bool sittingOut = false;  // a previous run ended during a call
    bool closed = false;      // the generator is gone: answer what waits without the model
    bool inFlight = false;
    HttpCancellation inFlightCancellation;
    std::deque<Queued> queue;

    State(std::shared_ptr<ModelChat> m, Preferences& p) : model(std::move(m)), preferences(p) {}

    bool guardUp() const { return preferences.boolValue(armedKey) && !preferences.boolValue(succeededKey); }
};

namespace {

Task<DialogueGeneratorResult> runOnce(std::shared_ptr<LLMDialogueGenerator::State> s, DialogueRequest request,
                                      HttpCancellation cancellation);

}  // namespace

LLMDialogueGenerator::LLMDialogueGenerator(std::shared_ptr<ModelChat> model, Preferences& preferences, Made made)
    : state_(std::make_shared<State>(std::move(model), preferences)) {
    if (made == Made::withTheProgram && state_->guardUp()) {
        // The process ended during a call: this run does without the model, the next one tries again.
        state_->sittingOut = true;
        preferences.set(armedKey, PrefValue(false));
    }
}

LLMDialogueGenerator::~LLMDialogueGenerator() {
    state_->closed = true;
    state_->inFlightCancellation.cancel();
    auto waiting = std::move(state_->queue);
    state_->queue.clear();
    for (auto& q : waiting) q.waiter->settle(failure(DialogueGenerationError::Kind::providerError));
}

std::shared_ptr<LLMDialogueGenerator> LLMDialogueGenerator::makeIfConfigured(const SettingSources& sources,
                                                                             Preferences& preferences, Made made) {
    auto configuration = ModelConfiguration::resolve(sources);
    if (!configuration.configured()) return nullptr;
    return std::make_shared<LLMDialogueGenerator>(std::make_shared<LocalModelClient>(std::move(configuration)),
                                                  preferences, made);
}

Task<FleaDialogueAvailability> LLMDialogueGenerator::availability() {
    // Read afresh every time: the keys are the truth.
    co_return state_->sittingOut || state_->guardUp() ? FleaDialogueAvailability::unavailable
                                                      : FleaDialogueAvailability::available;
}

std::size_t LLMDialogueGenerator::waitingCount() const { return state_->queue.size(); }

namespace {

Task<> drainIfPossible(std::shared_ptr<LLMDialogueGenerator::State> s) {
    if (s->inFlight) co_return;
    s->inFlight = true;
    while (!s->queue.empty()) {
        auto entry = std::move(s->queue.front());
        s->queue.pop_front();
        if (s->closed || entry.stop.stop_requested()) {
            entry.waiter->settle(failure(DialogueGenerationError::Kind::providerError));
            continue;
        }
        s->inFlightCancellation = HttpCancellation();
        // The caller that stops waiting aborts its own running call.
        std::stop_callback abort(entry.stop, [c = s->inFlightCancellation]() mutable {
            QTimer::singleShot(0, [c]() mutable { c.cancel(); });
        });
        // (Tasks are named before they are awaited: the compiler mishandles temporaries inside co_await.)
        auto call = runOnce(s, std::move(entry.request), s->inFlightCancellation);
        auto result = co_await std::move(call);
        entry.waiter->settle(std::move(result));
    }
    s->inFlight = false;
}

Task<DialogueGeneratorResult> runOnce(std::shared_ptr<LLMDialogueGenerator::State> s, DialogueRequest request,
                                      HttpCancellation cancellation) {
    Preferences& prefs = s->preferences;
    if (!prefs.boolValue(LLMDialogueGenerator::succeededKey))
        prefs.set(LLMDialogueGenerator::armedKey, PrefValue(true));

    std::vector<ModelMessage> messages{
        {.role = "system", .content = LLMDialogueGenerator::buildSystemPrompt(request)},
        {.role = "user", .content = LLMDialogueGenerator::buildUserPrompt(request)},
    };
    std::optional<ModelResponseSchema> schema =
        ModelResponseSchema{LLMDialogueLineSchema::name, LLMDialogueLineSchema::generationSchema()};
    auto call = s->model->complete(std::move(messages), std::move(schema), std::move(cancellation));
    const auto reply = co_await std::move(call);

    // An answer that is no record counts as a failed call, as a call that threw.
    std::optional<LLMDialogueLineSchema> answer;
    std::string description;
    if (reply) {
        auto decoded = decodeJson<LLMDialogueLineSchema>(*reply);
        if (decoded) {
            answer = std::move(*decoded);
        } else {
            description = "the answer is not a dialogue line record: " + decoded.error().message;
        }
    } else {
        description = reply.error().description;
    }

    if (!answer) {
        // The call is over and did not take the process with it: nothing to guard against.
        if (!prefs.boolValue(LLMDialogueGenerator::succeededKey))
            prefs.set(LLMDialogueGenerator::armedKey, PrefValue(false));
        co_return failure(description.find("exceededContextWindow") != std::string::npos
                              ? DialogueGenerationError::Kind::contextWindow
                              : DialogueGenerationError::Kind::providerError);
    }

    prefs.set(LLMDialogueGenerator::succeededKey, PrefValue(true));
    prefs.set(LLMDialogueGenerator::armedKey, PrefValue(false));

    auto line = LLMDialogueGenerator::lineFromAnswer(*answer, request);
    if (!line) co_return fail(DialogueGeneratorError{line.error()});
    co_return std::move(*line);
}

}  // namespace

Task<DialogueGeneratorResult> LLMDialogueGenerator::generate(DialogueRequest request, std::stop_token stop,
                                                             LinesInUse) {
    auto s = state_;
    if (s->queue.size() >= maxWaiting) {
        auto oldest = std::move(s->queue.front());
        s->queue.pop_front();
        oldest.waiter->settle(failure(DialogueGenerationError::Kind::providerError));
    }
    auto waiter = std::make_shared<Waiter>();

    // A caller that stops waiting leaves the queue (a running call is aborted by the drain). The
    // work is posted: the caller asks for the stop in the middle of its own step.
    std::weak_ptr<State> weakState = s;
    std::weak_ptr<Waiter> weakWaiter = waiter;
    std::stop_callback leave(stop, [weakState, weakWaiter] {
        QTimer::singleShot(0, [weakState, weakWaiter] {
            auto st = weakState.lock();
            auto w = weakWaiter.lock();
            if (!st || !w) return;
            const auto it =
                std::find_if(st->queue.begin(), st->queue.end(), [&](const auto& q) { return q.waiter == w; });
            if (it == st->queue.end()) return;
            st->queue.erase(it);
            w->settle(failure(DialogueGenerationError::Kind::providerError));
        });
    });

    s->queue.push_back({std::move(request), waiter, stop});
    detach(drainIfPossible(s));  // returns at once while a call is in flight
    WaitFor answered{waiter};
    auto result = co_await answered;
    co_return result;
}

Result<AgentDialogueLine, DialogueGenerationError> LLMDialogueGenerator::lineFromAnswer(
    const LLMDialogueLineSchema& answer, const DialogueRequest& request) {
    const auto tone = enumFromName<AgentDialogueTone>(text::lowercased(answer.tone));
    if (!tone) return fail(DialogueGenerationError{DialogueGenerationError::Kind::invalidJSON});
    std::string text = text::limitedWithEllipsis(answer.text, AgentDialogueLine::maxCharacters);
    if (BannedWordLint::violates(text)) return fail(DialogueGenerationError{DialogueGenerationError::Kind::bannedWord});
    return AgentDialogueLine::make({.text = std::move(text),
                                    .tone = *tone,
                                    .refers_to_memory_id = answer.refers_to_memory_id,
                                    .generated_by = AgentDialogueGenerator::llm,
                                    .cache_key = DialogueCache::makeCacheKey(request)});
}

}  // namespace tinkertent
