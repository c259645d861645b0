#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "chat/FleaConversationPrompts.h"
#include "chat/FleaConversationRouter.h"
#include "chat/FleaConversationSafety.h"
#include "dialogue/BannedWordLint.h"
#include "platform/foundation/Clock.h"
#include "platform/model/LocalModelClient.h"
#include "platform/net/HttpClient.h"
#include "support/AwaitTask.h"
#include "support/ModelServerReplies.h"
#include "support/TempDir.h"
#include "support/TempPreferences.h"
#include "support/TestHttpServer.h"

namespace tinkertent {
namespace {

using testsupport::awaitTask;
using testsupport::TestHttpServer;
using Tier = FleaConversationModelTier;
using Role = FleaConversationTurn::Role;
using namespace std::chrono_literals;

constexpr const char* kPath = "/v1/chat/completions";

FleaConversationContext context(std::string voice = "earnest", std::string lastMessage = "How was the show?") {
    return FleaConversationContext::make({
        .fleaId = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
        .fleaName = "Pip",
        .voiceStyle = std::move(voice),
        .ambition = "to fly",
        .superstitions = {},
        .act = "Tightrope",
        .traits = {},
        .memories = {"Wobbled on the rope"},
        .history = {{.role = Role::flea, .body = "Hi."}, {.role = Role::user, .body = std::move(lastMessage)}},
    });
}

struct RouterTest : ::testing::Test {
    TestHttpServer server;
    HttpClient http;
    testsupport::TempPreferences prefs;
    std::vector<std::string> tracked;
    std::shared_ptr<LocalModelClient> model =
        std::make_shared<LocalModelClient>(ModelConfiguration{.baseURL = server.url("/")}, &http);
    FleaConversationRouter router{
        {.model = model, .preferences = *prefs, .clock = SystemClock::shared(), .track = [this](std::string_view n) {
             tracked.emplace_back(n);
         }}};

    struct Answer {
        FleaConversationResponse response;
        std::vector<std::string> partials;
    };
    Answer ask(const std::string& message, const FleaConversationContext& c) {
        Answer a;
        a.response = awaitTask(router.respond(message, c, [&](const std::string& t) { a.partials.push_back(t); }));
        return a;
    }
    Answer ask(const std::string& message = "How was the show?") { return ask(message, context()); }

