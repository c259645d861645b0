#include "ModelConfiguration.h"

namespace tinkertent {

ModelConfiguration ModelConfiguration::resolve(const SettingSources& sources) {
    return {
        .baseURL = settings::text(sources, urlVariable, urlPreferenceKey),
        .modelName = settings::text(sources, nameVariable, namePreferenceKey),
    };
}

std::string ModelConfiguration::chatCompletionsURL() const {
    std::string base = baseURL.value_or("");
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.ends_with("/v1")) base.resize(base.size() - 3);
    return base + "/v1/chat/completions";
}

}  // namespace tinkertent
