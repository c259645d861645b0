#pragma once
// A stand-in for the conversation router in chat view tests: it records each request, hands the
// test the partial callback, and answers when the test says so; it tells the chat of the crisis
// care the test sets, and records the cares the chat ends.

#include <QCoroTimer>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "chat/FleaChatViewModel.h"
#include "support/Wait.h"

namespace tinkertent::testsupport {

struct ScriptedReplies {
    struct Request {
        std::string text;
        FleaConversationContext context;
    };
    std::vector<Request> requests;
    FleaChatServices::PartialHandler partial;
    std::optional<std::string> answer;                // set it to let the pending request finish with this body
    std::string footer;                               // and this footer
    FleaModelReach reach = FleaModelReach::notAsked;  // and this word on the model server
    std::string modelAddress;
    int running = 0;
    std::optional<FleaChatCare> care;  // the care the chat is told of
    std::vector<Uuid> endedCares;

    // A request still pending ends before the replies go.
    ~ScriptedReplies() {
        while (running > 0) {
            answer = "";
            waitUntil([&] { return !answer; });
        }
    }

    // The services of a chat answered here, with crisis care.
    FleaChatServices services(const Clock* clock = nullptr) {
        return {.sources = {},
                .respond = responder(),
                .clock = clock,
                .care = [this](const Uuid&) { return care; },
                .endCare =
                    [this](const Uuid& flea) {
                        endedCares.push_back(flea);
                        care.reset();
                    }};
    }

    FleaChatServices::Responder responder() {
        return [this](std::string text, FleaConversationContext context, FleaChatServices::PartialHandler onPartial) {
            return run(std::move(text), std::move(context), std::move(onPartial));
        };
    }

    Task<FleaConversationResponse> run(std::string text, FleaConversationContext context,
                                       FleaChatServices::PartialHandler onPartial) {
        requests.push_back({std::move(text), std::move(context)});
        partial = std::move(onPartial);
        ++running;
        while (!answer) {
            auto tick = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await std::move(tick);
        }
        std::string body = std::move(*answer);
        answer.reset();
        --running;
        co_return FleaConversationResponse{std::move(body),
                                           FleaConversationModelTier::foundation,
                                           false,
                                           0.1,
                                           FleaPromptVariant::strict,
                                           footer,
                                           reach,
                                           modelAddress};
    }
};

}  // namespace tinkertent::testsupport
