#include <gtest/gtest.h>

#include <thread>

#include "ScriptedReplies.h"
#include "chat/FleaChatViewModel.h"
#include "chat/FleaConversationSafety.h"
#include "flea/FleaDisplayNames.h"
#include "support/TempPreferences.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using testsupport::waitUntil;
using ChatRole = FleaChatTurn::Role;

CustomFlea makeFlea(std::optional<std::string> ambition, testsupport::TempPreferences& prefs) {
    return CustomFlea::make({.id = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
                             .name = "Pip",
                             .bodyColorIndex = 0,
                             .hatKind = "crown",
                             .discoveredAct = "tightrope",
                             .customTraits = {"ambition_curious", "lucky_charm"},
                             .voiceStyleRaw = "mischievous",
                             .ambition = std::move(ambition),
                             .superstitions = {"never on Tuesdays", "left foot first"}},
                            *prefs);
}

ProgressionSpec spec() {
    ProgressionSpec s;
    s.acts["tightrope"].callingName = "High Wire";
    s.bodyPalette.push_back({.name = "Rust", .bodyRGB = {0.5, 0.2, 0.1}, .headRGB = {0.6, 0.3}});
    return s;
}

AgentMemory memory(std::string summary) { return AgentMemory{.id = summary, .summary = std::move(summary)}; }

struct ChatModelTest : ::testing::Test {
    testsupport::TempPreferences prefs;
    ManualClock clock{Date::fromReference(1000)};
    FleaChatSources sources;
    testsupport::ScriptedReplies replies;  // goes first, finishing what is pending

    std::shared_ptr<FleaChatViewModel> make(std::optional<std::string> ambition = "  to fly  ") {
        return FleaChatViewModel::make(makeFlea(std::move(ambition), prefs), spec(),
                                       {.sources = sources, .respond = replies.responder(), .clock = &clock});
    }
};

TEST_F(ChatModelTest, TheChatOpensWithOneGreetingAndItsHeaderTexts) {
    auto chat = make();
    chat->appear();
    chat->appear();
    ASSERT_EQ(chat->turns().size(), 1u);
    EXPECT_EQ(chat->turns()[0].body, "Hi. I was just thinking about to fly.");
    EXPECT_EQ(chat->turns()[0].role, ChatRole::flea);
    EXPECT_EQ(chat->turns()[0].at, clock.now());
    EXPECT_EQ(chat->windowTitle(), "Chat with Pip");
    EXPECT_EQ(chat->actAndVoiceLine(), "High Wire \u00B7 Mischievous");
    EXPECT_EQ(chat->placeholder(), "Ask Pip something");
    EXPECT_EQ(chat->thinkingText(), "Pip is thinking...");
    // The palette entry's head has two numbers: that colour stays at the default.
    EXPECT_EQ(chat->previewLook().body, (Rgba{0.5, 0.2, 0.1, 1}));
    EXPECT_EQ(chat->previewLook().head, Colors::fleaLight);
    EXPECT_EQ(chat->previewLook().hat, FleaHatKind::crown);

    auto quiet = make(std::nullopt);
    quiet->appear();
    EXPECT_EQ(quiet->turns()[0].body, "Hi. I am near the ring if you want to talk.");
    EXPECT_EQ(quiet->ambitionLine(), std::nullopt);
}

