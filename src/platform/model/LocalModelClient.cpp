#include "LocalModelClient.h"

#include <array>
#include <utility>

#include "platform/foundation/JsonReader.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClient.h"

namespace tinkertent {
namespace {

// How OpenAI-compatible servers say that a conversation does not fit (OpenAI, llama.cpp, vLLM).
bool saysContextOverflow(std::string_view body) {
    static constexpr std::array<std::string_view, 5> kMarkers{"context_length_exceeded", "exceed_context_size",
                                                              "exceeds the available context size",
                                                              "maximum context length", "context window"};
    const std::string lower = text::lowercased(body);
    for (const auto marker : kMarkers) {
        if (lower.find(marker) != std::string::npos) return true;
    }
    return false;
}

// The server's own word on a refused request, as OpenAI-compatible servers put it
// ({"error": {"message": ...}} or {"error": "..."}), on one line and cut short; none otherwise.
std::optional<std::string> serverMessage(std::string_view body) {
    JsonParser parser;
    const auto root = parser.parse(body);
    if (!root || !root->isObject()) return std::nullopt;
    auto error = root->find("error");
    if (!error) return std::nullopt;
    if (error->isObject()) error = error->find("message");
    if (!error) return std::nullopt;
    const auto text = error->getString();
    if (!text || text->empty()) return std::nullopt;
    return text::cleaned(*text, 160);
}

ModelError fromHttp(const HttpError& e) {
    if (e.kind == HttpError::Kind::status && saysContextOverflow(e.body)) {
        return {.kind = ModelError::Kind::contextWindow,
                .description = "exceededContextWindow: the model server answered " + std::to_string(e.status)};
    }
    std::string description = "model server: " + e.message;
    if (e.kind == HttpError::Kind::status) {
        if (const auto said = serverMessage(e.body)) description += " (" + *said + ")";
    }
    return {.kind = ModelError::Kind::httpFailure,
            .description = std::move(description),
            .cancelled = e.kind == HttpError::Kind::cancelled,
            .unreachable = e.kind == HttpError::Kind::transport || e.kind == HttpError::Kind::refused};
}

ModelError malformed(std::string why) {
    return {.kind = ModelError::Kind::malformedReply, .description = "model server reply: " + std::move(why)};
}

// choices[0].<member>.content of a completion or a stream chunk; none when the reply has no such
// text. `missingIsEmpty`: a chunk may carry no content (a role or a finish reason only).
std::optional<std::string> contentOf(JsonValue root, std::string_view member, bool missingIsEmpty) {
    const auto choices = root.find("choices");
    if (!choices || !choices->isArray() || choices->size() == 0)
        return missingIsEmpty ? std::optional<std::string>("") : std::nullopt;
    std::optional<JsonValue> first;
    choices->forEachElement([&](JsonValue v) {
        if (!first) first = v;
    });
    const auto holder = first->find(member);
    if (!holder || !holder->isObject()) return missingIsEmpty ? std::optional<std::string>("") : std::nullopt;
    const auto content = holder->find("content");
    if (!content || content->isNull()) return missingIsEmpty ? std::optional<std::string>("") : std::nullopt;
    if (const auto s = content->getString()) return std::string(*s);
    return std::nullopt;
}

}  // namespace

LocalModelClient::LocalModelClient(ModelConfiguration configuration, HttpClient* http,
                                   std::chrono::milliseconds timeout)
    : configuration_(std::move(configuration)), http_(http), timeout_(timeout) {}

HttpClient& LocalModelClient::http() const { return http_ ? *http_ : HttpClient::shared(); }

std::string LocalModelClient::requestBody(const std::vector<ModelMessage>& messages,
                                          const std::optional<ModelResponseSchema>& schema, bool streaming) const {
    nlohmann::ordered_json body;
    if (configuration_.modelName) body["model"] = *configuration_.modelName;
    auto& list = body["messages"] = nlohmann::ordered_json::array();
    for (const auto& m : messages) list.push_back({{"role", m.role}, {"content", m.content}});
    body["stream"] = streaming;
    if (schema) {
        nlohmann::ordered_json format;
        format["type"] = "json_schema";
        format["json_schema"] = {{"name", schema->name}, {"schema", schema->schema}};
        body["response_format"] = std::move(format);
    }
    return writeJson(body).valueOr("{}");
}

Task<ModelResult> LocalModelClient::complete(std::vector<ModelMessage> messages,
                                             std::optional<ModelResponseSchema> schema, HttpCancellation cancellation) {
    if (!configuration_.configured()) {
        co_return fail(ModelError{.kind = ModelError::Kind::notConfigured, .description = "no model server is set"});
    }
    HttpRequest request{.method = "POST",
                        .url = configuration_.chatCompletionsURL(),
                        .headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}},
                        .body = requestBody(messages, schema, false)};
    request.limits.timeout = timeout_;
    // (Tasks are named before they are awaited: the compiler mishandles temporaries inside co_await.)
    auto call = http().send(std::move(request), std::move(cancellation));
    const auto reply = co_await std::move(call);
    if (!reply) co_return fail(fromHttp(reply.error()));

    JsonParser parser;
    const auto root = parser.parse(reply->body);
    if (!root || !root->isObject()) co_return fail(malformed("not a JSON object"));
    auto content = contentOf(*root, "message", false);
    if (!content) co_return fail(malformed("no message content"));
    co_return std::move(*content);
}

Task<ModelResult> LocalModelClient::stream(std::vector<ModelMessage> messages,
                                           std::function<void(std::string_view)> onDelta,
                                           HttpCancellation cancellation) {
    if (!configuration_.configured()) {
        co_return fail(ModelError{.kind = ModelError::Kind::notConfigured, .description = "no model server is set"});
    }
    HttpRequest request{.method = "POST",
                        .url = configuration_.chatCompletionsURL(),
                        .headers = {{"Content-Type", "application/json"}, {"Accept", "text/event-stream"}},
                        .body = requestBody(messages, std::nullopt, true)};
    request.limits.timeout = timeout_;

    std::string whole;
    std::optional<std::string> problem;
    bool done = false;
    HttpStreamHandler handler;
    handler.onEvent = [&](const ServerSentEvent& event) {
        if (done || problem) return;
        if (event.data == "[DONE]") {
            done = true;
            return;
        }
        JsonParser parser;
        const auto chunk = parser.parse(event.data);
        if (!chunk || !chunk->isObject()) {
            problem = "a stream event that is not a JSON object";
            return;
        }
        if (chunk->find("error")) {
            problem = "the server reported an error in the stream";
            return;
        }
        const auto piece = contentOf(*chunk, "delta", true);
        if (!piece) {
            problem = "a stream event without text content";
            return;
        }
        if (piece->empty()) return;
        whole += *piece;
        if (onDelta) onDelta(*piece);
    };
    auto call = http().stream(std::move(request), std::move(handler), std::move(cancellation));
    const auto reply = co_await std::move(call);
    if (!reply) co_return fail(fromHttp(reply.error()));
    if (problem) co_return fail(malformed(*problem));
    if (!done) co_return fail(malformed("the stream ended before [DONE]"));
    co_return whole;
}

}  // namespace tinkertent
