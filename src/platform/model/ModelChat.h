#pragma once
// One chat call to a language model: messages in, the assistant's text out. `LocalModelClient` is
// the real one (an OpenAI-compatible server over HTTP); tests may give their own.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "ModelError.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Task.h"
#include "platform/net/HttpCancellation.h"

namespace tinkertent {

struct ModelMessage {
    std::string role;  // "system", "user" or "assistant"
    std::string content;
    bool operator==(const ModelMessage&) const = default;
};

// A JSON schema the answer must follow (the server's guided generation).
struct ModelResponseSchema {
    std::string name;
    nlohmann::ordered_json schema;
};

using ModelResult = Result<std::string, ModelError>;

class ModelChat {
public:
    virtual ~ModelChat() = default;

    // The whole answer at once. With a schema, the answer is JSON text meant to follow it.
    virtual Task<ModelResult> complete(std::vector<ModelMessage> messages, std::optional<ModelResponseSchema> schema,
                                       HttpCancellation cancellation) = 0;
};

}  // namespace tinkertent
