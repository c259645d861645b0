#pragma once
// Where the local model server is: its base URL (the server's root, such as
// http://127.0.0.1:8080; a trailing "/v1" is accepted too) and the model name to ask for. Each is
// read from the environment, then the preferences, with no default:
//   TINKERTENT_MODEL_URL  / TinkertentModelURL
//   TINKERTENT_MODEL_NAME / TinkertentModelName
// With no URL there is no model, exactly as on a system without one.

#include <optional>
#include <string>

#include "platform/foundation/Settings.h"

namespace tinkertent {

struct ModelConfiguration {
    static constexpr const char* urlVariable = "TINKERTENT_MODEL_URL";
    static constexpr const char* urlPreferenceKey = "TinkertentModelURL";
    static constexpr const char* nameVariable = "TINKERTENT_MODEL_NAME";
    static constexpr const char* namePreferenceKey = "TinkertentModelName";

    std::optional<std::string> baseURL;
    std::optional<std::string> modelName;  // none: the request names no model (the server's own)

    static ModelConfiguration resolve(const SettingSources& sources = SettingSources::process());

    // Why the network rules refuse `url` as the server's base address (https, or plain http only
    // to this computer), or none when they allow it: the rules every request to the server meets.
    static std::optional<std::string> problemWithURL(const std::string& url);

    bool configured() const { return baseURL.has_value(); }
    // The chat completions address under the base URL.
    std::string chatCompletionsURL() const;

    bool operator==(const ModelConfiguration&) const = default;
};

}  // namespace tinkertent
