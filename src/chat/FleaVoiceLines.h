#pragma once
// One fixed text for each voice style, chosen by the voice's exact raw name ("theatrical",
// "terse", "lyrical", "deadpan", "mischievous"); any other voice, a capitalised label included,
// takes `other`, the earnest row.

#include <string_view>

namespace tinkertent {

struct FleaVoiceLines {
    std::string_view theatrical;
    std::string_view terse;
    std::string_view lyrical;
    std::string_view deadpan;
    std::string_view mischievous;
    std::string_view other;

    constexpr std::string_view operator()(std::string_view voice) const {
        if (voice == "theatrical") return theatrical;
        if (voice == "terse") return terse;
        if (voice == "lyrical") return lyrical;
        if (voice == "deadpan") return deadpan;
        if (voice == "mischievous") return mischievous;
        return other;
    }
};

}  // namespace tinkertent
