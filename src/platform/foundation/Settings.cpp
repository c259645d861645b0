#include "Settings.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include "Preferences.h"
#include "Text.h"

namespace tinkertent {

SettingSources SettingSources::process() {
    return SettingSources{
        .environment = [](const char* name) -> std::optional<std::string> {
            const char* v = std::getenv(name);
            if (v == nullptr) return std::nullopt;
            return std::string(v);
        },
        .preferences = &Preferences::standard(),
    };
}

namespace settings {

std::optional<bool> parseFlag(std::string_view raw) {
    const std::string v = text::lowercased(text::trimmed(raw));
    if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
    if (v == "0" || v == "false" || v == "no" || v == "off") return false;
    return std::nullopt;
}

std::optional<std::int64_t> parseInteger(std::string_view raw) {
    const std::string v = text::trimmed(raw);
    std::size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    if (i == v.size()) return std::nullopt;
    // Accumulated as a negative number so the lowest value fits.
    std::int64_t value = 0;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    for (; i < v.size(); ++i) {
        if (v[i] < '0' || v[i] > '9') return std::nullopt;
        const int digit = v[i] - '0';
        if (value < (lowest + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == lowest) return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<double> parseDecimal(std::string_view raw) {
    // strtod accepts a leading "+", from_chars does not.
    if (!raw.empty() && raw.front() == '+') {
        raw.remove_prefix(1);
        if (!raw.empty() && (raw.front() == '+' || raw.front() == '-')) return std::nullopt;
    }
    if (raw.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    if (error != std::errc() || end != raw.data() + raw.size()) return std::nullopt;
    return value;
}

std::optional<bool> envFlag(const SettingSources& sources, const char* name) {
    if (!sources.environment) return std::nullopt;
    const auto raw = sources.environment(name);
    if (!raw) return std::nullopt;
    return parseFlag(*raw);
}

std::optional<std::int64_t> envInteger(const SettingSources& sources, const char* name) {
    if (!sources.environment) return std::nullopt;
    const auto raw = sources.environment(name);
    if (!raw) return std::nullopt;
    return parseInteger(*raw);
}

std::optional<std::string> envText(const SettingSources& sources, const char* name) {
    if (!sources.environment) return std::nullopt;
    return sources.environment(name);
}

std::optional<std::string> text(const SettingSources& sources, const char* envName, const std::string& prefKey) {
    if (auto raw = envText(sources, envName)) {
        std::string v = text::trimmed(*raw);
        if (!v.empty()) return v;
    }
    if (sources.preferences != nullptr) {
        if (auto stored = sources.preferences->string(prefKey)) {
            std::string v = text::trimmed(*stored);
            if (!v.empty()) return v;
        }
    }
    return std::nullopt;
}

}  // namespace settings
}  // namespace tinkertent