// A chat opened while its conversation is in care greets calmly and says, quietly, that the flea
// is staying and where help is; starting a new conversation ends the care and starts afresh,
// never while a reply is pending; when the care's quiet time runs out, the chat hears of it.
TEST_F(ChatModelTest, InCareTheChatGreetsCalmlyStaysAndANewConversationStartsAfresh) {
    const std::string footer = "If you're going through something, talk to someone: 988 (US), https://x.example else.";
    replies.care = FleaChatCare{.secondsLeft = 600, .footer = footer};
    auto chat = FleaChatViewModel::make(makeFlea("to fly", prefs), spec(), replies.services(&clock));
    chat->appear();
    ASSERT_EQ(chat->turns().size(), 1u);
    EXPECT_EQ(chat->turns()[0].body, FleaConversationSafety::careGreeting("mischievous"));
    EXPECT_TRUE(chat->inCare());
    EXPECT_EQ(chat->careNote(), "Pip is staying with you.");
    EXPECT_EQ(chat->careFooter(), footer);

    chat->setDraft("anyway");
    chat->send();
    EXPECT_FALSE(chat->canStartNewConversation());
    chat->startNewConversation();  // not while the reply is pending
    EXPECT_TRUE(replies.endedCares.empty());
    replies.answer = FleaConversationSafety::crisisLine("mischievous", 1);
    ASSERT_TRUE(waitUntil([&] { return !chat->isSending(); }));
    EXPECT_TRUE(chat->inCare());
    ASSERT_TRUE(chat->canStartNewConversation());

    // Asked first, in the flea's voice; taking the question back leaves the care as it was.
    EXPECT_EQ(chat->careHint(),
              "If Pip misunderstood you, a new conversation is the way to go on: it clears this chat and starts "
              "afresh.");
    chat->askToStartAfresh();
    EXPECT_TRUE(chat->isAskingToStartAfresh());
    EXPECT_EQ(chat->startAfreshQuestion(), FleaConversationSafety::newConversationQuestion("mischievous"));
    chat->keepConversation();
    EXPECT_FALSE(chat->isAskingToStartAfresh());
    EXPECT_TRUE(chat->inCare());
    EXPECT_TRUE(replies.endedCares.empty());
    chat->askToStartAfresh();
    chat->startNewConversation();
    EXPECT_FALSE(chat->isAskingToStartAfresh());
    EXPECT_EQ(replies.endedCares, std::vector<Uuid>{chat->flea().id});
    EXPECT_FALSE(chat->inCare());
    EXPECT_EQ(chat->careNote(), std::nullopt);
    ASSERT_EQ(chat->turns().size(), 1u);
    EXPECT_EQ(chat->turns()[0].body, "Hi. I was just thinking about to fly.");

    // A care that runs out while the chat stays open.
    replies.care = FleaChatCare{.secondsLeft = 0.05, .footer = footer};
    auto quiet = FleaChatViewModel::make(makeFlea("to fly", prefs), spec(), replies.services(&clock));
    quiet->appear();
    ASSERT_TRUE(quiet->inCare());
    int changes = 0;
    QObject::connect(quiet.get(), &FleaChatViewModel::changed, [&] { ++changes; });
    replies.care.reset();
    EXPECT_TRUE(waitUntil([&] { return !quiet->inCare(); }));
    EXPECT_EQ(changes, 1);
}

TEST_F(ChatModelTest, SendingTrimsTheDraftStreamsTheLiveTextAndAppendsOnlyTheFinalReply) {
    auto chat = make();
    chat->appear();
    chat->setDraft(" \n  ");
    EXPECT_FALSE(chat->canSend());
    chat->send();
    EXPECT_EQ(chat->draft(), " \n  ");  // nothing happens; the draft stays
    EXPECT_EQ(chat->turns().size(), 1u);

    chat->setDraft("  How was it?\n");
    ASSERT_TRUE(chat->canSend());
    chat->send();
    EXPECT_EQ(chat->draft(), "");
    EXPECT_TRUE(chat->isSending());
    ASSERT_EQ(chat->turns().size(), 2u);
    EXPECT_EQ(chat->turns()[1].body, "How was it?");
    ASSERT_EQ(replies.requests.size(), 1u);
    EXPECT_EQ(replies.requests[0].text, "How was it?");

    // Pending: a second send does nothing.
    chat->setDraft("Again");
    EXPECT_FALSE(chat->canSend());
    chat->send();
    EXPECT_EQ(replies.requests.size(), 1u);

    // Partial texts replace one another, also when posted from another thread.
    replies.partial("Hup");
    std::thread([p = replies.partial] { p("Hup, the rope sang and I"); }).join();
    ASSERT_TRUE(waitUntil([&] { return chat->partialReply() == "Hup, the rope sang and I"; }));
    EXPECT_EQ(chat->turns().size(), 2u);

    // The final body, not the live text, becomes the flea's turn.
    replies.answer = "Maybe. Maybe not.";
    ASSERT_TRUE(waitUntil([&] { return !chat->isSending(); }));
    ASSERT_EQ(chat->turns().size(), 3u);
    EXPECT_EQ(chat->turns()[2].body, "Maybe. Maybe not.");
    EXPECT_EQ(chat->partialReply(), "");
    EXPECT_EQ(chat->draft(), "Again");
    EXPECT_TRUE(chat->canSend());
}