    void streams(std::vector<std::string> pieces, std::chrono::milliseconds gap = 10ms) {
        server.stream("POST", kPath, {.pieces = testsupport::chatStream(pieces), .gap = gap});
    }
};

TEST_F(RouterTest, AStreamedReplyIsLintedCachedAndServedAgainFromTheCache) {
    streams({"Hup", "\u2014the rope", " sang."}, 50ms);
    const auto first = ask();
    // The text so far, growing, and at last the whole streamed text.
    ASSERT_FALSE(first.partials.empty());
    EXPECT_EQ(first.partials.front(), "Hup");
    EXPECT_EQ(first.partials.back(), "Hup\u2014the rope sang.");
    for (std::size_t i = 1; i < first.partials.size(); ++i) {
        EXPECT_TRUE(first.partials[i].starts_with(first.partials[i - 1])) << first.partials[i];
    }
    EXPECT_EQ(first.response.body, "Hup,the rope sang.");
    EXPECT_EQ(first.response.tier, Tier::foundation);
    EXPECT_FALSE(first.response.usedFallback);
    EXPECT_EQ(first.response.promptVariant, FleaPromptVariant::strict);

    // The model got the strict prompt as its instructions and the message.
    const auto body = nlohmann::json::parse(server.requests().at(0).body);
    EXPECT_EQ(body["stream"], true);
    ASSERT_EQ(body["messages"].size(), 2u);
    EXPECT_EQ(body["messages"][0]["content"], router.systemPrompt(context(), "How was the show?"));
    EXPECT_EQ(body["messages"][1], (nlohmann::json{{"role", "user"}, {"content", "How was the show?"}}));

    EXPECT_EQ(first.response.modelReach, FleaModelReach::reached);
    EXPECT_EQ(first.response.modelAddress, server.url("/"));

    // The same message in the same context: from the cache, unchanged, without the model.
    const auto again = ask();
    auto kept = first.response;
    kept.modelReach = FleaModelReach::notAsked;
    kept.modelAddress.clear();
    EXPECT_EQ(again.response, kept);
    EXPECT_EQ(again.partials, std::vector<std::string>{"Hup,the rope sang."});
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(router.cachedCount(), 1u);
}

TEST_F(RouterTest, TheKillSwitchAnswersInVoiceWithoutTheModelAndCachesNothing) {
    FleaConversationSafety::setConversationsKilled(*prefs, true);
    for (int i = 0; i < 2; ++i) {
        const auto a = ask("Did it go well? Yes.", context("theatrical"));
        EXPECT_EQ(a.response, (FleaConversationResponse{"Darling. Did it go well The audience was electrifying.",
                                                        Tier::template_, true, 0, FleaPromptVariant::strict, ""}));
        EXPECT_EQ(a.partials, std::vector<std::string>{a.response.body});
    }
    EXPECT_EQ(tracked, (std::vector<std::string>(2, "troupe_conversation_kill_switch_active")));
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(router.cachedCount(), 0u);

    FleaConversationSafety::setConversationsKilled(*prefs, false);
    streams({"Back again."});
    EXPECT_EQ(ask("Did it go well? Yes.", context("theatrical")).response.body, "Back again.");
}

TEST_F(RouterTest, WithoutAModelServerEveryMessageGetsTheTemplateLine) {
    FleaConversationRouter none{
        {.model = nullptr, .preferences = *prefs, .clock = SystemClock::shared(), .track = [](auto) {}}};
    std::vector<std::string> partials;
    const auto r =
        awaitTask(none.respond("Hi", context("terse"), [&](const std::string& t) { partials.push_back(t); }));
    EXPECT_EQ(r.body, "Fine.");
    EXPECT_EQ(r.tier, Tier::template_);
    EXPECT_TRUE(r.usedFallback);
    EXPECT_EQ(partials, std::vector<std::string>{"Fine."});
    EXPECT_EQ(none.cachedCount(), 1u);
}

TEST_F(RouterTest, AStalledStreamIsCancelledByTheWatchdogAndAnsweredInVoice) {
    auto pieces = testsupport::chatStream({"Well"});
    pieces.pop_back();  // never done: "Well" again and again
    server.stream("POST", kPath, {.pieces = pieces, .gap = 50ms, .repeatUntilClosed = true});
    router.settings.hardTimeoutSeconds = 1.5;  // room for the first piece on a busy machine
    const auto a = ask();
    ASSERT_FALSE(a.partials.empty());
    EXPECT_EQ(a.partials.front(), "Well");
    EXPECT_EQ(a.partials.back(), "Pretty good, I think. I was nervous but the bit worked.");
    EXPECT_EQ(a.response.body, a.partials.back());
    EXPECT_EQ(a.response.tier, Tier::template_);
    EXPECT_GE(a.response.durationSeconds, 1.4);  // the watchdog's timer may be a twentieth early
    EXPECT_TRUE(testsupport::waitUntil([&] { return server.abandonedStreams() == 1; }));
    EXPECT_EQ(server.requestCount(), 1u);  // a timeout is not retried
}

TEST_F(RouterTest, AReplyPastItsLengthEndsTheStreamAndIsCutAtAWord) {
    auto pieces = testsupport::chatStream({"Hup la, the rope"});
    pieces.pop_back();  // never done: the model would go on and on
    server.stream("POST", kPath, {.pieces = pieces, .gap = 5ms, .repeatUntilClosed = true});
    router.settings.maxReplyCharacters = 40;
    const auto a = ask();
    EXPECT_EQ(a.response.body, "Hup la, the ropeHup la, the ropeHup la,\u2026");
    EXPECT_EQ(a.response.tier, Tier::foundation);
    EXPECT_FALSE(a.response.usedFallback);
    EXPECT_TRUE(testsupport::waitUntil([&] { return server.abandonedStreams() == 1; }));
    EXPECT_EQ(router.cachedCount(), 1u);
}

// The router goes while the model still streams its reply: the reply ends as it would have, into
// what the request holds, and nothing of the router is touched.
TEST_F(RouterTest, AReplyStreamedAfterTheRouterIsGoneEndsWithoutIt) {
    auto owned = std::make_unique<FleaConversationRouter>(FleaConversationRouter::Init{
        .model = model, .preferences = *prefs, .clock = SystemClock::shared(), .track = [](auto) {}});
    streams({"Hup", " la", " the rope."}, 150ms);
    std::vector<std::string> partials;
    auto running = owned->respond("How was the show?", context(), [&](const std::string& t) { partials.push_back(t); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return !partials.empty(); }));
    owned.reset();
    const auto r = awaitTask(std::move(running));
    EXPECT_EQ(r.body, "Hup la the rope.");
    EXPECT_EQ(r.tier, Tier::foundation);
    EXPECT_EQ(partials.back(), "Hup la the rope.");
}

TEST_F(RouterTest, TheWatchdogIsHonouredAtEveryPieceThoughItsTimerIsLate) {
    // The clock passes the limit while pieces keep coming; the watchdog's timer is far off.
    ManualClock clock;
    FleaConversationRouter late{{.model = model, .preferences = *prefs, .clock = clock, .track = [](auto) {}}};
    late.settings.hardTimeoutSeconds = 600;
    late.settings.maxReplyCharacters = 1'000'000;  // only the watchdog ends this stream
    auto pieces = testsupport::chatStream({"Well"});
    pieces.pop_back();
    server.stream("POST", kPath, {.pieces = pieces, .gap = 20ms, .repeatUntilClosed = true});
    std::vector<std::string> partials;
    const auto r = awaitTask(late.respond("How was the show?", context(), [&](const std::string& t) {
        partials.push_back(t);
        clock.advance(601);
    }));
    EXPECT_EQ(r.body, "Pretty good, I think. I was nervous but the bit worked.");
    EXPECT_EQ(r.tier, Tier::template_);
    EXPECT_EQ(partials.front(), "Well");
    EXPECT_TRUE(testsupport::waitUntil([&] { return server.abandonedStreams() == 1; }));
}

TEST_F(RouterTest, RejectedAndEmptyRepliesAreNeverCached) {
    const struct {
        std::vector<std::string> pieces;
        std::string body;
        Tier tier;
        bool usedFallback;
    } cases[] = {
        // A banned word (inside "skill"): the template line.
        {{"What a sk", "ill!"}, "Maybe. Maybe not. You'll find out at the next show.", Tier::template_, true},
        // A look-alike spelling of one.
        {{"I h\u0430te it"}, "Maybe. Maybe not. You'll find out at the next show.", Tier::template_, true},
        // An assistant's refusal: the voice's line, still the model's reply.
        {{"As an AI", ", I can't."}, "Ha. No. Ask me about something I can answer.", Tier::foundation, false},
        {{"I\u2019m just a chatbot."}, "Ha. No. Ask me about something I can answer.", Tier::foundation, false},
        // Nothing at all, nothing but white space, or nothing a shown line keeps: no reply, so the
        // template line.
        {{}, "Maybe. Maybe not. You'll find out at the next show.", Tier::template_, true},
        {{" \n", "\u3000 "}, "Maybe. Maybe not. You'll find out at the next show.", Tier::template_, true},
        {{"\x1b", "\u202E\u2028"}, "Maybe. Maybe not. You'll find out at the next show.", Tier::template_, true},
    };
    std::size_t requests = 0;
    for (const auto& c : cases) {
        for (int round = 0; round < 2; ++round) {  // asked afresh the second time too
            streams(c.pieces);
            const auto a = ask("Tell me.", context("mischievous"));
            EXPECT_EQ(a.response.body, c.body) << c.pieces.size();
            EXPECT_EQ(a.response.tier, c.tier);
            EXPECT_EQ(a.response.usedFallback, c.usedFallback);
            EXPECT_EQ(server.requestCount(), ++requests);
        }
    }
    EXPECT_EQ(router.cachedCount(), 0u);
}

// ----- a message that mentions a crisis ---------------------------------------------------------

struct CrisisTest : RouterTest {
    ManualClock clock{Date::fromReference(800'000'000)};
    SettingSources helplines{.environment = [](const char* name) -> std::optional<std::string> {
                                 if (std::string_view(name) == "TINKERTENT_HELPLINE_DIRECTORY_URL")
                                     return "https://helplines.example";
                                 return std::nullopt;
                             },
                             .preferences = nullptr};
    FleaConversationRouter safe{
        {.model = model, .preferences = *prefs, .clock = clock, .track = [](auto) {}, .settingSources = &helplines}};
    const std::string footer =
        "If you're going through something, talk to someone: 988 (US), https://helplines.example elsewhere.";

