#pragma once
// What an OpenAI-compatible model server says, for tests that stand one up on loopback.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace tinkertent::testsupport {

// A chat completion whose message content is `content`.
inline std::string chatCompletion(std::string_view content) {
    return nlohmann::json{
        {"id", "chatcmpl-1"},
        {"object", "chat.completion"},
        {"choices",
         {{{"index", 0}, {"message", {{"role", "assistant"}, {"content", content}}}, {"finish_reason", "stop"}}}}}
        .dump();
}

// The content of a dialogue-line answer.
inline std::string lineRecord(std::string_view text, std::string_view tone) {
    return nlohmann::json{{"text", text},
                          {"tone", tone},
                          {"refers_to_memory_id", nullptr},
                          {"generated_by", "llm"},
                          {"cache_key", "whatever-the-model-likes"}}
        .dump();
}

// Server-sent events of a streamed answer in these pieces, then "[DONE]".
inline std::vector<std::string> chatStream(const std::vector<std::string>& pieces) {
    std::vector<std::string> events;
    events.push_back(
        "data: " + nlohmann::json{{"choices", {{{"index", 0}, {"delta", {{"role", "assistant"}}}}}}}.dump() + "\n\n");
    for (const auto& p : pieces) {
        events.push_back("data: " + nlohmann::json{{"choices", {{{"index", 0}, {"delta", {{"content", p}}}}}}}.dump() +
                         "\n\n");
    }
    events.push_back("data: [DONE]\n\n");
    return events;
}

}  // namespace tinkertent::testsupport
