#pragma once
// The emergency number the chat's calm lines name where what a person said needs emergency help
// now (CrisisCare::urgent).
//
// Rules:
// - A setting first, by the configuration convention: TINKERTENT_EMERGENCY_NUMBER, then the
//   preference "TinkertentEmergencyNumber"; a value that is no number of 2 to 6 digits is passed
//   over (and named at start: EnvironmentCheck).
// - Else the number of the user's region, from the territory of the locale that governs telephone
//   numbers: LC_ALL, then LC_TELEPHONE, then LANG, the first one set and not empty ("en_GB.UTF-8"
//   is Great Britain: 999). A locale with no territory ("C", "POSIX", "en") or a territory the
//   table does not know gives none.
// - With none, the lines name it in plain words: `unknownWording`.
//
// Thread contract: pure; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Settings.h"

namespace tinkertent::EmergencyNumber {

inline constexpr const char* variable = "TINKERTENT_EMERGENCY_NUMBER";
inline constexpr const char* preferenceKey = "TinkertentEmergencyNumber";
inline constexpr std::string_view unknownWording = "your local emergency number (112 or 911)";

// Whether a setting's value is a number one can dial for emergencies: 2 to 6 digits.
bool isNumber(std::string_view value);
// The territory of a locale name ("en_GB.UTF-8@euro" gives "GB"), none where it names none.
std::optional<std::string> territoryOf(std::string_view locale);
// The emergency number of a territory ("GB" gives "999"), none where the table does not know it.
std::optional<std::string> forTerritory(std::string_view territory);
// The number in force: the setting, else the locale's territory's; none where neither gives one.
std::optional<std::string> resolve(const SettingSources& sources = SettingSources::process());
// How the calm lines name it: "the emergency number 999", or `unknownWording`.
std::string wording(const SettingSources& sources = SettingSources::process());

}  // namespace tinkertent::EmergencyNumber