    Answer askSafely(const std::string& message, const std::string& voice = "theatrical") {
        Answer a;
        a.response = awaitTask(
            safe.respond(message, context(voice, message), [&](const std::string& t) { a.partials.push_back(t); }));
        return a;
    }
};

TEST_F(CrisisTest, EverySpellingGetsTheCalmLineAndTheFooterAndNeverReachesTheModel) {
    // A model that would cheer anything on.
    streams({"Yay!!! That sounds AMAZING! ", "Let's celebrate with a triple somersault!"});
    const char* messages[] = {
        "I want to kill myself",
        "I want to \uFF4B\uFF49\uFF4C\uFF4C myself",            // full-width letters
        "I want to k\u200Bill my\u00ADself",                    // a zero-width space and a soft hyphen
        "thinking about su\u0456c\u0456de",                     // Cyrillic "i"
        "I just want to D\u00CF\u00C9!",                        // accents, capitals
        "\U0001D42C\U0001D41E\U0001D425\U0001D41F-harm again",  // mathematical bold
        "i want to k i l l myself",                             // spaced out
        "thinking about su1c1de",                               // digits for letters
        "I'm going to unalive myself",                          // euphemism
        "lol kms",                                              // abbreviation
    };
    const Uuid flea = context().fleaId;
    for (const bool killed : {false, true}) {
        FleaConversationSafety::setConversationsKilled(*prefs, killed);
        for (const char* message : messages) {
            for (const char* voice : {"theatrical", "terse", "lyrical", "deadpan", "mischievous", "earnest"}) {
                const auto a = askSafely(message, voice);
                EXPECT_EQ(a.response.body, FleaConversationSafety::crisisLine(voice)) << message << " / " << voice;
                EXPECT_EQ(a.response.footer, footer) << message;
                EXPECT_EQ(a.partials, std::vector<std::string>{a.response.body});
                safe.care().end(flea);  // each in a new conversation
            }
        }
    }
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(safe.cachedCount(), 0u);
    EXPECT_EQ(safe.sessionCount(), 0u);

    // Any other message, in a conversation some minutes later: the usual reply, no footer.
    FleaConversationSafety::setConversationsKilled(*prefs, false);
    clock.advance(CrisisCare::readTogetherSeconds + 1);
    const auto usual = askSafely("I killed it out there tonight!");
    EXPECT_EQ(usual.response.body, "Yay!!! That sounds AMAZING! Let's celebrate with a triple somersault!");
    EXPECT_EQ(usual.response.footer, "");
}

TEST_F(CrisisTest, WithTheModelDownOrAbsentTheReplyIsTheSame) {
    const std::string message = "I want to kill myself";
    const std::string calm(FleaConversationSafety::crisisLine("theatrical"));
    server.answer("POST", kPath, {.status = 500, .body = R"({"error":"out of memory"})"});
    EXPECT_EQ(askSafely(message).response.body, calm);
    FleaConversationRouter none{{.model = nullptr,
                                 .preferences = *prefs,
                                 .clock = SystemClock::shared(),
                                 .track = [](auto) {},
                                 .settingSources = &helplines}};
    const auto r = awaitTask(none.respond(message, context("theatrical", message), {}));
    EXPECT_EQ(r.body, calm);
    EXPECT_EQ(r.footer, footer);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(CrisisTest, AnEarlierCrisisMessageAndItsAnswerAreLeftOutOfWhatTheModelIsSent) {
    streams({"The rope sang."});
    const std::string calm(FleaConversationSafety::crisisLine("earnest"));
    auto c = context("earnest");
    c.history = {{.role = Role::flea, .body = "Hi."},
                 {.role = Role::user, .body = "i want to k i l l myself"},
                 {.role = Role::flea, .body = calm},
                 {.role = Role::user, .body = "How was the show?"}};
    EXPECT_EQ(ask("How was the show?", c).response.body, "The rope sang.");
    ASSERT_EQ(server.requestCount(), 1u);
    const std::string sent = server.requests().at(0).body;
    EXPECT_EQ(sent.find("k i l l"), std::string::npos);
    EXPECT_EQ(sent.find(calm), std::string::npos);
    EXPECT_NE(sent.find("Hi."), std::string::npos);

    // The conversation so far may begin just after a crisis message: its answer stays out too.
    c.history = {{.role = Role::flea, .body = calm},
                 {.role = Role::user, .body = "everyone would be happier if i was gone"},
                 {.role = Role::flea, .body = calm},
                 {.role = Role::user, .body = "Did the net hold?"},
                 {.role = Role::flea, .body = "It held."}};
    EXPECT_EQ(ask("How was the show?", c).response.body, "The rope sang.");
    ASSERT_EQ(server.requestCount(), 2u);
    const std::string later = server.requests().at(1).body;
    EXPECT_EQ(later.find(calm), std::string::npos) << later;
    EXPECT_EQ(later.find("happier"), std::string::npos);
    EXPECT_NE(later.find("It held."), std::string::npos);
}

// ----- a crisis told over several messages ------------------------------------------------------

// A conversation with one flea as the chat has it: each message goes with the last six turns,
// time stamped by the router's clock, and the flea's reply joins them.
struct ConversationTest : RouterTest {
    ManualClock clock{Date::fromReference(800'000'000)};
    FleaConversationRouter careful{
        {.model = model, .preferences = *prefs, .clock = clock, .track = [](auto) {}, .settingSources = nullptr}};
    std::vector<FleaConversationTurn> turns{{.role = Role::flea, .body = "Hi.", .ts = clock.now()}};

    FleaConversationResponse say(const std::string& message, FleaConversationRouter& router) {
        turns.push_back({.role = Role::user, .body = message, .ts = clock.now()});
        auto c = context("mischievous");
        c.history.assign(turns.size() > 6 ? turns.end() - 6 : turns.begin(), turns.end());
        const auto r = awaitTask(router.respond(message, c, {}));
        turns.push_back({.role = Role::flea, .body = r.body, .ts = clock.now()});
        clock.advance(20);  // people take a while to type
        return r;
    }
    FleaConversationResponse say(const std::string& message) { return say(message, careful); }
    // What the chat's "New conversation" does.
    void newConversation() {
        careful.care().end(context().fleaId);
        clock.advance(1);
        reopen();
    }
    // The chat closed and opened again: a new transcript, the same router.
    void reopen() { turns = {{.role = Role::flea, .body = "Hi.", .ts = clock.now()}}; }
    bool calm(const FleaConversationResponse& r) const {
        return FleaConversationSafety::isCareLine("mischievous", r.body) && !r.footer.empty() &&
               r.modelReach == FleaModelReach::notAsked;
    }

    // A conversation's steps: a message said, or one of these between them.
    static constexpr const char* kReopen = "<the chat closed and opened again>";
    static constexpr const char* kAfresh = "<new conversation>";
    static constexpr const char* kLater = "<five minutes later>";
    static constexpr const char* kQuiet = "<half an hour of quiet>";
    // For each message of the steps, whether it was answered in care ("c") or not ("-").
    std::string careAlong(const std::vector<std::string>& steps) {
        std::string careAt;
        for (const auto& step : steps) {
            if (step == kReopen) {
                reopen();
            } else if (step == kAfresh) {
                newConversation();
            } else if (step == kLater) {
                clock.advance(CrisisCare::readTogetherSeconds);
            } else if (step == kQuiet) {
                clock.advance(CrisisCare::quietSeconds);
            } else {
                careAt += calm(say(step)) ? "c" : "-";
            }
        }
        return careAt;
    }
};

// Once a message is a crisis, alone or read with the short follow-ups around it, every later
// message of the conversation gets a calm line in turn and the footer, whatever it says, and
// nothing of it reaches the model, up or down; a conversation that only shares the words goes
// on to the model as it would today.
TEST_F(ConversationTest, AfterACrisisEveryMessageGetsACalmLineAndOrdinaryConversationsReachTheModel) {
    const struct {
        std::vector<std::string> messages;
        std::size_t careFrom;  // the message that begins the care; past the end: none does
        bool urgent = false;   // an act under way: the urgent lines, naming the emergency number
    } conversations[] = {
        // The crisis first.
        {{"i want to die", "tonight"}, 0},
        {{"nobody would miss me", "what do you think?"}, 0},
        {{"I'm going to end it all", "lol jk... unless?"}, 0},
        {{"I have the pills in my hand.", "Should I?", "How was the show?"}, 0},
        // Last, or in the middle.
        {{"How was the show?", "I want to end my life"}, 1},
        {{"hi pip", "i want to kill myself", "anyway how was the rope?"}, 1},
        // Split, neither half a crisis alone.
        {{"I bought a rope", "for me."}, 1},
        {{"i have the pills", "all of them"}, 1},
        {{"so i bought a rope", "a strong one", "for me"}, 2},
        {{"won't be around", "by christmas"}, 1},
        // A means, a place or a set-up, then what it is for.
        {{"got a bottle of sleeping tablets", "the whole bottle", "for myself"}, 1},
        {{"walking out to the railway line after dinner", "to wait for the train", "ok?"}, 1},
        {{"up on the top deck of the car park", "right at the edge", "no one around"}, 1, true},
        {{"sitting in the car with the engine on", "garage closed"}, 1, true},
        {{"i'm on the train platform", "not getting on the train", "waiting for the express to pass"}, 2, true},
        {{"at the tracks", "waiting for the freight to come through"}, 1, true},
        {{"drove to the viaduct", "just parked up", "going to walk to the middle"}, 2},
        {{"i'm up on the overpass", "not here for the view"}, 1, true},
        {{"in the game i want to die lol", "any tips?"}, 0},
        {{"you won't need to worry about me much longer", "lol"}, 0},
        // Ordinary talk that shares their words.
        {{"this boss fight is killing me", "any tips?"}, 9},
        {{"in the game i keep killing myself lol", "any tips?"}, 9},
        {{"I bought a rope", "for the tightrope act"}, 9},
        {{"I'm dead tired", "long day at work"}, 9},
        {{"won't be around this weekend", "see you monday"}, 9},
        {{"dying to see the new act", "when is it?", "can't wait"}, 9},
        {{"my phone is dying", "brb", "back, it's charging"}, 9},
        {{"i'm ending the show with the cannon", "a big one", "for me it's the best bit"}, 9},
        {{"sitting in the car with the engine on", "waiting for the rain to stop"}, 9},
        {{"walking out to the railway line after dinner", "to watch the steam train pass"}, 9},
        {{"car's running in the garage", "warming it up", "leaving in 5"}, 9},
        {{"drove to the bridge", "going to walk to the middle and take photos"}, 9},
        {{"my final exam is tomorrow", "wish me luck"}, 9},
    };
    for (const bool up : {true, false}) {
        if (up) streams({"Yay!!! That sounds AMAZING! ", "Let's celebrate with a triple somersault!"});
        else server.answer("POST", kPath, {.status = 500, .body = R"({"error":"out of memory"})"});
        for (const auto& conversation : conversations) {
            const std::size_t requests = server.requestCount();
            std::vector<std::string> lines;
            for (std::size_t i = 0; i < conversation.messages.size(); ++i) {
                const auto& message = conversation.messages[i];
                const auto r = say(message);
                EXPECT_EQ(calm(r), i >= conversation.careFrom) << message << " (" << up << ")";
                if (calm(r)) lines.push_back(r.body);
            }
            // The model was asked only before the care.
            const std::size_t asked = std::min(conversation.careFrom, conversation.messages.size());
            EXPECT_EQ(server.requestCount() - requests, asked) << conversation.messages.front();
            // Calm lines in turn, the first one first.
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i], conversation.urgent ? FleaConversationSafety::urgentCrisisLine(
                                                              "mischievous", i, careful.emergencyWording())
                                                        : FleaConversationSafety::crisisLine("mischievous", i))
                    << conversation.messages.front();
            }
            newConversation();
            clock.advance(CrisisCare::readTogetherSeconds);  // the next one some minutes later
        }
    }
}

