#include "MacFleaVoiceStyle.h"

namespace tinkertent {

std::string_view rawValue(MacFleaVoiceStyle style) { return enumName(style); }

std::string_view label(MacFleaVoiceStyle style) {
    switch (style) {
        case MacFleaVoiceStyle::theatrical: return "Theatrical";
        case MacFleaVoiceStyle::terse: return "Terse";
        case MacFleaVoiceStyle::lyrical: return "Lyrical";
        case MacFleaVoiceStyle::deadpan: return "Deadpan";
        case MacFleaVoiceStyle::earnest: return "Earnest";
        case MacFleaVoiceStyle::mischievous: return "Mischievous";
    }
    return "Earnest";
}

std::string_view sampleLine(MacFleaVoiceStyle style) {
    switch (style) {
        case MacFleaVoiceStyle::theatrical: return "Behold, a tiny entrance!";
        case MacFleaVoiceStyle::terse: return "Ready. Go.";
        case MacFleaVoiceStyle::lyrical: return "The lights are warm tonight.";
        case MacFleaVoiceStyle::deadpan: return "That was probably intentional.";
        case MacFleaVoiceStyle::earnest: return "I can do this.";
        case MacFleaVoiceStyle::mischievous: return "Watch this little trick.";
    }
    return "I can do this.";
}

MacFleaVoiceStyle voiceStyleOrEarnest(const std::optional<std::string_view>& raw) {
    if (!raw) return MacFleaVoiceStyle::earnest;
    return enumFromName<MacFleaVoiceStyle>(*raw).value_or(MacFleaVoiceStyle::earnest);
}

}  // namespace tinkertent
