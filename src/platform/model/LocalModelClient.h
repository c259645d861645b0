#pragma once
// The local model server, spoken to as an OpenAI-compatible chat API:
//   POST <base>/v1/chat/completions  {"model"?, "messages", "stream", "response_format"?}
// - `complete` asks for the whole answer; with a schema it sends
//   "response_format": {"type": "json_schema", "json_schema": {"name", "schema"}}, the server's
//   guided generation, and the answer is the message content (JSON text meant to follow it).
// - `stream` asks for server-sent events ("data: {chunk}" ... "data: [DONE]") and hands each
//   piece of content to the caller as it arrives; the result is the whole text.
// - Both can be cancelled at any time through their `HttpCancellation`: the transfer is aborted.
// - The network rules of `HttpClient` hold: plain http only to a loopback server, https otherwise.
// - A reply that says the conversation does not fit the model's context becomes a
//   `contextWindow` error. Any other refusal's description carries the server's own error
//   message when it gives one ("Loading model", "server busy"), on one line, at most 160
//   characters.
//
// Thread contract: main thread, like the HTTP client it uses.

#include <chrono>
#include <functional>
#include <string_view>

#include "ModelChat.h"
#include "ModelConfiguration.h"

namespace tinkertent {

class HttpClient;

class LocalModelClient final : public ModelChat {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{60000};

    explicit LocalModelClient(ModelConfiguration configuration, HttpClient* http = nullptr,
                              std::chrono::milliseconds timeout = defaultTimeout);

    Task<ModelResult> complete(std::vector<ModelMessage> messages, std::optional<ModelResponseSchema> schema,
                               HttpCancellation cancellation) override;

    Task<ModelResult> stream(std::vector<ModelMessage> messages, std::function<void(std::string_view)> onDelta,
                             HttpCancellation cancellation);

    const ModelConfiguration& configuration() const { return configuration_; }

    // The request body (compact JSON).
    std::string requestBody(const std::vector<ModelMessage>& messages, const std::optional<ModelResponseSchema>& schema,
                            bool streaming) const;

private:
    HttpClient& http() const;

    ModelConfiguration configuration_;
    HttpClient* http_;
    std::chrono::milliseconds timeout_;
};

}  // namespace tinkertent