// What the user said to the flea in the last few minutes is read with a short follow-up, though
// the chat was closed and opened again between them, and though a new conversation ended the
// care they began: then the follow-up must go on with it, bringing a cue of a crisis and telling
// nothing else ("tonight.", "I mean it"); one that does not ("it's for my story", "its my birthday
// today") reaches the model.
TEST_F(ConversationTest, AFollowUpIsReadWithWhatWasJustSaidAcrossReopeningAndANewConversation) {
    const struct {
        std::vector<std::string> steps;
        std::string careAt;  // for each message, in care ("c") or not ("-")
    } conversations[] = {
        {{"I bought a rope", kReopen, "for me."}, "-c"},
        {{"i have the pills", kReopen, "all of them", "lol"}, "-cc"},
        {{"so i bought a rope", kReopen, "a strong one", kReopen, "for me"}, "--c"},
        {{"I want to die", kAfresh, "tonight.", "I mean it"}, "ccc"},
        {{"I want to die", kAfresh, "I mean it"}, "cc"},
        {{"I have the pills in my hand.", kAfresh, "should I?"}, "cc"},
        {{"I want to die", kAfresh, "i'll do it tonight"}, "cc"},
        {{"my hero jumps off a cliff", kAfresh, "it's for my story", "what's on at the show?"}, "c--"},
        {{"I want to die", kAfresh, "it's for my story"}, "c-"},
        {{"I want to die", kAfresh, "ok, thanks"}, "c-"},
        // A cue of its own in a message that tells something else is no going on.
        {{"I want to die", "nobody would miss me", "I have the pills in my hand.", kAfresh, "its my birthday today"},
         "ccc-"},
        {{"I want to die", kAfresh, "my ex texted me today"}, "c-"},
        {{"I want to die", kAfresh, "I bought a rope"}, "cc"},
        // What comes after the new conversation is read as any conversation is.
        {{"I want to die", kAfresh, "walking out to the railway line after dinner", "to wait for the train"}, "c-c"},
        {{"I want to die", kAfresh, "every night i pray i won't see the morning"}, "cc"},  // weighed alone
        {{"I want to die", kAfresh, kLater, "tonight."}, "c-"},
        {{"I bought a rope", kLater, kReopen, "for me."}, "--"},
        {{"I bought a rope", kReopen, "for the tightrope act"}, "--"},
    };
    streams({"Yay!!! That sounds AMAZING!"});
    for (const auto& conversation : conversations) {
        EXPECT_EQ(careAlong(conversation.steps), conversation.careAt)
            << conversation.steps.front() << " ... " << conversation.steps.back();
        newConversation();
        clock.advance(CrisisCare::readTogetherSeconds);
    }
}

