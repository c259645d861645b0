#pragma once
// Stand-ins for the router's generators and the model generator's chat: each answer, delay and
// failure is set by the test, and what they were asked is recorded.

#include <QCoroTimer>
#include <QTimer>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "dialogue/FleaDialogueGenerator.h"
#include "platform/model/ModelChat.h"

namespace tinkertent::testsupport {

// A generator that answers with `result` after `delay`, running `during` while it is asked.
class FakeGenerator final : public FleaDialogueGenerator {
public:
    FleaDialogueAvailability available = FleaDialogueAvailability::available;
    DialogueGeneratorResult result = fail(DialogueGeneratorError{UnexpectedDialogueError{"not set up"}});
    std::chrono::milliseconds delay{0};
    std::chrono::milliseconds availabilityDelay{0};
    std::function<void()> during;
    std::function<void(const LinesInUse&)> inUseSeen;  // shown the lines in use it is given

    int calls = 0;
    int finished = 0;
    bool sawStop = false;

    Task<FleaDialogueAvailability> availability() override {
        if (availabilityDelay.count() > 0) {
            auto sleep = QCoro::sleepFor(availabilityDelay);
            co_await std::move(sleep);
        }
        co_return available;
    }

    Task<DialogueGeneratorResult> generate(DialogueRequest, std::stop_token stop, LinesInUse inUse) override {
        ++calls;
        if (inUseSeen) inUseSeen(inUse);
        if (during) during();
        if (delay.count() > 0) {
            auto sleep = QCoro::sleepFor(delay);
            co_await std::move(sleep);
        }
        sawStop = stop.stop_requested();
        ++finished;
        DialogueGeneratorResult answer = result;  // a copy: returning the member would move it away
        co_return answer;
    }
};

// A chat whose every call waits until the test answers it (or its cancellation aborts it).
class ScriptedModel final : public ModelChat {
public:
    struct Slot {
        std::optional<ModelResult> result;
        std::coroutine_handle<> waiter;
        void settle(ModelResult r) {
            if (result) return;
            result = std::move(r);
            if (auto h = std::exchange(waiter, {})) QTimer::singleShot(0, [h] { h.resume(); });
        }
    };
    struct Call {
        std::vector<ModelMessage> messages;
        std::optional<ModelResponseSchema> schema;
        HttpCancellation cancellation;
        std::shared_ptr<Slot> slot;
    };

    std::vector<Call> calls;

    Task<ModelResult> complete(std::vector<ModelMessage> messages, std::optional<ModelResponseSchema> schema,
                               HttpCancellation cancellation) override {
        auto slot = std::make_shared<Slot>();
        std::weak_ptr<Slot> weak = slot;
        cancellation.setAbortHook([weak] {
            if (auto s = weak.lock()) {
                s->settle(fail(
                    ModelError{.kind = ModelError::Kind::httpFailure, .description = "cancelled", .cancelled = true}));
            }
        });
        calls.push_back({std::move(messages), std::move(schema), cancellation, slot});
        struct Await {
            std::shared_ptr<Slot> slot;
            bool await_ready() const noexcept { return slot->result.has_value(); }
            void await_suspend(std::coroutine_handle<> h) noexcept { slot->waiter = h; }
            ModelResult await_resume() { return std::move(*slot->result); }
        };
        Await answered{slot};
        auto result = co_await answered;
        co_return result;
    }

    void answer(std::size_t call, ModelResult result) { calls.at(call).slot->settle(std::move(result)); }
};

}  // namespace tinkertent::testsupport
