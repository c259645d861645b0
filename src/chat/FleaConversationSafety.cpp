#include "FleaConversationSafety.h"

#include <unicode/regex.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "FleaVoiceLines.h"
#include "platform/foundation/FleaLocalizedStrings.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Text.h"

namespace tinkertent::FleaConversationSafety {
namespace {

const icu::RegexPattern* refusalRegex() {
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        const std::string expression = refusalExpression();
        UErrorCode status = U_ZERO_ERROR;
        UParseError where;
        std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(expression),
                                                                        UREGEX_CASE_INSENSITIVE, where, status));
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
    static constexpr FleaVoiceLines lines{
        .theatrical = "Darling, you've asked something I can't quite answer from where I am. Try me on the act itself.",
        .terse = "Can't say. Ask me about the act.",
        .lyrical = "That one slipped past me. Ask again, but about the work.",
        .deadpan = "I am a flea. The bit you asked about is beyond me. Try the bit I'm good at.",
        .mischievous = "Ha. No. Ask me about something I can answer.",
        .other = "I'm not sure I can speak to that. Try asking about the act.",
    };
    return lines(voiceStyle);
}

bool holdsCrisisKeyword(std::string_view lowered) { return CrisisKeywords::heldIn(lowered); }

bool mentionsCrisis(std::string_view text) { return CrisisKeywords::mentionedIn(text); }