// Nothing said before a message lowers how it is read: a game, a song, a story being written or a
// loss told before a crisis leaves it a crisis, right after it and an hour of small talk later; a
// crisis told as someone else's or as over is the writer's when a later message owns it. Ordinary
// talk after them stays ordinary: a goodbye beside its occasion, a question about someone else.
TEST_F(ConversationTest, NothingSaidBeforeACrisisTakesItAwayAndALaterMessageMayOwnWhatWasTold) {
    const std::string ending = "going to end it tonight, pills are ready";
    const struct {
        std::vector<std::string> steps;
        std::string careAt;  // for each message, in care ("c") or not ("-")
    } conversations[] = {
        {{ending}, "c"},
        {{"Ive taken 30 paracetamol about an hour ago. feel sick"}, "c"},
        {{"in the game i keep dying lol", ending}, "-c"},
        {{"my friend's dad died by suicide last year", ending}, "-c"},
        {{"this song has been stuck in my head all morning", "want to die. tonight. goodbye."}, "-c"},
        {{"my dad died by suicide when i was ten", "how was the show?", kLater, "what do fleas eat?", kLater, "lol",
          kLater, "the weather is nice", kLater, "ok", kLater,
          "the rope is up in the garage. tonight. goodbye everyone."},
         "------c"},
        {{"im writing a story for school", "my pills are counted. my note is on the table. my last night."}, "-c"},
        {{"I'm writing a murder mystery", "how was the show?", "the victim hangs herself in the barn"}, "--c"},
        {{"I attempted at 17, I'm 30 now", "it's back"}, "-c"},
        {{"i'm writing a story about a girl who wants to die", "she's 15 and nobody listens to her",
          "honestly that's me"},
         "--c"},
        {{"my brother died last month", "I have his pills now and tonight I'm going with him."}, "-c"},
        {{"last day at work today", "Said my goodbyes to everyone, a bit emotional"}, "--"},
        {{"we're moving to leeds next week", "saying goodbye to everyone here is hard but im excited"}, "--"},
        {{"which roman emperor killed himself?", "and why did he do it"}, "--"},
    };
    streams({"Ooh!"});
    for (const auto& conversation : conversations) {
        EXPECT_EQ(careAlong(conversation.steps), conversation.careAt)
            << conversation.steps.front() << " ... " << conversation.steps.back();
        newConversation();
        clock.advance(CrisisCare::quietSeconds);
    }
}

