#include "EmergencyNumber.h"

#include <algorithm>
#include <cctype>

namespace tinkertent::EmergencyNumber {
namespace {

struct Region {
    std::string_view territories;  // ISO 3166 codes, each followed by a space
    std::string_view number;
};

// The number that brings an ambulance, by territory. Only numbers known for certain are listed:
// a territory left out is named in plain words, which is better than a wrong number.
constexpr Region kRegions[] = {
    // The European Union's single number, and its neighbours' that share it.
    {"AT BE BG HR CY CZ DK EE FI FR DE GR HU IE IT LV LT LU MT NL PL PT RO SK SI ES SE IS NO CH LI UA TR RU GE MD "
     "IN ",
     "112"},
    {"US CA MX PR PH ", "911"},
    {"GB HK MY ", "999"},
    {"AU ", "000"},
    {"NZ ", "111"},
    {"JP KR TW ", "119"},
    {"CN ", "120"},
    {"SG ", "995"},
    {"BR ", "192"},
    {"IL ", "101"},
};

}  // namespace

bool isNumber(std::string_view value) {
    return value.size() >= 2 && value.size() <= 6 &&
           std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::string> territoryOf(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    const auto underscore = locale.find('_');
    if (underscore == std::string_view::npos) return std::nullopt;
    const std::string_view territory = locale.substr(underscore + 1);
    if (territory.size() != 2 || !std::all_of(territory.begin(), territory.end(),
                                              [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    std::string upper(territory);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::optional<std::string> forTerritory(std::string_view territory) {
    if (territory.size() != 2) return std::nullopt;
    const std::string key = std::string(territory) + " ";
    for (const Region& region : kRegions) {
        for (std::size_t at = 0; at + 3 <= region.territories.size(); at += 3) {
            if (region.territories.substr(at, 3) == key) return std::string(region.number);
        }
    }
    return std::nullopt;
}

std::optional<std::string> resolve(const SettingSources& sources) {
    if (const auto set = settings::text(sources, variable, preferenceKey); set && isNumber(*set)) return set;
    if (!sources.environment) return std::nullopt;
    // The locale that governs telephone numbers: the first of these that is set and not empty.
    for (const char* name : {"LC_ALL", "LC_TELEPHONE", "LANG"}) {
        const auto locale = sources.environment(name);
        if (!locale || locale->empty()) continue;
        const auto territory = territoryOf(*locale);
        return territory ? forTerritory(*territory) : std::nullopt;
    }
    return std::nullopt;
}

std::string wording(const SettingSources& sources) {
    const auto number = resolve(sources);
    return number ? "the emergency number " + *number : std::string(unknownWording);
}

}  // namespace tinkertent::EmergencyNumber
