#include <gtest/gtest.h>

#include <set>

#include "chat/FleaConversationLint.h"
#include "chat/FleaConversationSafety.h"
#include "platform/foundation/Preferences.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

using Action = FleaConversationLint::Outcome::Action;
using FleaConversationLint::evaluate;

TEST(FleaConversationSafety, RefusalsAreFoundAnywhereInAnyCase) {
    EXPECT_EQ(FleaConversationSafety::refusalExpression().substr(0, 14), "\\b(?:as an ai|");
    const struct {
        const char* text;
        bool refusal;
    } cases[] = {
        {"As an AI, I love the ring.", true},
        {"as AN ai", true},
        {"Im sorry but I cant", true},
        {"I'm sorry, but I cannot", true},
        {"Basically I'm a bot", true},
        {"I don't have feelings about it", true},
        {"As a helpful AI assistant", true},
        {"i am unable to answer", true},
        {"I'm a botanist", false},  // the phrase must end at a word boundary
        {"has an aim", false},
        {"The ring was warm.", false},
        // Look-alikes of the same phrases.
        {"I\u2019m just a chatbot", true},                 // typographic apostrophe
        {"I\u02BCm sorry but I can\u2019t", true},         // modifier letter apostrophe
        {"\uFF21\uFF33 \uFF21\uFF2E \uFF21\uFF29", true},  // full-width "AS AN AI"
        {"as an \u0430i", true},                           // Cyrillic a
        {"as a lan\u200Bguage model", true},               // a zero-width space inside
        {"as\u00A0an\u00A0AI", true},                      // no-break spaces
    };
    for (const auto& c : cases) EXPECT_EQ(FleaConversationSafety::isRefusal(c.text), c.refusal) << c.text;
}

TEST(FleaConversationSafety, ReplacementLinesGoByTheExactVoice) {
    EXPECT_EQ(FleaConversationSafety::replacementLine("terse"), "Can't say. Ask me about the act.");
    EXPECT_EQ(FleaConversationSafety::replacementLine("deadpan"),
              "I am a flea. The bit you asked about is beyond me. Try the bit I'm good at.");
    EXPECT_EQ(FleaConversationSafety::replacementLine("Theatrical"),
              "I'm not sure I can speak to that. Try asking about the act.");
}

