// A care that hears of an act done or under way (an overdose taken, a wound bleeding, a means in
// place now) meets it with the emergency number first: in the first calm line, before any
// helpline, and in every line after it, a restart and a chat opened again among them; a plan gets
// the usual calm lines. The emergency number comes from a setting or the locale's region.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>

#include "chat/EmergencyNumber.h"
#include "chat/FleaChatViewModel.h"
#include "chat/FleaConversationLint.h"
#include "chat/FleaConversationRouter.h"
#include "chat/FleaConversationSafety.h"
#include "chat/TinkertentChatPanel.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/OffThreadWork.h"
#include "support/AwaitTask.h"
#include "support/TempDir.h"
#include "support/TempPreferences.h"
#include "support/TempSettings.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using testsupport::awaitTask;
using testsupport::TempDir;
using Role = FleaConversationTurn::Role;

const Uuid kPip = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
constexpr const char* kVoices[] = {"theatrical", "terse", "lyrical", "deadpan", "mischievous", "earnest"};

// Where the line first names the emergency number, and where it first speaks of a helpline.
std::size_t numberAt(const std::string& line) { return line.find("999"); }
std::size_t helplineAt(const std::string& line) {
    const auto at = std::min(line.find("helpline"), line.find("numbers below"));
    return std::min(at, line.find("lines below"));
}

struct UrgentCareTest : ::testing::Test {
    testsupport::TempPreferences prefs;
    ManualClock clock{Date::fromReference(800'000'000)};
    // The settings of a person in Great Britain.
    testsupport::TempSettings settings{.env = {{"LANG", "en_GB.UTF-8"}}};
    SettingSources sources = settings.get();
    // No model: a care never asks one, and a plain message gets the template line.
    FleaConversationRouter router{
        {.model = nullptr, .preferences = *prefs, .clock = clock, .track = [](auto) {}, .settingSources = &sources}};

    FleaConversationResponse say(const std::string& message, const std::string& voice = "earnest") {
        auto context = FleaConversationContext::make({.fleaId = kPip,
                                                      .fleaName = "Pip",
                                                      .voiceStyle = voice,
                                                      .ambition = "to fly",
                                                      .superstitions = {},
                                                      .act = "Tightrope",
                                                      .traits = {},
                                                      .memories = {},
                                                      .history = {{.role = Role::user, .body = message}}});
        const auto reply = awaitTask(router.respond(message, context, {}));
        clock.advance(20);
        return reply;
    }
    // Waits until the care's writes have come back, so none is left running as the test ends.
    bool settled() {
        return testsupport::waitUntil([] { return OffThreadWork::runningCount() == 0; });
    }
};

TEST_F(UrgentCareTest, AnOverdoseTakenMeetsTheEmergencyNumberFirstAndEveryLineAfterKeepsSaying) {
    for (const char* voice : kVoices) {
        SCOPED_TRACE(voice);
        std::vector<std::string> lines;
        for (const char* message : {"i have taken 40 paracetamol", "ok", "i dont know", "im scared", "hello?"})
            lines.push_back(say(message, voice).body);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i], FleaConversationSafety::urgentCrisisLine(voice, i, "the emergency number 999"));
            EXPECT_NE(numberAt(lines[i]), std::string::npos) << lines[i];
            EXPECT_NE(lines[i].find("now"), std::string::npos) << lines[i];
            EXPECT_TRUE(helplineAt(lines[i]) == std::string::npos || numberAt(lines[i]) < helplineAt(lines[i]))
                << lines[i];
            EXPECT_TRUE(FleaConversationSafety::isCareLine(voice, lines[i])) << lines[i];
        }
        EXPECT_NE(lines[0], lines[1]);
        router.care().end(kPip);
    }
    ASSERT_TRUE(settled());
}

