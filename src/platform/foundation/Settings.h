#pragma once
// How the program reads a setting: the process environment first (a `TINKERTENT_...` variable),
// then a stored preference (a `Tinkertent...` key), then a built-in default. Values are read
// anew on every call; nothing here writes or caches.
//
// Every reader takes its sources explicitly so tests can give their own; `SettingSources::process()`
// is the running process's environment and standard preferences.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tinkertent {

class Preferences;

struct SettingSources {
    // The value of an environment variable, or nullopt when it is unset.
    std::function<std::optional<std::string>(const char* name)> environment;
    // The preferences to fall back on; null means none.
    const Preferences* preferences = nullptr;

    static SettingSources process();
};

namespace settings {

// A flag: trimmed of white space and newlines and lower-cased, "1", "true", "yes", "on" are true
// and "0", "false", "no", "off" false; anything else, the empty text included, is no answer.
std::optional<bool> parseFlag(std::string_view raw);
// A base-10 integer: trimmed, an optional single sign and at least one ASCII digit, nothing
// else, within the signed 64-bit range.
std::optional<std::int64_t> parseInteger(std::string_view raw);
// A C-locale decimal number taken as a whole, untrimmed: a leading or trailing space makes it
// unusable, as does any text the number does not use up.
std::optional<double> parseDecimal(std::string_view raw);

// The environment variable read as a flag, as an integer, or as text.
std::optional<bool> envFlag(const SettingSources& sources, const char* name);
std::optional<std::int64_t> envInteger(const SettingSources& sources, const char* name);
std::optional<std::string> envText(const SettingSources& sources, const char* name);

// A text setting with no built-in default (an address, a model name): the environment variable
// when it holds text after trimming, else the text stored under the preference key when it is
// not empty after trimming, else nullopt — the feature it configures stays off.
std::optional<std::string> text(const SettingSources& sources, const char* envName, const std::string& prefKey);

}  // namespace settings
}  // namespace tinkertent
