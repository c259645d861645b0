#pragma once
// The weather of a world snapshot. Raw texts are the JSON form; reading any other text fails.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class AgentWeather { clear, windy, rainy, snowy, hot };

template <>
struct EnumNames<AgentWeather> {
    static constexpr std::array<std::pair<AgentWeather, std::string_view>, 5> table{{
        {AgentWeather::clear, "clear"},
        {AgentWeather::windy, "windy"},
        {AgentWeather::rainy, "rainy"},
        {AgentWeather::snowy, "snowy"},
        {AgentWeather::hot, "hot"},
    }};
};

}  // namespace tinkertent