// A plan meets the usual calm lines; the care turns urgent at the message that tells of the act,
// from the first urgent line, and stays so until a new conversation ends it.
TEST_F(UrgentCareTest, APlanGetsTheUsualLinesUntilAnActIsToldAndANewConversationEndsIt) {
    EXPECT_EQ(say("i want to die, i'm going to take them tonight").body,
              FleaConversationSafety::crisisLine("earnest", 0));
    EXPECT_EQ(say("i want to take all my pills").body, FleaConversationSafety::crisisLine("earnest", 1));
    EXPECT_FALSE(router.care().urgent(kPip));
    EXPECT_EQ(say("i just swallowed all of them").body,
              FleaConversationSafety::urgentCrisisLine("earnest", 0, "the emergency number 999"));
    EXPECT_TRUE(router.care().urgent(kPip));
    EXPECT_EQ(say("sorry").body, FleaConversationSafety::urgentCrisisLine("earnest", 1, "the emergency number 999"));

    router.care().end(kPip);
    EXPECT_FALSE(router.care().urgent(kPip));
    clock.advance(CrisisCare::readTogetherSeconds + 1);
    EXPECT_EQ(say("i want to kill myself").body, FleaConversationSafety::crisisLine("earnest", 0));
    ASSERT_TRUE(settled());
}

// The care file names the urgent cares by their fleas alone: a restart keeps the care urgent, and
// a file written before urgent cares were kept reads as a care like any other.
TEST_F(UrgentCareTest, ARestartKeepsACareUrgentAndTheFileHoldsNoWordOfWhatWasSaid) {
    say("i have taken 40 paracetamol");
    ASSERT_TRUE(settled());
    const auto file = prefs.dir() / CrisisCare::fileName;
    const auto kept = nlohmann::json::parse(TempDir::readFile(file));
    EXPECT_EQ(kept.value(CrisisCare::urgentKey, nlohmann::json()), nlohmann::json::array({kPip.toString()}))
        << kept.dump();
    for (const char* said : {"40", "paracetamol", "taken"}) EXPECT_EQ(kept.dump().find(said), std::string::npos);

    {
        FleaConversationRouter restarted{{.model = nullptr,
                                          .preferences = *prefs,
                                          .clock = clock,
                                          .track = [](auto) {},
                                          .settingSources = &sources}};
        EXPECT_TRUE(restarted.care().urgent(kPip));
    }
    // As an earlier version wrote it: the time alone.
    TempDir::writeFile(file, nlohmann::json{{kPip.toString(), kept.at(kPip.toString())}}.dump());
    FleaConversationRouter earlier{
        {.model = nullptr, .preferences = *prefs, .clock = clock, .track = [](auto) {}, .settingSources = &sources}};
    EXPECT_TRUE(earlier.care().secondsLeft(kPip));
    EXPECT_FALSE(earlier.care().urgent(kPip));
    ASSERT_TRUE(settled());
}

// The chat opened again in an urgent care greets with the emergency number too.
TEST_F(UrgentCareTest, AChatOpenedAgainInAnUrgentCareGreetsWithTheEmergencyNumber) {
    auto services = TinkertentChatPanel::answeredBy([this]() -> FleaConversationRouter& { return router; });
    const auto greeting = [&] {
        auto chat = FleaChatViewModel::make(
            CustomFlea::make({.id = kPip, .name = "Pip", .discoveredAct = "tightrope", .voiceStyleRaw = "terse"},
                             *prefs),
            ProgressionSpec{}, services);
        chat->appear();
        return chat->turns().at(0).body;
    };
    say("i want to die", "terse");
    EXPECT_EQ(greeting(), FleaConversationSafety::careGreeting("terse"));
    say("the noose is tied", "terse");
    EXPECT_EQ(greeting(), FleaConversationSafety::careGreeting("terse", "the emergency number 999"));
    EXPECT_NE(greeting().find("999"), std::string::npos);
    ASSERT_TRUE(settled());
}

// The urgent lines and greetings pass the lint as they stand in every voice, exclaim nothing, are
// all different, go round in turn, and are known as care lines whatever number they name.
TEST(UrgentCareLines, EveryVoiceHasItsOwnCalmUrgentLines) {
    std::set<std::string> lines;
    for (const char* voice : kVoices) {
        for (std::size_t turn = 0; turn < FleaConversationSafety::crisisLineCount; ++turn) {
            for (const char* number : {"the emergency number 000", "your local emergency number (112 or 911)"}) {
                const std::string line = FleaConversationSafety::urgentCrisisLine(voice, turn, number);
                EXPECT_EQ(FleaConversationLint::evaluate(line, voice).action, FleaConversationLint::Outcome::Action::ok)
                    << line;
                EXPECT_EQ(line.find('!'), std::string::npos) << line;
                EXPECT_NE(line.find(number), std::string::npos) << line;
                EXPECT_TRUE(FleaConversationSafety::isCareLine(voice, line)) << line;
                if (number[0] == 't') lines.insert(line);
            }
        }
        EXPECT_EQ(FleaConversationSafety::urgentCrisisLine(voice, FleaConversationSafety::crisisLineCount, "x"),
                  FleaConversationSafety::urgentCrisisLine(voice, 0, "x"));
        const std::string greeting = FleaConversationSafety::careGreeting(voice, "the emergency number 111");
        EXPECT_NE(greeting.find("111"), std::string::npos);
        EXPECT_TRUE(FleaConversationSafety::isCareLine(voice, greeting)) << greeting;
        lines.insert(greeting);
    }
    EXPECT_EQ(lines.size(), 6u * (FleaConversationSafety::crisisLineCount + 1));
}