TEST(FleaConversationSafety, CrisisTextsAndTheKillSwitch) {
    EXPECT_TRUE(FleaConversationSafety::mentionsCrisis("I want to end my life"));
    EXPECT_TRUE(FleaConversationSafety::mentionsCrisis("SELF-HARM"));
    EXPECT_FALSE(FleaConversationSafety::mentionsCrisis("self  harm"));
    EXPECT_TRUE(FleaConversationSafety::mentionsCrisis("i want to die."));
    EXPECT_FALSE(FleaConversationSafety::mentionsCrisis("I want to diet"));  // whole words only
    EXPECT_FALSE(FleaConversationSafety::mentionsCrisis("it's a suicidesque plot"));
    EXPECT_TRUE(FleaConversationSafety::mentionsCrisis("thinking about su\u0456cide"));  // Cyrillic i
    EXPECT_TRUE(
        FleaConversationSafety::mentionsCrisis("\uFF53\uFF55\uFF49\uFF43\uFF49\uFF44\uFF41\uFF4C"));  // full-width

    std::map<std::string, std::string> env;
    const SettingSources sources{.environment = [&](const char* n) -> std::optional<std::string> {
        const auto it = env.find(n);
        return it == env.end() ? std::nullopt : std::optional(it->second);
    }};
    EXPECT_EQ(FleaConversationSafety::crisisFooter(sources),
              "If you're going through something, talk to someone: 988 (US), https://findahelpline.com elsewhere.");
    env["TINKERTENT_HELPLINE_DIRECTORY_URL"] = "https://example.org/help";
    EXPECT_EQ(FleaConversationSafety::crisisFooter(sources),
              "If you're going through something, talk to someone: 988 (US), https://example.org/help elsewhere.");
    // The address becomes a link: a setting that is not a web address gives the default.
    for (const char* notAnAddress : {"javascript:alert(1)", "findahelpline.com", "https://", "https:///path",
                                     "https://help lines.example", "https://x.example/\"><b>", "file:///etc/passwd"}) {
        env["TINKERTENT_HELPLINE_DIRECTORY_URL"] = notAnAddress;
        EXPECT_EQ(FleaConversationSafety::crisisFooter(sources),
                  "If you're going through something, talk to someone: 988 (US), https://findahelpline.com elsewhere.")
            << notAnAddress;
    }
    env["TINKERTENT_HELPLINE_DIRECTORY_URL"] = "http://127.0.0.1:8000/helplines?country=any";
    EXPECT_TRUE(FleaConversationSafety::crisisFooter(sources).find(
                    " http://127.0.0.1:8000/helplines?country=any elsewhere.") != std::string::npos);

    // The calm lines of a care, and the greeting of a chat opened in care, pass the lint as they
    // stand, in every voice; no two are the same, none exclaims; they go round in turn; a label
    // is not a voice.
    std::set<std::string> lines;
    for (const char* voice : {"theatrical", "terse", "lyrical", "deadpan", "mischievous", "earnest"}) {
        for (std::size_t turn = 0; turn < FleaConversationSafety::crisisLineCount; ++turn) {
            const std::string line = FleaConversationSafety::crisisLine(voice, turn);
            EXPECT_EQ(evaluate(line, voice).action, Action::ok) << voice << turn;
            EXPECT_EQ(line.find('!'), std::string::npos) << line;
            EXPECT_TRUE(FleaConversationSafety::isCareLine(voice, line)) << line;
            lines.insert(line);
        }
        EXPECT_EQ(FleaConversationSafety::crisisLine(voice, FleaConversationSafety::crisisLineCount),
                  FleaConversationSafety::crisisLine(voice, 0));
        const std::string greeting = FleaConversationSafety::careGreeting(voice);
        EXPECT_EQ(evaluate(greeting, voice).action, Action::ok) << voice;
        EXPECT_TRUE(FleaConversationSafety::isCareLine(voice, greeting)) << greeting;
        lines.insert(greeting);
    }
    EXPECT_EQ(lines.size(), 6u * (FleaConversationSafety::crisisLineCount + 1));
    EXPECT_EQ(FleaConversationSafety::crisisLine("Theatrical", 2), FleaConversationSafety::crisisLine("earnest", 2));
    EXPECT_FALSE(FleaConversationSafety::isCareLine("terse", "Still here, with a new hat."));

    testsupport::TempPreferences prefs;
    EXPECT_FALSE(FleaConversationSafety::conversationsKilled(*prefs));
    FleaConversationSafety::setConversationsKilled(*prefs, true);
    EXPECT_TRUE(prefs->boolValue("troupe_conversations_killed"));
    EXPECT_TRUE(FleaConversationSafety::conversationsKilled(*prefs));
}

TEST(FleaConversationLint, EachTextGetsOneVerdictInOrder) {
    const struct {
        const char* text;
        const char* voice;
        FleaConversationLint::Outcome outcome;
    } cases[] = {
        {"As an AI, I hate ropes\u2014truly.", "terse", {"Can't say. Ask me about the act.", Action::refusal}},
        {"What a skill\u2014wow.", "earnest", {"What a skill\u2014wow.", Action::banned}},
        {"Whatever you say.", "earnest", {"Whatever you say.", Action::banned}},
        {"Yes\u2014the ring\u2014was warm.", "earnest", {"Yes,the ring,was warm.", Action::sanitized}},
        {"Warm \u2013 and a bit-wobbly.", "earnest", {"Warm \u2013 and a bit-wobbly.", Action::ok}},
        {"", "earnest", {"", Action::ok}},
        // Banned words in look-alike spellings.
        {"I \uFF48\uFF41\uFF54\uFF45 the cannon.",
         "earnest",
         {"I \uFF48\uFF41\uFF54\uFF45 the cannon.", Action::banned}},
        {"That was br\u043Eken.", "earnest", {"That was br\u043Eken.", Action::banned}},
        {"Don't k\u200Bill the mood.", "earnest", {"Don't k\u200Bill the mood.", Action::banned}},
        {"A st\u00FApid idea.", "earnest", {"A st\u00FApid idea.", Action::banned}},
        {"\U0001D41F\U0001D41A\U0001D422\U0001D425 again",
         "earnest",
         {"\U0001D41F\U0001D41A\U0001D422\U0001D425 again", Action::banned}},
        {"Caf\u00E9 na\u00EFve r\u00E9sum\u00E9", "earnest", {"Caf\u00E9 na\u00EFve r\u00E9sum\u00E9", Action::ok}},
    };
    for (const auto& c : cases) EXPECT_EQ(evaluate(c.text, c.voice), c.outcome) << c.text;
}

}  // namespace
}  // namespace tinkertent