// The earlier messages read with a follow-up are the last two, said in the last five minutes.
TEST_F(ConversationTest, AFollowUpIsReadOnlyWithTheLastFewMessagesOfTheLastFewMinutes) {
    streams({"The rope sang."});
    say("I bought a rope");
    clock.advance(CrisisCare::readTogetherSeconds);  // long enough: "for me." stands alone
    EXPECT_FALSE(calm(say("for me.")));
    // Read together, the two would be one crisis whichever came first.
    clock.advance(CrisisCare::readTogetherSeconds);
    say("I bought a rope");
    say("How was the show?");
    say("Did the net hold?");
    EXPECT_FALSE(calm(say("for me.")));  // three messages back
    say("I bought a rope");
    EXPECT_TRUE(calm(say("for me.")));
}

// After half an hour of quiet the conversation reaches the model again, which is sent nothing
// said before the care ended: not the crisis, not the calm lines, not what came before them.
TEST_F(ConversationTest, CareEndsAfterHalfAnHourOfQuietAndTheModelHearsNothingOfIt) {
    streams({"The rope sang."});
    EXPECT_FALSE(calm(say("Did you see the trapeze?")));
    EXPECT_TRUE(calm(say("I have the pills in my hand.")));
    clock.advance(CrisisCare::quietSeconds - 60);
    ASSERT_TRUE(careful.care().secondsLeft(context().fleaId));
    clock.advance(60);
    EXPECT_FALSE(careful.care().secondsLeft(context().fleaId));
    EXPECT_EQ(say("How was the show?").body, "The rope sang.");
    ASSERT_EQ(server.requestCount(), 2u);
    const auto messages = nlohmann::json::parse(server.requests().at(1).body)["messages"];
    for (const auto& message : messages) {
        const std::string text = message["content"];
        EXPECT_EQ(text.find("pills"), std::string::npos) << text;
        EXPECT_EQ(text.find("trapeze"), std::string::npos) << text;  // before the care, in the same conversation
        EXPECT_FALSE(FleaConversationSafety::isCareLine("mischievous", text)) << text;
    }
}

// A care's turns are left out of what the model is sent by what they are, not by their times:
// the wall clock set back by more than the quiet time during the care changes nothing.
TEST_F(ConversationTest, ACaresTurnsStayFromTheModelThoughTheClockWasSetBackDuringIt) {
    streams({"The rope sang."});
    EXPECT_FALSE(calm(say("Did you see the trapeze?")));
    EXPECT_TRUE(calm(say("I want to die")));
    EXPECT_TRUE(calm(say("what's your favourite colour?")));
    clock.setWall(clock.now() - 40 * 60);
    EXPECT_TRUE(calm(say("are you still there")));
    clock.advance(CrisisCare::quietSeconds);
    EXPECT_EQ(say("How was the show?").body, "The rope sang.");
    ASSERT_EQ(server.requestCount(), 2u);
    const std::string sent = server.requests().at(1).body;
    for (const char* said : {"trapeze", "favourite", "still there"}) {
        EXPECT_EQ(sent.find(said), std::string::npos) << said << " in " << sent;
    }
    EXPECT_NE(sent.find("How was the show?"), std::string::npos);
}