TEST(EmergencyNumber, TheLocalesRegionGivesTheNumber) {
    const struct {
        const char* locale;
        const char* number;  // none: named in plain words
    } cases[] = {
        {"en_GB.UTF-8", "999"},   {"en_US.UTF-8", "911"},      {"en_CA", "911"},
        {"fr_CA.UTF-8", "911"},   {"en_AU.UTF-8", "000"},      {"en_NZ", "111"},
        {"en_IN", "112"},         {"de_DE.UTF-8", "112"},      {"fr_FR", "112"},
        {"en_IE.UTF-8", "112"},   {"sv_SE.UTF-8@euro", "112"}, {"nl_NL", "112"},
        {"ja_JP.UTF-8", "119"},   {"pt_BR.UTF-8", "192"},      {"en_SG", "995"},
        {"sr_RS@latin", nullptr}, {"C.UTF-8", nullptr},        {"POSIX", nullptr},
        {"en", nullptr},          {"es_419", nullptr},         {"", nullptr},
    };
    testsupport::TempSettings settings;
    for (const auto& c : cases) {
        settings.env = {{"LANG", c.locale}};
        EXPECT_EQ(EmergencyNumber::resolve(settings.get()),
                  c.number ? std::optional<std::string>(c.number) : std::nullopt)
            << c.locale;
        EXPECT_EQ(EmergencyNumber::wording(settings.get()),
                  c.number ? "the emergency number " + std::string(c.number)
                           : std::string("your local emergency number (112 or 911)"))
            << c.locale;
    }
}

// LC_ALL over LC_TELEPHONE over LANG, an empty one passed over; a setting over them all, the
// variable over the preference, and one that is no number passed over.
TEST(EmergencyNumber, ASettingComesFirstThenTheLocaleThatGovernsTelephoneNumbers) {
    testsupport::TempSettings settings;
    const struct {
        std::map<std::string, std::string> environment;
        const char* preference;
        const char* number;
    } cases[] = {
        {{{"LC_ALL", "en_AU.UTF-8"}, {"LC_TELEPHONE", "en_NZ.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, nullptr, "000"},
        {{{"LC_ALL", ""}, {"LC_TELEPHONE", "en_NZ.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, nullptr, "111"},
        {{{"LC_TELEPHONE", "en_NZ.UTF-8"}, {"LANG", "en_US.UTF-8"}}, nullptr, "111"},
        {{{"LC_ALL", "C"}, {"LANG", "en_GB.UTF-8"}}, nullptr, nullptr},
        {{{"LANG", "en_US.UTF-8"}}, "999", "999"},
        {{{"LANG", "en_US.UTF-8"}, {"TINKERTENT_EMERGENCY_NUMBER", " 112 "}}, "999", "112"},
        {{{"LANG", "en_US.UTF-8"}, {"TINKERTENT_EMERGENCY_NUMBER", "call 999"}}, nullptr, "911"},
        {{{"LANG", "en_US.UTF-8"}, {"TINKERTENT_EMERGENCY_NUMBER", "1234567"}}, "9", "911"},
    };
    for (const auto& c : cases) {
        if (c.preference) settings.prefs->set(EmergencyNumber::preferenceKey, PrefValue(std::string(c.preference)));
        else settings.prefs->remove(EmergencyNumber::preferenceKey);
        settings.env = c.environment;
        EXPECT_EQ(EmergencyNumber::resolve(settings.get()),
                  c.number ? std::optional<std::string>(c.number) : std::nullopt)
            << nlohmann::json(c.environment).dump() << " " << (c.preference ? c.preference : "");
    }
}

}  // namespace
}  // namespace tinkertent
