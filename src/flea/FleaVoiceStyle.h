#pragma once
// The six ways a custom flea speaks. Raw values are the stored and wire form, matched exactly
// (case-sensitive); `earnest` stands in wherever a stored style is missing or unknown.
// Construction from a raw value: enumFromName<FleaVoiceStyle>(raw); every case in picker
// order: enumAllCases<FleaVoiceStyle>().

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class FleaVoiceStyle { theatrical, terse, lyrical, deadpan, earnest, mischievous };

template <>
struct EnumNames<FleaVoiceStyle> {
    static constexpr std::array<std::pair<FleaVoiceStyle, std::string_view>, 6> table{{
        {FleaVoiceStyle::theatrical, "theatrical"},
        {FleaVoiceStyle::terse, "terse"},
        {FleaVoiceStyle::lyrical, "lyrical"},
        {FleaVoiceStyle::deadpan, "deadpan"},
        {FleaVoiceStyle::earnest, "earnest"},
        {FleaVoiceStyle::mischievous, "mischievous"},
    }};
};

std::string_view rawValue(FleaVoiceStyle style);
// "Theatrical", "Terse", ...
std::string_view label(FleaVoiceStyle style);
// A line that shows the style off in the voice picker.
std::string_view sampleLine(FleaVoiceStyle style);

// The style a stored raw value names, `earnest` for none or an unknown text.
FleaVoiceStyle voiceStyleOrEarnest(const std::optional<std::string_view>& raw);

}  // namespace tinkertent
