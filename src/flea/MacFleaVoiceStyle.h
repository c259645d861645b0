#pragma once
// The six ways a custom flea speaks. Raw values are the stored and wire form, matched exactly
// (case-sensitive); `earnest` stands in wherever a stored style is missing or unknown.
// Construction from a raw value: enumFromName<MacFleaVoiceStyle>(raw); every case in picker
// order: enumAllCases<MacFleaVoiceStyle>().

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class MacFleaVoiceStyle { theatrical, terse, lyrical, deadpan, earnest, mischievous };

template <>
struct EnumNames<MacFleaVoiceStyle> {
    static constexpr std::array<std::pair<MacFleaVoiceStyle, std::string_view>, 6> table{{
        {MacFleaVoiceStyle::theatrical, "theatrical"},
        {MacFleaVoiceStyle::terse, "terse"},
        {MacFleaVoiceStyle::lyrical, "lyrical"},
        {MacFleaVoiceStyle::deadpan, "deadpan"},
        {MacFleaVoiceStyle::earnest, "earnest"},
        {MacFleaVoiceStyle::mischievous, "mischievous"},
    }};
};

std::string_view rawValue(MacFleaVoiceStyle style);
// "Theatrical", "Terse", ...
std::string_view label(MacFleaVoiceStyle style);
// A line that shows the style off in the voice picker.
std::string_view sampleLine(MacFleaVoiceStyle style);

// The style a stored raw value names, `earnest` for none or an unknown text.
MacFleaVoiceStyle voiceStyleOrEarnest(const std::optional<std::string_view>& raw);

}  // namespace tinkertent
