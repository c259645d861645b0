#include "ModelConfiguration.h"

#include "platform/net/HttpClient.h"

namespace tinkertent {

ModelConfiguration ModelConfiguration::resolve(const SettingSources& sources) {
    return {
        .baseURL = settings::text(sources, urlVariable, urlPreferenceKey),
        .modelName = settings::text(sources, nameVariable, namePreferenceKey),
    };
}

std::optional<std::string> ModelConfiguration::problemWithURL(const std::string& url) {
    const ModelConfiguration configuration{.baseURL = url};
    if (auto refusal = HttpClient::refusalFor(configuration.chatCompletionsURL())) return refusal->message;
    return std::nullopt;
}

std::string ModelConfiguration::chatCompletionsURL() const {
    std::string base = baseURL.value_or("");
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.ends_with("/v1")) base.resize(base.size() - 3);
    return base + "/v1/chat/completions";
}

}  // namespace tinkertent
