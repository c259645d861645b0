#include "FleaVoiceStyle.h"

namespace tinkertent {

std::string_view rawValue(FleaVoiceStyle style) { return enumName(style); }

std::string_view label(FleaVoiceStyle style) {
    switch (style) {
        case FleaVoiceStyle::theatrical: return "Theatrical";
        case FleaVoiceStyle::terse: return "Terse";
        case FleaVoiceStyle::lyrical: return "Lyrical";
        case FleaVoiceStyle::deadpan: return "Deadpan";
        case FleaVoiceStyle::earnest: return "Earnest";
        case FleaVoiceStyle::mischievous: return "Mischievous";
    }
    return "Earnest";
}

std::string_view sampleLine(FleaVoiceStyle style) {
    switch (style) {
        case FleaVoiceStyle::theatrical: return "Behold, a tiny entrance!";
        case FleaVoiceStyle::terse: return "Ready. Go.";
        case FleaVoiceStyle::lyrical: return "The lights are warm tonight.";
        case FleaVoiceStyle::deadpan: return "That was probably intentional.";
        case FleaVoiceStyle::earnest: return "I can do this.";
        case FleaVoiceStyle::mischievous: return "Watch this little trick.";
    }
    return "I can do this.";
}

FleaVoiceStyle voiceStyleOrEarnest(const std::optional<std::string_view>& raw) {
    if (!raw) return FleaVoiceStyle::earnest;
    return enumFromName<FleaVoiceStyle>(*raw).value_or(FleaVoiceStyle::earnest);
}

}  // namespace tinkertent
