#include "FleaConversationSafety.h"

#include <unicode/regex.h>

#include <memory>

#include "platform/foundation/Preferences.h"
#include "platform/foundation/Text.h"

namespace tinkertent::FleaConversationSafety {
namespace {

const icu::RegexPattern* refusalRegex() {
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        const std::string expression = refusalExpression();
        UErrorCode status = U_ZERO_ERROR;
        UParseError where;
        std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(expression), UREGEX_CASE_INSENSITIVE, where, status));
        return U_SUCCESS(status) ? std::move(p) : nullptr;  // fixed, valid patterns: never null
    }();
    return pattern.get();
}

bool matches(const icu::RegexPattern& pattern, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString subject =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(subject, status));
    if (U_FAILURE(status) || !matcher) return false;
    const bool found = matcher->find(status);
    return U_SUCCESS(status) && found;
}

}  // namespace

std::string refusalExpression() {
    std::string out = "\\b(?:";
    for (std::size_t i = 0; i < refusalPatterns.size(); ++i) {
        if (i > 0) out += '|';
        out += refusalPatterns[i];
    }
    return out + ")\\b";
}

bool isRefusal(std::string_view text) {
    const auto* pattern = refusalRegex();
    if (pattern == nullptr) return false;
    return matches(*pattern, text) || matches(*pattern, text::lookalikeFolded(text));
}

std::string_view replacementLine(std::string_view voiceStyle) {
    if (voiceStyle == "theatrical") return "Darling, you've asked something I can't quite answer from where I am. Try me on the act itself.";
    if (voiceStyle == "terse") return "Can't say. Ask me about the act.";
    if (voiceStyle == "lyrical") return "That one slipped past me. Ask again, but about the work.";
    if (voiceStyle == "deadpan") return "I am a flea. The bit you asked about is beyond me. Try the bit I'm good at.";
    if (voiceStyle == "mischievous") return "Ha. No. Ask me about something I can answer.";
    return "I'm not sure I can speak to that. Try asking about the act.";
}

bool mentionsCrisis(std::string_view text) {
    const auto contains = [](const std::string& haystack) {
        for (const auto keyword : crisisKeywords) {
            if (haystack.find(keyword) != std::string::npos) return true;
        }
        return false;
    };
    return contains(text::lowercased(text)) || contains(text::lookalikeFolded(text));
}

std::string crisisFooter(const SettingSources& sources) {
    const auto directory = settings::text(sources, helplineVariable, helplinePreferenceKey)
                               .value_or(std::string(defaultHelplineDirectory));
    return "If you're going through something, talk to someone: 988 (US), " + directory + " elsewhere.";
}

bool conversationsKilled(const Preferences& preferences) { return preferences.boolValue(killSwitchKey); }

void setConversationsKilled(Preferences& preferences, bool killed) { preferences.set(killSwitchKey, PrefValue(killed)); }

}  // namespace tinkertent::FleaConversationSafety