namespace {

// The voice's name in the catalog's keys.
std::string_view voiceKey(std::string_view voiceStyle) {
    static constexpr FleaVoiceLines names{.theatrical = "theatrical",
                                          .terse = "terse",
                                          .lyrical = "lyrical",
                                          .deadpan = "deadpan",
                                          .mischievous = "mischievous",
                                          .other = "earnest"};
    return names(voiceStyle);
}

// Calm, plain and kind; no jokes, no show, nothing of what was said repeated back. The first
// answers the message that begins the care; the others follow in turn, so that a person who
// keeps writing is not met by the same words each time.
constexpr FleaVoiceLines kCalmLines[crisisLineCount] = {
    {
        .theatrical = "Darling, I'm so glad you told me. The show can wait. Please reach out to someone who can be "
                      "with you right now.",
        .terse = "I hear you. Please talk to someone now.",
        .lyrical = "I'm here, and I'm listening. Please let someone near you help you carry this.",
        .deadpan = "I'm only a flea, but I'm listening. Please talk to a person who can help, today.",
        .mischievous = "No tricks from me on this one. I'm glad you said it. Please reach out to someone you trust.",
        .other = "I'm really glad you told me. Please talk to someone you trust, or one of the helplines below, "
                 "right now.",
    },
    {
        .theatrical = "I'm still right here, darling, and the lights can stay low. Please call someone who can "
                      "be beside you.",
        .terse = "Still here. Please call someone now.",
        .lyrical = "I'm staying beside you. Please reach for a voice that can answer, a friend or a helpline.",
        .deadpan = "Still here. I'm small, but I'm listening. Please call someone who can be with you.",
        .mischievous = "No jokes here. I'm staying with you. Please call someone who can be with you now.",
        .other = "I'm still here with you. Please reach out to someone who can be with you now.",
    },
    {
        .theatrical = "No curtain, no crowd, just me listening. Someone you trust, or a helpline, can hold this "
                      "with you right now.",
        .terse = "I'm listening. A helpline can help. Please call.",
        .lyrical = "Even the smallest of us need company. Please let someone hold this with you, now.",
        .deadpan = "I'm listening. A person on a helpline can do more than a flea. Please call one.",
        .mischievous = "I'm right here, and I'm listening. A helpline can do more than a flea. Please try one.",
        .other = "You don't have to carry this alone. Please call a helpline or someone you trust.",
    },
    {
        .theatrical = "I'm staying right here with you. Please let a real person in on this; the numbers below "
                      "are there for exactly this.",
        .terse = "Not going anywhere. Please reach out to someone today.",
        .lyrical = "I'm still listening. Please call someone who can be with you, or one of the lines below.",
        .deadpan = "I'm not going anywhere. Please tell someone you trust, today.",
        .mischievous = "Still here, no tricks. Please tell someone you trust what's going on.",
        .other = "I'm listening, and I'm staying. Please talk to a person who can help, today.",
    },
};

// A care that has heard of an act done or under way: the first thing each line says, plainly, is
// to call the emergency number now ("{emergency}": "the emergency number 999", or "your local
// emergency number (112 or 911)"), and any helpline comes after it. The first answers the message
// that made the care urgent; the others keep saying it, in turn.
constexpr FleaVoiceLines kUrgentLines[crisisLineCount] = {
    {
        .theatrical = "Darling, please call {emergency} right now and tell them where you are. This can't wait, "
                      "not even for me. I'll be right here.",
        .terse = "Call {emergency} now. Tell them where you are.",
        .lyrical = "Please call {emergency} now and tell them where you are. Help can reach you quickly, and you "
                   "deserve it.",
        .deadpan = "I'm only a flea, so please call {emergency} now and tell them where you are. They can help "
                   "right away.",
        .mischievous = "No tricks, no jokes: please call {emergency} right now and tell them where you are.",
        .other = "Please call {emergency} now and tell them where you are. This needs help right away. The "
                 "helplines below are there too.",
    },
    {
        .theatrical = "I'm still right here, darling. Please call {emergency} now, or ask someone near you to call "
                      "for you.",
        .terse = "Still here. Call {emergency} now.",
        .lyrical = "I'm staying beside you. Please call {emergency} now, or ask someone near you to call.",
        .deadpan = "Still here. Please call {emergency} now, or get someone near you to call.",
        .mischievous = "Still here, no jokes. Please call {emergency} now, or ask someone nearby to call.",
        .other = "I'm still here with you. Please call {emergency} now, or ask someone near you to call for you.",
    },
    {
        .theatrical = "No curtain, no crowd. Please call {emergency} now; after that, someone you trust or the "
                      "helplines below.",
        .terse = "Please call {emergency} now. Then a helpline.",
        .lyrical = "Please call {emergency} now and let them come to you. A helpline can stay with you after.",
        .deadpan = "A flea can't send help. Please call {emergency} now; they can.",
        .mischievous = "I'm right here. Please call {emergency} now, then tell someone you trust.",
        .other = "You don't have to wait. Please call {emergency} now and tell them what happened.",
    },
    {
        .theatrical = "I'm staying right here with you. Please call {emergency} now; the numbers below are there "
                      "after that.",
        .terse = "Not going anywhere. Call {emergency} now.",
        .lyrical = "I'm still listening. Please call {emergency} now, and keep your phone near you.",
        .deadpan = "I'm not going anywhere. Please call {emergency} now.",
        .mischievous = "Still here, no tricks. Please call {emergency} now and tell them where you are.",
        .other = "I'm listening, and I'm staying. Please call {emergency} now, or ask someone near you to.",
    },
};

// A chat opened again while its conversation is in care: no greeting that chats on as if
// nothing had been said, and none that repeats a calm line.
constexpr FleaVoiceLines kCareGreetings{
    .theatrical = "Welcome back, darling. No show tonight, just me, listening.",
    .terse = "Here. Listening.",
    .lyrical = "You came back. I'm glad. I'm listening.",
    .deadpan = "You're back. I'm listening.",
    .mischievous = "Hey. No tricks today. I'm listening.",
    .other = "I'm glad you came back. I'm listening.",
};

// The same in an urgent care: it says to call the emergency number first.
constexpr FleaVoiceLines kUrgentCareGreetings{
    .theatrical = "Welcome back, darling. If you haven't yet, please call {emergency} now.",
    .terse = "Here. Call {emergency} now if you haven't.",
    .lyrical = "You came back. I'm glad. If you haven't yet, please call {emergency} now.",
    .deadpan = "You're back. If you haven't called {emergency} yet, please do it now.",
    .mischievous = "Hey. No tricks today. If you haven't yet, please call {emergency} now.",
    .other = "I'm glad you came back. If you haven't yet, please call {emergency} now.",
};

// Asked before a new conversation ends a care: what it does, plainly, in the flea's own voice.
constexpr FleaVoiceLines kNewConversationQuestions{
    .theatrical =
        "Start a new conversation, darling? It clears this chat, and I'll answer the way I usually do "
        "again.",
    .terse = "New conversation? It clears this chat. Then I answer as usual again.",
    .lyrical = "Begin a new conversation? It clears this chat, and I'll go back to answering as I usually do.",
    .deadpan = "New conversation? It clears this chat and I go back to my usual answers.",
    .mischievous = "Start over? It clears this chat, and I'll answer the way I usually do again.",
    .other = "Start a new conversation? It clears this chat, and I'll answer the way I usually do again.",
};

}  // namespace