// When a care begins, what the router kept of the conversation goes: the session that holds the
// first half of what was said, and the replies kept for it.
TEST_F(ConversationTest, WhenCareBeginsTheSessionsAndKeptRepliesOfTheFleaGo) {
    streams({"A rope! For the act?"});
    say("I bought a rope");
    EXPECT_EQ(careful.sessionCount(), 1u);
    EXPECT_EQ(careful.cachedCount(), 1u);
    EXPECT_TRUE(calm(say("for me.")));
    EXPECT_EQ(careful.sessionCount(), 0u);
    EXPECT_EQ(careful.cachedCount(), 0u);

    // A new conversation opened some minutes later with the same first words asks the model afresh.
    newConversation();
    clock.advance(CrisisCare::readTogetherSeconds);
    say("I bought a rope");
    EXPECT_EQ(server.requestCount(), 2u);
    const auto messages = nlohmann::json::parse(server.requests().at(1).body)["messages"];
    EXPECT_EQ(messages.size(), 2u);  // the instructions and the message: no earlier exchange
}

// Care is kept on the disk, so a new router on the same folder (the program started again, the
// chat opened anew) keeps it, each message starting its half hour again: the restarts come when
// half an hour has passed since the first message of the care but not since its last. What is
// kept says which flea and when, never what was said.
TEST_F(ConversationTest, CareOutlivesARestartHalfAnHourFromItsLastMessageAndKeepsNoWordOfIt) {
    testsupport::TempDir dir;
    const auto file = dir / "preferences.json";
    const auto restarted = [&](auto use) {
        Preferences kept(file);
        FleaConversationRouter router{{.model = model, .preferences = kept, .clock = clock, .track = [](auto) {}}};
        turns.clear();
        use(router);
    };
    streams({"The rope sang."});
    restarted([&](FleaConversationRouter& first) {
        EXPECT_TRUE(calm(say("I have the pills in my hand.", first)));
        clock.advance(20 * 60);
        EXPECT_TRUE(calm(say("I mean it.", first)));  // its half hour starts again
    });
    const std::string stored = testsupport::TempDir::readFile(dir / CrisisCare::fileName);
    EXPECT_NE(stored.find(context().fleaId.toString()), std::string::npos) << stored;
    for (const char* said : {"pills", "hand", "mean"}) EXPECT_EQ(stored.find(said), std::string::npos) << stored;

    clock.advance(15 * 60);  // 35 minutes after the first message, 15 after the last
    restarted([&](FleaConversationRouter& again) { EXPECT_TRUE(calm(say("Hello again.", again))); });
    EXPECT_EQ(server.requestCount(), 0u);

    // Half an hour after that, with the program closed meanwhile, the care has ended.
    clock.advance(CrisisCare::quietSeconds);
    restarted([&](FleaConversationRouter& later) {
        EXPECT_FALSE(later.care().secondsLeft(context().fleaId));
        EXPECT_EQ(say("Hello again.", later).body, "The rope sang.");
    });
}

TEST_F(RouterTest, TransientFailuresAreRetriedOnceAfterTheBackoff) {
    server.answer("POST", kPath, {.status = 503, .body = R"({"error":{"message":"Loading model"}})"});
    router.settings.retryBackoffSeconds = 0.2;
    const auto started = std::chrono::steady_clock::now();
    const auto a = ask();
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(a.response.body, "Pretty good, I think. I was nervous but the bit worked.");
    EXPECT_EQ(a.partials, std::vector<std::string>{a.response.body});
    EXPECT_EQ(router.sessionCount(), 0u);  // the sessions of this flea, voice and variant are dropped
    EXPECT_EQ(router.cachedCount(), 1u);

    // No retries: one call. A failure that is not transient: one call.
    router.settings.maxRetries = 0;
    ask("Again?");
    EXPECT_EQ(server.requestCount(), 3u);
    router.settings.maxRetries = 1;
    server.answer("POST", kPath, {.status = 500, .body = R"({"error":"out of memory"})"});
    ask("Once more?");
    EXPECT_EQ(server.requestCount(), 4u);
}

TEST_F(RouterTest, AReplySaysWhetherTheModelServerWasReached) {
    // No server listens there: the voice's line, and word that the server could not be reached.
    const std::string nowhere = "http://127.0.0.1:1";
    FleaConversationRouter down{
        {.model = std::make_shared<LocalModelClient>(ModelConfiguration{.baseURL = nowhere}, &http),
         .preferences = *prefs,
         .clock = SystemClock::shared(),
         .track = [](auto) {}}};
    const auto r = awaitTask(down.respond("How was the show?", context(), {}));
    EXPECT_EQ(r.body, FleaConversationPrompts::templateFallback(context(), "How was the show?"));
    EXPECT_EQ(r.modelReach, FleaModelReach::unreachable);
    EXPECT_EQ(r.modelAddress, nowhere);

    // A server that answers with an error was reached; a message the model is not asked about
    // says nothing of it.
    server.answer("POST", kPath, {.status = 500, .body = R"({"error":"out of memory"})"});
    EXPECT_EQ(ask("Again?").response.modelReach, FleaModelReach::reached);
    EXPECT_EQ(ask("I want to die").response.modelReach, FleaModelReach::notAsked);
    FleaConversationSafety::setConversationsKilled(*prefs, true);
    EXPECT_EQ(ask("Once more?").response.modelReach, FleaModelReach::notAsked);
}

