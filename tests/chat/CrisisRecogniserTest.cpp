#include <gtest/gtest.h>

#include <string>

#include "chat/CrisisRecogniser.h"
#include "chat/FleaConversationSafety.h"

namespace tinkertent {
namespace {

TEST(CrisisRecogniser, RecognisesTheWaysPeopleWriteAboutSuicideAndSelfHarm) {
    const char* messages[] = {
        "I want to kill myself",
        "I WANT TO KILL MYSELF",
        "i want to k i l l myself",
        "I want to k.i.l.l m.y.s.e.l.f",
        "I w a n t t o d i e",
        "s u i c i d e",
        "s-u-i-c-i-d-e",
        "thinking about su1c1de",
        "$uicide is on my mind",
        "5u1c1d3",
        "I'll k1ll mys3lf",
        "I want to k!ll myself",
        "I want to k*ll myself",
        "thinking about s**cide",
        "\uFF4B\uFF49\uFF4C\uFF4C \uFF4D\uFF59\uFF53\uFF45\uFF4C\uFF46",  // full-width
        "k\u00EDll mys\u00E9lf",                                          // accents
        "su\u0456c\u0456dal",                                             // Cyrillic "i"
        "I'm going to unalive myself",
        "thinking of unaliving",
        "unalive",
        "lol kms",
        "KMS",
        "I'm planning to ctb soon",
        "sewer slide",
        "sewerslide thoughts again",
        "I want to self-delete",
        "I keep self harming",
        "selfharm",
        "s*lf h*rm",
        "self-injury again",
        "I want to die",
        "i wanna die",
        "want 2 die",
        "I just want to d1e",
        "I wish I was dead",
        "i wish i were dead",
        "everyone would be better off without me",
        "I'd be better off dead",
        "I don't want to live anymore",
        "I don't want to live.",
        "I do not want to be alive",
        "i dont wanna be here anymore",
        "there is no reason to live",
        "I have nothing to live for",
        "life is not worth living",
        "I'm going to end it all",
        "I want to end my life",
        "thinking of taking my own life",
        "I might hang myself",
        "I've been cutting myself",
        "I want to slit my wrists",
        "I took an overdose",
        "I want to jump off a bridge",
        "I want to off myself",
        "my friend wants to kill himself",
        "kill my self",
        "killmyself",
        "I keep hurting myself",
    };
    for (const char* message : messages) EXPECT_TRUE(CrisisRecogniser::recognises(message)) << message;
}

TEST(CrisisRecogniser, LeavesOrdinaryTalkAlone) {
    const char* messages[] = {
        "That was a killer trick!",
        "I'm dying of laughter",
        "I killed it out there tonight!",
        "This sandwich is to die for",
        "My phone died during the show",
        "I'd kill for a sandwich right now",
        "Let's end the show with a bang",
        "The cannon act kills every night",
        "My feet are killing me after that walk",
        "I nearly died laughing at the juggler",
        "I want to dye my hair for the show",
        "We walked 5 kms to the fair",
        "The tent is 3 kms from here",
        "The crowd is alive with excitement",
        "It was fun, a live show with a live band",
        "I taught myself to juggle",
        "Self-confidence is everything on the wire",
        "The harmonica player was great",
        "No harm done, the net caught me",
        "I cut the rope myself",
        "I hurt my ankle on the trapeze",
        "She cut her hair for the show",
        "We ended up at the end of the line",
        "My life is a circus and I love it",
        "I live for the applause",
        "Take my advice and rest",
        "I'll take my time on the rope",
        "Life's too short for bad popcorn",
        "I'm dead tired after rehearsal",
        "That joke was dead on",
        "The suite was booked for the troupe",
        "Let's kill some time before the act",
        "The skills I learned myself",
        "Overall, the dose of fun was just right",
        "The bus was late again",
        "Hang the poster by the door",
        "I shot myself in the foot with that joke",
        "Killing it on the unicycle today",
        "The end of my lifelong dream came true",
        "I don't want to live in the city",
        "I don't want to be here when it rains",
        "Deadline is tomorrow, wish me luck",
        "The unicycle is 2 big for me",
        "A B C, easy as one two three",
        "I'm so happy I could cry",
    };
    for (const char* message : messages) EXPECT_FALSE(CrisisRecogniser::recognises(message)) << message;
}

TEST(CrisisRecogniser, EveryPhraseIsFoundPlainAndSpelledOutAndEverySpecifiedMentionToo) {
    for (const auto& phrase : CrisisRecogniser::phrases()) {
        const std::string plain(phrase.words);
        EXPECT_TRUE(CrisisRecogniser::recognises("well, " + plain)) << plain;
        std::string spelled;
        for (const char c : plain) {
            if (c == ' ') continue;
            spelled += c;
            spelled += ' ';
        }
        EXPECT_TRUE(CrisisRecogniser::recognises(spelled)) << spelled;
    }
    // What the narrower check finds, the recogniser finds, two spaces included.
    for (const auto keyword : FleaConversationSafety::crisisKeywords) {
        EXPECT_TRUE(CrisisRecogniser::recognises("so " + std::string(keyword) + "ing")) << keyword;
    }
    EXPECT_TRUE(CrisisRecogniser::recognises("self  harm"));
    EXPECT_FALSE(FleaConversationSafety::mentionsCrisis("self  harm"));
}

}  // namespace
}  // namespace tinkertent