// A draft longer than a message may be is refused whole, never cut: the draft stays as it was,
// nothing is sent, and a line says so until the draft changes or a message goes. The length is
// counted as the text field counts it, a character beyond the basic plane as two.
TEST_F(ChatModelTest, ADraftLongerThanAMessageIsRefusedWholeWithALineThatSaysSo) {
    constexpr std::size_t most = FleaChatViewModel::maxMessageLength;
    const std::string emoji = "\U0001F3AA";  // a circus tent, two units
    const struct {
        std::string draft;
        bool taken;
        std::size_t length;
    } drafts[] = {
        {std::string(most, 'a'), true, most},
        {std::string(most + 1, 'a'), false, most + 1},
        {std::string(most - 2, 'a') + emoji, true, most},
        {std::string(most - 1, 'a') + emoji, false, most + 1},
        {std::string(most - 1, 'a') + "\u00E9", true, most},  // two bytes, one unit
        {std::string(40'000, 'a'), false, 40'000},
    };
    for (const auto& d : drafts) {
        auto chat = make();
        chat->appear();
        chat->setDraft("before");
        EXPECT_EQ(FleaChatViewModel::messageLength(d.draft), d.length);
        EXPECT_EQ(chat->setDraft(d.draft), d.taken) << d.length;
        EXPECT_EQ(chat->draft(), d.taken ? d.draft : "before") << d.length;
        if (d.taken) {
            EXPECT_EQ(chat->tooLongNotice(), std::nullopt);
            continue;
        }
        EXPECT_EQ(chat->tooLongNotice(), "That's too long for me: 32,767 characters at most, and that would make " +
                                             std::string(d.length == 40'000 ? "40,000" : "32,768") +
                                             ". Nothing of it was added.");
        chat->send();  // what was there before goes, whole
        ASSERT_EQ(replies.requests.size(), 1u);
        EXPECT_EQ(replies.requests[0].text, "before");
        EXPECT_EQ(chat->tooLongNotice(), std::nullopt);
        replies.answer = "Mm.";
        ASSERT_TRUE(waitUntil([&] { return !chat->isSending(); }));
        replies.requests.clear();
    }
    // A refusal the field made itself says the same; the next edit takes the line away.
    auto chat = make();
    chat->refuseDraft(most + 9);
    EXPECT_TRUE(chat->tooLongNotice());
    chat->setDraft("short");
    EXPECT_EQ(chat->tooLongNotice(), std::nullopt);
}

TEST_F(ChatModelTest, ControlAndDirectionCharactersOfAReplyNeverReachTheTranscript) {
    auto chat = make();
    chat->setDraft("Hello");
    chat->send();
    replies.partial("Hup\x1b[2J\u202E!");
    ASSERT_TRUE(waitUntil([&] { return chat->partialReply() == "Hup[2J!"; }));

    std::string answer = "Line one\u2028line two\r\n";
    answer += '\0';
    answer += "\x1b]0;title\a";
    replies.answer = answer;
    ASSERT_TRUE(waitUntil([&] { return !chat->isSending(); }));
    EXPECT_EQ(chat->turns().back().body, "Line one\nline two\n]0;title");  // its line breaks stay
}

TEST_F(ChatModelTest, ABurstOfPartialTextsIsOneUpdateAndTheReplyKeepsItsFooter) {
    auto chat = make();
    chat->appear();
    int updates = 0;
    QObject::connect(chat.get(), &FleaChatViewModel::partialChanged, [&] { ++updates; });
    chat->setDraft("I want to end my life");
    chat->send();
    updates = 0;

    // A thousand texts while the main thread is busy: it takes the latest, once.
    std::thread([p = replies.partial] {
        std::string text;
        for (int i = 0; i < 1000; ++i) p(text += "hup ");
    }).join();
    ASSERT_TRUE(waitUntil([&] { return chat->partialReply().size() == 4000; }));
    testsupport::runEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(updates, 1);

    replies.footer = "If you're going through something, talk to someone.";
    replies.answer = "I'm listening.";
    ASSERT_TRUE(waitUntil([&] { return !chat->isSending(); }));
    EXPECT_EQ(chat->turns().back().body, "I'm listening.");
    EXPECT_EQ(chat->turns().back().footer, "If you're going through something, talk to someone.");
    EXPECT_EQ(chat->turns()[1].footer, "");  // the user's turn has none

    // A reply with nothing in it (a cancelled request) adds no turn.
    replies.footer.clear();
    for (const char* nothing : {"", " \n "}) {
        const auto before = chat->turns().size();
        chat->setDraft("And then?");
        chat->send();
        replies.answer = nothing;
        ASSERT_TRUE(waitUntil([&] { return !chat->isSending(); }));
        EXPECT_EQ(chat->turns().size(), before + 1);  // the user's message alone
    }
}

TEST_F(ChatModelTest, ANoticeStaysWhileTheModelServerCannotBeReachedButNeverInCare) {
    auto chat = FleaChatViewModel::make(makeFlea("to fly", prefs), spec(), replies.services(&clock));
    chat->appear();
    const auto reply = [&](FleaModelReach reach) {
        replies.reach = reach;
        replies.modelAddress = reach == FleaModelReach::notAsked ? "" : "http://127.0.0.1:8080";
        chat->setDraft("Hello?");
        chat->send();
        replies.answer = "Hm.";
        EXPECT_TRUE(waitUntil([&] { return !chat->isSending(); }));
        return chat->modelNotice();
    };
    EXPECT_FALSE(chat->modelNotice());
    const std::string notice = "Can't reach the model server at http://127.0.0.1:8080.";
    EXPECT_EQ(reply(FleaModelReach::unreachable), notice);
    EXPECT_EQ(reply(FleaModelReach::notAsked), notice);  // a kept reply says nothing new
    EXPECT_EQ(reply(FleaModelReach::reached), std::nullopt);
    // The notice is no bubble: the replies are the voice's lines.
    EXPECT_EQ(chat->turns().back().body, "Hm.");

    // In care no technical status shows; once it has ended, the notice is back until the server answers.
    EXPECT_EQ(reply(FleaModelReach::unreachable), notice);
    replies.care = FleaChatCare{.secondsLeft = 600, .footer = "988"};
    EXPECT_EQ(reply(FleaModelReach::notAsked), std::nullopt);
    replies.care.reset();
    EXPECT_EQ(reply(FleaModelReach::notAsked), notice);
}

TEST_F(ChatModelTest, TheContextCarriesTheFleaItsMemoriesAndTheLastTurns) {
    sources.memoriesByTier = [](const std::string& id) {
        EXPECT_EQ(id, "6F9619FF-8B86-D011-B42D-00C04FC964FF");
        return MemoriesByTier{.immediate = {memory("a1"), memory(""), memory("a3")},
                              .recent = {memory(" "), memory("b2")},
                              .season = {memory("c1")},
                              .long_term = {memory("never")},
                              .legend = {memory("never")}};
    };
    sources.recentLines = [] {
        std::vector<RecentLine> lines;
        for (int i = 0; i < 9; ++i) {
            lines.push_back({.fleaID = "6F9619FF-8B86-D011-B42D-00C04FC964FF",
                             .action = AgentAction::sit,
                             .line = "line " + std::to_string(i)});
        }
        // The resident Pip, whose name this custom flea shares: its lines are not this flea's.
        lines.push_back({.fleaID = "Pip", .action = RecentLine::diary, .line = "not mine"});
        return lines;
    };
    auto chat = make();
    chat->appear();
    chat->setDraft("Hi there");
    chat->send();
    const auto c = chat->conversationContext();
    EXPECT_EQ(c.fleaName, "Pip");
    EXPECT_EQ(c.voiceStyle, "mischievous");
    EXPECT_EQ(c.ambition, "to fly");
    EXPECT_EQ(c.act, "High Wire");
    EXPECT_EQ(c.traits, (std::vector<std::string>{"ambition_curious", "lucky_charm"}));
    EXPECT_EQ(c.superstitions, (std::vector<std::string>{"never on Tuesdays", "left foot first"}));
    // Five summaries (the empty one left out, the blank one kept), then the last spoken lines, 8 in all.
    EXPECT_EQ(c.memories,
              (std::vector<std::string>{"a1", "a3", " ", "b2", "c1", "sit: line 3", "sit: line 4", "sit: line 5"}));
    EXPECT_EQ(c.innerLifeLines,
              (std::vector<std::string>{"Ambition: to fly", "Superstitions: never on Tuesdays; left foot first",
                                        "Traits: Curious, lucky charm"}));
    ASSERT_EQ(c.history.size(), 2u);
    EXPECT_EQ(c.history[0].role, FleaConversationTurn::Role::flea);
    EXPECT_EQ(c.history[1].body, "Hi there");
    EXPECT_EQ(c.history[1].ts, chat->turns()[1].at);
    EXPECT_EQ(c.promptVariant, FleaPromptVariant::strict);
    // What the router got, but for the turn ids, which are new every time.
    auto sent = replies.requests.at(0).context;
    for (std::size_t i = 0; i < sent.history.size(); ++i) sent.history[i].id = c.history[i].id;
    EXPECT_EQ(sent, c);
}

TEST_F(ChatModelTest, TheModelReadsOtherFleasInTheMemoriesByName) {
    CustomFleaStore roster(*prefs);
    const auto ziggy = CustomFlea::make({.name = "Ziggy"}, *prefs);
    roster.add(ziggy);
    FleaDisplayNames names(roster);
    const std::string gone = Uuid::random().toString();
    sources.memoriesByTier = [&](const std::string&) {
        return MemoriesByTier{.immediate = {memory(ziggy.id.toString() + " applaud"), memory("Pip bowed to " + gone)}};
    };
    sources.withNames = [&](std::string_view text) { return names.withNames(text); };
    auto chat = make();
    EXPECT_EQ(chat->conversationContext().memories,
              (std::vector<std::string>{"Ziggy applaud", "Pip bowed to a departed flea"}));
}

TEST_F(ChatModelTest, DefaultsWhenTheFleaHasLittleAndTheHistoryKeepsSixTurns) {
    auto chat = FleaChatViewModel::make(
        CustomFlea::make({.name = "Dot", .discoveredAct = "kazoo", .voiceStyleRaw = "Mischievous"}, *prefs), {},
        {.sources = {}, .respond = replies.responder(), .clock = &clock});
    chat->appear();
    for (int i = 0; i < 4; ++i) {
        chat->setDraft("m" + std::to_string(i));
        chat->send();
        replies.answer = "r" + std::to_string(i);
        ASSERT_TRUE(waitUntil([&] { return !chat->isSending(); }));
    }
    const auto c = chat->conversationContext();
    EXPECT_EQ(c.voiceStyle, "earnest");
    EXPECT_EQ(c.ambition, "to become part of the circus story");
    EXPECT_EQ(c.act, "kazoo");
    EXPECT_TRUE(c.memories.empty());
    EXPECT_TRUE(c.innerLifeLines.empty());
    ASSERT_EQ(c.history.size(), 6u);
    EXPECT_EQ(c.history.front().body, "m1");  // of greeting, m0, r0, ..., m3, r3
    EXPECT_EQ(c.history.back().body, "r3");
    EXPECT_EQ(chat->actAndVoiceLine(), "kazoo \u00B7 Earnest");
    EXPECT_EQ(chat->previewLook().body, Colors::flea);  // index 0 of an empty palette
    EXPECT_EQ(chat->previewLook().head, Colors::fleaLight);
}

}  // namespace
}  // namespace tinkertent