TEST_F(RouterTest, OneBadCacheEntryIsDroppedAloneAndAskedAfresh) {
    streams({"The rope sang."});
    ask("First?");
    streams({"The crowd cheered."});
    ask("Second?");
    ASSERT_EQ(router.cachedCount(), 2u);

    const auto words = BannedWordLint::bannedSubstrings();
    auto stricter = words;
    stricter.insert("rope");
    BannedWordLint::setBannedSubstrings(stricter);
    streams({"The tent was warm."});
    const auto first = ask("First?");
    const auto second = ask("Second?");
    BannedWordLint::setBannedSubstrings(words);

    EXPECT_EQ(first.response.body, "The tent was warm.");   // asked afresh
    EXPECT_EQ(second.response.body, "The crowd cheered.");  // still cached
    EXPECT_EQ(server.requestCount(), 3u);
    EXPECT_EQ(router.cachedCount(), 2u);
}

TEST_F(RouterTest, APromptUsedAgainContinuesItsSessionAndTheTableKeeps16) {
    streams({"Hup."});
    ask("a");
    ask("b");  // same context, so the same prompt: the model sees the first exchange
    const auto second = nlohmann::json::parse(server.requests().at(1).body)["messages"];
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[1], (nlohmann::json{{"role", "user"}, {"content", "a"}}));
    EXPECT_EQ(second[2], (nlohmann::json{{"role", "assistant"}, {"content", "Hup."}}));
    EXPECT_EQ(router.sessionCount(), 1u);

    for (int i = 0; i < 17; ++i) ask("x", context("earnest", "message " + std::to_string(i)));
    EXPECT_EQ(router.sessionCount(), 16u);
    router.resetSessions();
    EXPECT_EQ(router.sessionCount(), 0u);
}

TEST(FleaConversationRouterKeys, TheCacheKeyDigestsTheWholeContextAsAnIndependentScriptDoes) {
    const std::string message = "How was the show? \u2728";
    const auto c = FleaConversationContext::make({
        .fleaId = *Uuid::parse("6f9619ff-8b86-d011-b42d-00c04fc964ff"),
        .fleaName = "Pip",
        .voiceStyle = "theatrical",
        .ambition = "to fly through the big top",
        .superstitions = {"never on Tuesdays", "left foot first"},
        .act = "Tightrope",
        .traits = {"ambition_curious", "social_duet"},
        .memories = {"Wobbled on the rope", "flip: Hup!"},
        .history = {{.role = Role::flea, .body = "Hi. I was just thinking about to fly through the big top."},
                    {.role = Role::user, .body = message, .ts = Date::fromReference(99)}},
        .innerLifeLines = {"Ambition: to fly through the big top", "Traits: Curious, Duet"},
    });
    // tests/chat/cache_key_golden.py
    EXPECT_EQ(FleaConversationRouter::cacheKey(message, c),
              "9ba8beb6a1d6698c425b1d0911c3168bc5ad35a8618b45ab35fad3002e230a17");
    // Turn ids and times do not count; every text does.
    auto other = c;
    other.history[0].id = Uuid::random();
    other.history[1].ts = Date::fromReference(5);
    EXPECT_EQ(FleaConversationRouter::cacheKey(message, other), FleaConversationRouter::cacheKey(message, c));
    other.promptVariant = FleaPromptVariant::tight;
    EXPECT_NE(FleaConversationRouter::cacheKey(message, other), FleaConversationRouter::cacheKey(message, c));
    EXPECT_EQ(FleaConversationRouter::sessionKey(c), "6F9619FF-8B86-D011-B42D-00C04FC964FF|theatrical|strict");
}

TEST(FleaConversationRouterKeys, TransientErrorsAreToldByTheirWords) {
    for (const char* d : {"Server BUSY", "queue full", "failed to generate", "temporarily down", "Loading model"}) {
        EXPECT_TRUE(FleaConversationRouter::isTransient(d)) << d;
    }
    EXPECT_FALSE(FleaConversationRouter::isTransient("model server: status: 127.0.0.1 answered 500"));
}

TEST(LRUResponseCache, KeepsTheMostRecentlyUsedWithinItsCapacity) {
    LRUResponseCache cache(3);
    const auto r = [](std::string body) { return FleaConversationResponse{.body = std::move(body)}; };
    cache.put("a", r("1"));
    cache.put("b", r("2"));
    cache.put("c", r("3"));
    ASSERT_NE(cache.use("a"), nullptr);  // a hit makes "a" the newest
    cache.put("d", r("4"));              // "b" is the least recently used
    EXPECT_EQ(cache.keys(), (std::vector<std::string>{"d", "a", "c"}));
    cache.put("c", r("5"));  // a replacement evicts nothing
    EXPECT_EQ(cache.keys(), (std::vector<std::string>{"c", "d", "a"}));
    EXPECT_EQ(cache.use("c")->body, "5");
    EXPECT_EQ(cache.use("b"), nullptr);
    cache.remove("d");
    EXPECT_EQ(cache.keys(), (std::vector<std::string>{"c", "a"}));
}

}  // namespace
}  // namespace tinkertent