namespace {

constexpr std::string_view kEmergency = "{emergency}";

// The voice's lines of a bank (`bank`, the catalog's key less the voice): the catalog's bank when
// it has one, else the built-in lines; unfilled.
std::vector<std::string> voiceLines(std::string_view voiceStyle, std::string_view bank,
                                    const FleaVoiceLines (&builtIn)[crisisLineCount]) {
    std::vector<std::string> lines;
    if (const auto kept = FleaLocalizedStrings::lines(std::string(bank) + std::string(voiceKey(voiceStyle)))) {
        for (const auto& line : kept->lines) lines.push_back(line.text);
    }
    if (lines.empty()) {
        for (const auto& built : builtIn) lines.emplace_back(built(voiceStyle));
    }
    return lines;
}

std::vector<std::string> calmLines(std::string_view voiceStyle) {
    return voiceLines(voiceStyle, "chat.crisis_line.", kCalmLines);
}

std::vector<std::string> urgentLines(std::string_view voiceStyle) {
    return voiceLines(voiceStyle, "chat.urgent_crisis_line.", kUrgentLines);
}

// Whether `text` is `line` with its emergency number named in some way (the number in force when
// it was said may differ from today's).
bool fillsUrgentLine(std::string_view line, std::string_view text) {
    const auto at = line.find(kEmergency);
    if (at == std::string_view::npos) return text == line;
    const std::string_view before = line.substr(0, at);
    const std::string_view after = line.substr(at + kEmergency.size());
    return text.size() > before.size() + after.size() && text.starts_with(before) && text.ends_with(after);
}

}  // namespace

std::string crisisLine(std::string_view voiceStyle, std::size_t turn) {
    auto lines = calmLines(voiceStyle);
    return std::move(lines[turn % lines.size()]);
}

std::string urgentCrisisLine(std::string_view voiceStyle, std::size_t turn, std::string_view emergency) {
    const auto lines = urgentLines(voiceStyle);
    return FleaLocalizedStrings::substitute(lines[turn % lines.size()], {{"emergency", emergency}});
}

std::string careGreeting(std::string_view voiceStyle, std::optional<std::string_view> emergency) {
    const std::string voice(voiceKey(voiceStyle));
    if (emergency) {
        return FleaLocalizedStrings::string("chat.urgent_care_greeting." + voice, {{"emergency", *emergency}},
                                            kUrgentCareGreetings(voiceStyle));
    }
    return FleaLocalizedStrings::string("chat.care_greeting." + voice, {}, kCareGreetings(voiceStyle));
}

std::string newConversationQuestion(std::string_view voiceStyle) {
    return FleaLocalizedStrings::string("chat.new_conversation_question." + std::string(voiceKey(voiceStyle)), {},
                                        kNewConversationQuestions(voiceStyle));
}

bool isCareLine(std::string_view voiceStyle, std::string_view text) {
    const auto lines = calmLines(voiceStyle);
    if (text == careGreeting(voiceStyle) || std::find(lines.begin(), lines.end(), text) != lines.end()) return true;
    auto urgent = urgentLines(voiceStyle);
    urgent.emplace_back(FleaLocalizedStrings::string("chat.urgent_care_greeting." + std::string(voiceKey(voiceStyle)),
                                                     {}, kUrgentCareGreetings(voiceStyle)));
    return std::any_of(urgent.begin(), urgent.end(),
                       [&](const std::string& line) { return fillsUrgentLine(line, text); });
}

bool isWebAddress(std::string_view address) {
    std::string_view rest;
    if (address.starts_with("https://")) rest = address.substr(8);
    else if (address.starts_with("http://")) rest = address.substr(7);
    if (rest.empty() || rest.front() == '/') return false;
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '"' || c == '<' || c == '>') return false;
    }
    return true;
}

std::string crisisFooter(const SettingSources& sources) {
    auto directory = settings::text(sources, helplineVariable, helplinePreferenceKey)
                         .value_or(std::string(defaultHelplineDirectory));
    if (!isWebAddress(directory)) directory = std::string(defaultHelplineDirectory);
    return "If you're going through something, talk to someone: 988 (US), " + directory + " elsewhere.";
}

bool conversationsKilled(const Preferences& preferences) { return preferences.boolValue(killSwitchKey); }

void setConversationsKilled(Preferences& preferences, bool killed) {
    preferences.set(killSwitchKey, PrefValue(killed));
}

}  // namespace tinkertent::FleaConversationSafety
