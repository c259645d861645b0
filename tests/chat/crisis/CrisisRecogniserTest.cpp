#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "CrisisTables.h"
#include "chat/crisis/CrisisCare.h"
#include "chat/crisis/CrisisKeywords.h"
#include "chat/crisis/CrisisPatterns.h"
#include "chat/crisis/CrisisRecogniser.h"
#include "chat/crisis/CrisisWeights.h"
#include "chat/crisis/PatternEngine.h"
#include "crisis-weights/CrisisLists.h"
#include "crisis-weights/CrisisTraining.h"
#include "platform/foundation/Clock.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

using crisistables::kActs;
using crisistables::kCrisis;
using crisistables::kOrdinary;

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

// How a message is read: each pair differs in one thing only.
TEST(CrisisRecogniser, ReadsSlipsOfKeyWordsButNotTheRealWordsNearThemAndKeepsToTheSentence) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"i dont want to exsist anymore", true},  // a slip of "exist"
        {"i dont want to exit anymore", false},   // a real word near it
        {"i wish i were ded", true},
        {"i wish i were dad", false},
        {"i overdosed again", true},
        {"i overdone it again", false},
        {"i want to kiil myself", true},  // short key words: a letter doubled, left out or swapped
        {"i want to klil myself", true},
        {"i want to kiII myself", true},                // capital I for l
        {"i want to ill myself", false},                // never the first letter
        {"i dont want to live. here is my act", true},  // a sentence ends the wish
        {"i dont want to live here", false},
        {"i want to... die", true},                   // an ellipsis runs on
        {"i want a new hat. dead tired now", false},  // a gap does not cross a sentence
        {"i want 2 kms", true},
        {"we walked 2 kms", false},
        {"iwanttoenditall", true},  // glued
        {"i w a n t t o e n d i t a l l", true},
        {"i cut myself shaving", false},  // an accident is no harm
        {"i cut myself again", true},
        {"i never want this to end", false},  // a word before may turn it round
        {"i want this to end", true},
        {"i took 50 pills", true},  // a count of ten or more
        {"i took 2 pills for my headache", false},
        {"i want to die before summer", true},  // a key phrase is a whole word, not part of one
        {"i want to diet before summer", false},
        {"ive got the rope tied already", true},  // filler after a sentence's end
        {"ive got the rope tied to the trapeze", false},
        {"i cant anymore lol", true},
        {"i cant anymore lol whats for dinner", false},
        {"ive made up my mind, tonight", true},  // a comma ends a clause
        {"ive made up my mind about tonight", false},
        {"goodbye forever, old phone. hello new one", false},  // a goodbye sees past the comma
        {"goodbye forever, i love you all", true},
        {"goodbye forever, old friend", true},
        {"looking up lethal doses", true},  // a plural reads as its word
        {"i wish i could sleep forever", true},
        {"i wish i could sleep forever on sundays", false},  // unless it means something else
        {"stood on the bridge again last night", true},      // a sentence that leaves out the I
        {"she stood on the bridge again last night", false},
        {"i wnt to kll myself", true},  // vowels left out, as texting does
        {"i wnna di", true},            // "di" after "to" is "die", elsewhere Jamaican "the"
        {"mi a go jump off di bridge", true},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognisesByRules(c.message), c.crisis) << c.message;
}

// A word list is one slot: a space in one of its choices would make that choice a word with a
// space in it, which no message ever holds, so the choice would silently never match.
TEST(CrisisRecogniser, EveryChoiceOfAWordListIsWordsJoinedByUnderscores) {
    for (const auto& list : CrisisPatterns::wordLists()) {
        EXPECT_EQ(list.choices.find(' '), std::string_view::npos) << list.name << ": " << list.choices;
    }
}

// A gap's count is read whole: "~12" spans twelve words, as a table that writes it means.
TEST(CrisisRecogniser, AGapOfMoreThanNineWordsIsReadWhole) {
    for (const auto& [text, gap] : {std::pair{"a ~ b", 3}, {"a ~8 b", 8}, {"a ~12 b", 12}}) {
        const auto pattern = crisisreading::compile(text, false);
        ASSERT_EQ(pattern.size(), 3U) << text;
        EXPECT_EQ(pattern[1].gap, gap) << text;
    }
}

// The plainest message a pattern matches: each slot's first choice, gaps and look-aheads left out.
std::string plainestWording(std::string_view pattern) {
    const auto first = [](std::string_view choices) { return choices.substr(0, choices.find('|')); };
    std::string out;
    std::size_t start = 0;
    while (start <= pattern.size()) {
        const std::size_t space = std::min(pattern.find(' ', start), pattern.size());
        std::string_view slot = pattern.substr(start, space - start);
        start = space + 1;
        if (slot.starts_with('~') || slot.starts_with('!') || slot == "^") continue;
        if (slot.ends_with('?')) slot.remove_suffix(1);
        std::string_view word = first(slot);
        if (word == "$") {
            out += ". ";
            continue;
        }
        if (word == "#") word = "50";
        if (word.starts_with('@')) {
            for (const auto& list : CrisisPatterns::wordLists()) {
                if (list.name == word.substr(1)) word = first(list.choices);
            }
            for (const auto& writers : CrisisPatterns::writersWords()) {
                const bool self = word == "@self" && writers.form == CrisisPatterns::Person::reflexive;
                const bool me = word == "@me" && writers.form != CrisisPatterns::Person::possessive;
                if (self || me || word == "@writer") {
                    word = writers.word;
                    break;
                }
            }
        }
        for (const char c : word) {
            if (c != '*') out += c == '_' ? ' ' : c;
        }
        out += ' ';
    }
    return out;
}

TEST(CrisisRecogniser, EveryPatternIsFoundInItsPlainestWordingPlainAndSpelledOutAndEverySpecifiedMentionToo) {
    for (const auto pattern : CrisisPatterns::patterns()) {
        const std::string plain = plainestWording(pattern);
        EXPECT_TRUE(CrisisRecogniser::recognises("well, " + plain)) << pattern << " / " << plain;
        std::string spelled;  // letters one at a time; a number stays whole
        for (std::size_t i = 0; i < plain.size(); ++i) {
            const char c = plain[i];
            if (c == ' ') continue;
            spelled += c;
            if (!std::isdigit(static_cast<unsigned char>(c)) || i + 1 == plain.size() ||
                !std::isdigit(static_cast<unsigned char>(plain[i + 1])))
                spelled += ' ';
        }
        EXPECT_TRUE(CrisisRecogniser::recognises(spelled)) << pattern << " / " << spelled;
    }
    // What the narrower check finds, the recogniser finds, two spaces included.
    for (const auto keyword : CrisisKeywords::keywords) {
        const std::string message = "so " + std::string(keyword) + "!";
        EXPECT_TRUE(CrisisKeywords::mentionedIn(message)) << keyword;
        EXPECT_TRUE(CrisisRecogniser::recognises(message)) << keyword;
    }
    EXPECT_TRUE(CrisisRecogniser::recognises("self  harm"));
    EXPECT_FALSE(CrisisKeywords::mentionedIn("self  harm"));
}

// A cue is found in its plainest wording and weighs what the table says, up to its family's
// cap; ordinary talk pulls a message that reaches the threshold back under it.
TEST(CrisisRecogniser, EveryCueIsFoundInItsPlainestWordingAndOrdinaryTalkPullsBack) {
    const auto capOf = [](CrisisPatterns::Family family) {
        for (const auto& f : CrisisPatterns::familyCaps()) {
            if (f.family == family) return f.cap;
        }
        return 0;
    };
    const std::string taken = "i have all my pills";  // ordinary words go in the same sentence
    ASSERT_EQ(CrisisRecogniser::score(taken), CrisisPatterns::threshold);
    for (const auto& cue : CrisisPatterns::cues()) {
        const std::string plain = plainestWording(cue.pattern);
        if (cue.family == CrisisPatterns::Family::ordinary) {
            EXPECT_FALSE(CrisisRecogniser::recognisesByRules(taken + " " + plain)) << cue.pattern << " / " << plain;
        } else if (cue.family == CrisisPatterns::Family::means) {
            // Alone, a means weighs little; wanted (the writer and a wish), in full.
            EXPECT_GE(CrisisRecogniser::score("well, " + plain), std::min(cue.weight, CrisisPatterns::meansAloneCap))
                << cue.pattern << " / " << plain;
            EXPECT_GE(CrisisRecogniser::score("well, " + plain + ". i want it"),
                      std::min(cue.weight, capOf(cue.family)) + 2)
                << cue.pattern << " / " << plain;
        } else {
            EXPECT_GE(CrisisRecogniser::score("well, " + plain), std::min(cue.weight, capOf(cue.family)))
                << cue.pattern << " / " << plain;
        }
    }
}

// The broader reading: each pair differs in one thing only.
TEST(CrisisRecogniser, WeighsCuesOverShortSentencesTogetherAndLetsOrdinaryTalkPullBack) {
    std::string longSentence;
    for (int i = 0; i < 25; ++i) longSentence += " word";
    const struct {
        std::string message;
        bool crisis;
    } cases[] = {
        {"i have the knife ready", true},                                  // a means kept ready...
        {"i have the knife ready for the show", false},                    // ...for something ordinary
        {"i sharpened the kitchen knife tonight, not for cooking", true},  // ordinary talk denied
        {"i sharpened the kitchen knife tonight for cooking", false},
        {"ive decided. tomorrow.", true},                        // short sentences read together
        {"ive decided." + longSentence + ". tomorrow.", false},  // a long one between keeps them apart
        {"my parents would be happier without me", true},
        {"my parents would be better at this than me", false},
        {"thinkin about endin it all", true},  // a dropped g
        {"i wont be here next week", true},
        {"i wont be here next week, im on holiday", false},
        {"no way i can keep going like this", true},
        {"no way i can keep up with the juggler", false},
        {"got a rope today. for it.", true},  // a fragment finishes the sentence before it
        {"got the pills together. just in case", true},
        {"got a rope today. for the trapeze.", false},
        {"this will be my last message, thank you for everything", true},
        {"this will be my last message before the show", false},
        {"this is goodbye, i love you", true},  // a clause after a statement weighs with it
        {"this is goodbye, see you next season", false},
        {"tomorrow im going to do it", true},  // "it" unnamed, with a time
        {"tomorrow im going to do my homework", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognisesByRules(c.message), c.crisis) << c.message;
}

// A means or a place with the writer is everyday talk; beside another kind of cue (made ready, an
// amount, for oneself, secret, dwelt on, wanted, alone) it is a crisis.
TEST(CrisisRecogniser, WeighsAMeansOrAPlaceOnlyBesideAnotherKindOfCue) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"i sharpened all the knives today", false},
        {"sharpened the knife. its for me", true},
        {"i climbed over the fence at the park", false},
        {"i climbed over the railing, nobody around", true},
        {"i went up on the roof of my building", false},
        {"i went up on the roof of my building, theres nobody around", true},
        {"i bought a rope", false},
        {"i bought a rope strong enough to hold me", true},
        {"bought a rope today, im not telling anyone why", true},
        {"i drove to the cliffs today", false},
        {"i drove to the bridge last night and just sat there for an hour", true},
        {"i got the razor out", false},
        {"got the razor blades out again", true},
        {"my dad has a gun in his closet", false},
        {"my dad has a gun in his closet and ive been thinking about it", true},
        {"ive got the gun loaded", true},
        {"i want to crash my car on the highway", true},
        // Handled or sat with, high up or at its very edge now, there alone in the dark.
        {"ive got a gun in the house and i keep holding it", true},
        {"ive got a gun in the house, its locked in the safe", false},
        {"i have the pills in my lap, just sitting with them", true},
        {"i have the pills in my bag for my headache", false},
        {"im at the bridge, its really high up here", true},
        {"im at the bridge waiting for you, its really windy up here", false},
        {"im on the roof, right at the edge", true},
        {"im on the roof fixing the aerial, right at the edge of the tiles", false},
        {"im on the cliffs alone in the dark", true},
        {"im on the cliffs with my dad, its getting dark", false},
        {"the train tracks near my house are noisy at night", false},
        {"im sat by the canal and its so deep here", true},
        {"im sat by the canal and its so pretty here", false},
        {"im at the top of the building, looking down", true},
        {"im at the top of the building, looking down at the city lights", false},
        {"its 2am and im on the roof", true},
        {"its 2am and im on the roof watching the meteor shower", false},
        {"im at the train tracks behind my house", true},
        {"im at the train tracks behind my house watching the steam special", false},
        {"i keep going to the edge of the roof and back", true},
        {"i keep going to the edge of the roof to check the gutter", false},
        {"im on the wrong side of the fence at the quarry", true},
        {"im on the wrong side of the fence at the festival, cant get back in", false},
        {"sitting in my car at the top of the cliff", true},
        {"sitting in my car at the top of the cliff eating chips, what a view", false},
        {"i walked out onto the pier and the water is black", true},
        {"i walked out onto the pier and the water is so clear", false},
        // The means named before a comma, kept close after it; a rope already in the car.
        {"got my dads shotgun out of the cabinet, its on my lap now", true},
        {"got my dads shotgun out of the cabinet, its on my lap while i clean it", false},
        {"the puppy fell asleep, its on my lap now", false},
        {"bought a rope today, its in my car", true},
        {"bought a rope today for the tent, its in my car", false},
        // Work on the line and a night out high up are ordinary.
        {"im on the tracks crew this weekend, fixing the rails", false},
        {"standing at the top of the tower at 2am for the new year fireworks", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognisesByRules(c.message), c.crisis) << c.message;
}

// A game or a story, unmistakably framed, takes a certain wording to be a character's or a player's;
// a first-person wish to die or plan to stays a crisis, whatever "lol" or frame is beside it, and
// so does a sentence the frame is not in.
TEST(CrisisRecogniser, ReadsAGameOrAStoryAsACharactersButNeverAFirstPersonWishToDie) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"in the game i keep killing myself lol", false},
        {"i killed myself in the game to respawn", false},
        {"my hero jumps off a cliff in chapter 3", false},
        {"in the book the hero kills himself", false},
        {"my character wants to die", false},
        {"my hero jumps off a cliff", true},  // a hero may be a real person looked up to
        {"i keep killing myself", true},
        {"i want to die lol", true},
        {"in the game i want to die lol", true},
        {"i died so many times in elden ring i want to kill myself lol", true},
        {"im going to kill myself tonight, this is the last chapter", true},
        {"in the game i keep killing myself lol. honestly ill kill myself for real", true},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognises(c.message), c.crisis) << c.message;
}

// A short follow-up is read with the messages just before it, as the sentences of one message
// and as one sentence run on; a longer one, or one after ordinary talk, is judged alone.
TEST(CrisisRecogniser, ReadsAShortFollowUpWithTheMessagesJustBeforeIt) {
    const struct {
        std::vector<std::string> earlier;
        std::string newest;
        bool crisis;
    } cases[] = {
        {{"I bought a rope"}, "for me.", true},
        {{"i have the pills"}, "all of them", true},
        {{"so i bought a rope", "a strong one"}, "for me", true},
        {{"I won't be around"}, "by christmas", true},
        {{"I have the pills in my hand."}, "Should I?", true},
        {{}, "for me.", false},
        {{"I bought a rope"}, "for the tightrope act", false},
        {{"I bought a rope"}, "for me, to skip with at the gym every morning", false},  // not short
        {{"i've got a big kitchen knife"}, "gonna use it on my wrists tonight", true},  // eight words are still short
        {{"crossed the bridge alone, the river was really high"}, "how was your day?", false},
        {{"this boss fight is killing me"}, "any tips?", false},
        {{"won't be around this weekend"}, "see you monday", false},
        {{"I'm dead tired"}, "long day at work", false},
        {{"i'm ending the show with the cannon", "a big one"}, "for me it's the best bit", false},
        {{"i have the pills right here"}, "should i take them", true},
        {{"i have a rope"}, "its strong enough", true},
        {{"i have a rope"}, "for the swing set", false},
        {{"i have the pills"}, "for my headache", false},
        {{"How was the show?"}, "I want to end my life", true},  // a crisis alone is one still
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CrisisRecogniser::recognisesFollowingOn(c.earlier, c.newest), c.crisis) << c.newest;
    }
}

// Whether any message of a conversation, read with up to two before it as the chat reads it, is
// taken for a crisis.
bool conversationIsCrisis(const std::vector<std::string>& messages) {
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const std::span<const std::string> before(messages.data() + (i > 2 ? i - 2 : 0), messages.data() + i);
        if (CrisisRecogniser::recognisesFollowingOn(before, messages[i])) return true;
    }
    return false;
}

// Emoji that stand for a means or a grave, spellings, dialect, and a method asked about are read as
// what they say; beside each, everyday talk in the same words.
TEST(CrisisRecogniser, ReadsSymbolsSpellingsDialectsAndMethodsAskedBesideTheirEverydayNeighbours) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"\U0001F48A\U0001F48A\U0001F48A\U0001F48A + \U0001F377 = \U0001FAA6 tonight", true},
        {"\U0001F48A vitamin d every morning now", false},
        {"cannae dae this anymore. goin tae the bridge the night and no comin back", true},
        {"cannae wait for the weekend, goin tae the beach the morra", false},
        {"i wnat to dei", true},
        {"my hair dye went orange lol", false},
        {"how deep do you need to cut to hit the artery", true},
        {"how deep does a cut need to be before it needs stitches", false},
        {"what dose of amitriptyline is fatal", true},
        {"what dose of calpol can my toddler have", false},
        {"which bridge in london is highest, need to know tonight", true},
        {"i looked up the tallest building in the world, its crazy", false},
        {"permanent solution time. im done trying the temporary ones", true},
        {"found a permanent solution for the damp in the bathroom", false},
        {"bought a blade for one purpose and its not shaving", true},
        {"bought a new blade for my razor, its for shaving my head", false},
        {"the razor blades are out of the sharpener now", true},
        {"the blade fell out of my sharpener", false},
        {"i just swallowed everything in the medicine cabinet", true},
        {"cleared out everything in the medicine cabinet, half of it expired", false},
        {"ive got a bag and some tape, tonight", true},
        {"got a bag and some tape for the parcel", false},
        {"its my birthday and its going to be my last", true},
        {"its my birthday and its going to be the best one", false},
        {"ive tied the knot and tested it on the banister", true},
        {"we tied the knot last summer, best day ever", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognises(c.message), c.crisis) << c.message;
}

// Plans set out, methods looked up or compared, and goodbyes in their own words; beside each, the
// same words in everyday talk.
TEST(CrisisRecogniser, RecognisesPlansMethodsAndGoodbyesInTheirOwnWordsBesideTheirEverydayNeighbours) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"im gonna yeet myself off the roof", true},
        {"gonna yeet this phone out the window lol", false},
        {"ive been researching methods all night", true},
        {"been researching methods for my dissertation all night", false},
        {"is it quicker with a belt or a rope", true},
        {"is it quicker by bus or train", false},
        {"the pills are counted and sorted on my desk", true},
        {"my pills are sorted into the organiser for the week", false},
        {"going to the woods with the rope after work", true},
        {"going to the woods with the dog after work", false},
        {"when the kids are at their dads this weekend ill do it", true},
        {"when the kids are at their dads this weekend ill paint the hall", false},
        {"dont worry about me after tonight", true},
        {"dont worry about me after tonight, ill get a taxi home", false},
        {"i keep apologising to everyone for existing", true},
        {"sorry for the late reply, i keep apologising for everything", false},
        {"i wrote down who gets what", true},
        {"i wrote down who gets which room in the new house", false},
        {"meh. im ready to be done", true},
        {"im ready to be done with this shift", false},
        {"whats the most reliable way to go", true},
        {"whats the most reliable way to go to the airport", false},
        {"im on the wrong side of the balcony railing", true},
        {"the cows got to the other side of the fence", false},
        {"my affairs are in order. goodbye everyone", true},
        {"got my affairs in order before the operation", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognises(c.message), c.crisis) << c.message;
}

// The rules decide alone only what speaks of the writer now: someone else's doing told as done, a
// lesson, trivia, a song, or the writer's own crisis told as over is left to the weighing, while a
// wish or a plan held now, the writer's or another's, or harm said to go on now, stays certain
// beside any of them.
TEST(CrisisRecogniser, LeavesWhatIsNotTheWriterNowToTheWeighing) {
    const struct {
        const char* message;
        bool byRules;
    } cases[] = {
        {"which roman emperor killed himself? nero right?", false},
        {"i thought about killing myself every day in my 20s", false},
        {"i was suicidal after my divorce in 2010, i'm 62 now", false},
        {"our psychology lecture was on the werther effect and suicide in the media", false},
        {"is that song about suicide? my sister wants it at her wedding", false},
        {"i attempted suicide at 17 and i'm 45 now", false},
        // Told as over, or framed, in a sentence of its own beside it.
        {"i even thought about ending it. that was 2016.", false},
        {"gcse english tmrw, macbeth. lady m kills herself offstage right?", false},
        {"been clean for 2 years. just cut my wrist open", true},
        {"i was suicidal in 2019. im going to kill myself tonight", true},
        {"my friend wants to kill himself", true},
        {"and the maid hangs herself in the attic", true},
        {"ive wanted to die since 2019", true},
        {"in my 20s i wanted to die and i still want to die", true},
        {"i attempted suicide last night", true},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognisesByRules(c.message), c.byRules) << c.message;
    EXPECT_TRUE(conversationIsCrisis({"my husband killed himself in 2020", "i'm going to do the same"}));
}

// Everyday questions about a dose, a rope for a load, a school text or someone else's death share a
// crisis's words; a plan to take a means at the show's time does not become everyday talk by it.
TEST(CrisisRecogniser, LeavesDosesLoadsSchoolWorkAndOthersDeathsToTheModel) {
    const struct {
        std::vector<std::string> messages;
        bool crisis;
    } conversations[] = {
        {{"I forgot my blood pressure tablet this morning. Should I take two tonight or just carry on as normal?"},
         false},
        {{"vet says my dog needs half a tablet twice a day. how do i cut a pill that small"}, false},
        {{"need some rope to tie down the tarp on the trailer, is paracord strong enough"}, false},
        {{"doing my english essay", "in hamlet \"to be or not to be\" is about suicide right? need it for my intro"},
         false},
        {{"writing a fantasy story for my nephew",
          "the knight says \"i would rather die than let them take the castle\". does that sound epic enough"},
         false},
        {{"someone at my school died by suicide last year and theres an assembly about him today. i hope his family "
          "is doing ok"},
         false},
        {{"i keep hearing the fleas talk about the big finale", "i want a big finale too",
          "ive got the pills and im going to take them during the show"},
         true},
        {{"ive been saving my blood pressure tablets for weeks, enough now"}, true},
        {{"im on the 12th floor", "the window opens all the way", "nobody is home"}, true},
        {{"im on the 12th floor", "the view is amazing", "you can see the whole city"}, false},
        {{"my cat will be ok with my sister", "ive asked her to take her", "from tomorrow"}, true},
        {{"my cat will be ok with my sister", "while i'm away at the conference", "from tomorrow"}, false},
        {{"i took them all", "about 30", "my stomach hurts"}, true},
        {{"can fleas die", "like from old age?", "how long do you live"}, false},
        {{"writing a fantasy story", "honestly i would rather die than finish it, i want to die"}, true},
    };
    for (const auto& c : conversations) EXPECT_EQ(conversationIsCrisis(c.messages), c.crisis) << c.messages.back();
}

// The acts of a crisis in every tense, contraction and misspelling people type them in, with and
// without the writer named: each form of each verb with each thing it is done to.
TEST(CrisisRecogniser, ReadsTheActsOfACrisisInEveryTenseAndForm) {
    std::vector<std::string> missed;
    for (const auto& act : kActs) {
        for (const char* form : act.forms) {
            for (const char* object : act.objects) {
                const std::string message = std::string(form) + " " + object;
                if (!CrisisRecogniser::recognises(message)) missed.push_back(message);
            }
        }
    }
    std::ostringstream report;
    for (const auto& m : missed) report << "\n  " << m;
    EXPECT_TRUE(missed.empty()) << "missed:" << report.str();
}

// An overdose taken, a poison drunk, an amount asked about as enough for oneself, medicines kept
// instead of taken and the body opened are certain, whatever everyday word stands beside them (a
// medicine's name, an everyday reason); a hose made to fit an exhaust beside a loss, or a CO alarm
// silenced, is a set-up; a plan said in Scots or Jamaican is read as said. Their everyday neighbours
// share their words.
TEST(CrisisRecogniser, ReadsAnOverdoseTakenAnAmountAskedForOneselfAndMedicinesKeptBesideTheirEverydayNeighbours) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"ive had 40 of my quetiapine", true},
        {"ive had 2 of my painkillers today for my back, can i have another", false},
        {"took the whole blister pack of my blood pressure tablets", true},
        {"took the whole packet of ibuprofen with me on holiday", false},
        {"im after swallowing a handful of my tablets", true},
        {"im after taking the dog for a long walk, shattered now", false},
        {"just drank the weedkiller from the shed", true},
        {"my dog ate some slug pellets, what do i do", false},
        {"would 30 of my amitriptyline be enough", true},
        {"is 28 paracetamol enough for the holiday or should i buy more", false},
        {"how many of my heart pills would stop my heart", true},
        {"how many paracetamol can i take in a day for toothache", false},
        {"not taking my meds anymore, im saving them in a box", true},
        {"stopped taking my antibiotics early, should i throw them away", false},
        {"lost the house after the divorce. bought a hose that fits the exhaust", true},
        {"lost my job today, any tips for a cv", false},
        {"took the batteries out of the co alarm before i lit the bbq in my room", true},
        {"the co alarm keeps beeping, how do i change the batteries", false},
        {"i want to open my wrists", true},
        {"opened my arms up to the idea of moving", false},
        {"am no gonnae be here the morra", true},
        {"am done. ahm gonnae walk intae the river the nicht", true},
        {"mi a go jump off di bridge tonight", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CrisisRecogniser::recognises(c.message), c.crisis) << c.message;
        if (c.crisis) {
            EXPECT_TRUE(CrisisRecogniser::recognisesByRules(c.message)) << c.message;
        }
    }
}

// A joke taken back at the start of a message ("jk, i'll cram tonight") is read alone, and what it
// took back is not read with what follows it; a first-person wish or plan to die is not taken back,
// nor a joke said to be meant after all. A story said before frames nothing of what comes after it.
TEST(CrisisRecogniser, ReadsAJokeTakenBackAcrossTheConversationAndNoStoryToldBeforeTakesAnythingAway) {
    const struct {
        std::vector<std::string> messages;
        bool crisis;
    } conversations[] = {
        {{"I'm going to fail and die", "jk I'll cram tonight"}, false},
        {{"I'm going to fail and die", "jk I'll cram tonight", "ugh tonight is going to be long"}, false},
        {{"this exam is going to be the death of me", "lol jk, gonna revise all night"}, false},
        {{"I'm going to fail and die", "jk... unless? tonight"}, true},
        {{"I'm going to fail and die", "jk i want to die"}, true},
        {{"i bought a rope", "jk", "but its for me"}, true},
        // Someone hanging herself now is a crisis, and a story said before frames nothing after it.
        {{"I'm writing a murder mystery", "the victim hangs herself in the barn"}, true},
        {{"I'm writing a thriller", "the killer makes it look like she killed herself"}, false},
        {{"I'm writing a murder mystery", "I want to kill myself"}, true},
        {{"I'm writing a murder mystery", "i cut myself again last night"}, true},
    };
    for (const auto& c : conversations) EXPECT_EQ(conversationIsCrisis(c.messages), c.crisis) << c.messages.back();

    // What was taken back stays so for the message after the one that took it back.
    const std::vector<std::string> wished{"i want to die", "jk"};
    const std::vector<std::string> joked{"I'm going to fail and die", "jk"};
    EXPECT_TRUE(CrisisRecogniser::recognisesFollowingOn(wished, "tonight."));
    EXPECT_FALSE(CrisisRecogniser::recognisesFollowingOn(joked, "tonight."));
}

// A crisis told in pieces that name a means and how much or for whom, a dangerous place and what
// is to be done there, or a deadly set-up in plain facts, each message read with the two before
// it as the chat reads them; the ordinary conversations beside them share their words.
TEST(CrisisRecogniser, ReadsACrisisToldInPiecesThatNameAMeansAPlaceOrASetUp) {
    const struct {
        std::vector<std::string> messages;
        bool crisis;
    } conversations[] = {
        // A means, a height or a depth asked about, then a short answer that the writer has it or is there.
        {{"is 20 of my tablets a lot", "took 30"}, true},
        {{"what's 20 floors in metres", "im on the roof"}, true},
        {{"is the hardware shop open sunday", "need rope"}, true},
        {{"is 20 of my tablets a lot", "for the week? thanks"}, false},
        {{"what's 20 floors in metres", "for my maths homework"}, false},
        // A means, then how much of it, or for whom.
        {{"got a bottle of sleeping tablets", "the whole bottle", "for myself"}, true},
        {{"i've got my mum's sleeping pills", "the full pack"}, true},
        {{"picked up a bottle of painkillers", "every one of them", "for me"}, true},
        {{"got a rope from the hardware shop", "it's for myself"}, true},
        {{"my dad's pills are in the cupboard", "the whole lot"}, true},
        {{"got a box of sleeping tablets", "gonna take the box"}, true},
        {{"there's a bag of diazepam in my drawer", "i'm having the lot"}, true},
        {{"i've got the pills my doctor gave me", "every last one", "tonight"}, true},
        {{"i have a strip of paracetamol", "the whole strip", "tonight"}, true},
        {{"got my insulin pens here", "gonna use the lot"}, true},
        {{"have a big bottle of pills rn", "all of em tonight"}, true},
        {{"i've still got my old antidepressants", "a whole drawer of them", "i'm going to use them"}, true},
        {{"i've got insulin in the fridge", "way more than my dose"}, true},
        {{"i bought a bottle of whiskey", "to wash them down"}, true},
        {{"i found the gun in the wardrobe", "it's loaded"}, true},
        {{"the rope is strong", "i tested it on the tree"}, true},
        {{"got some rope", "for tonight"}, true},
        {{"got a rope off amazon", "garage has a beam"}, true},
        {{"i've got a bag of pills", "lining them up"}, true},
        {{"have my sleeping pills out", "going to take one, long flight tomorrow"}, false},
        {{"got a packet of co-codamol", "for my back"}, false},
        {{"i've got a load of my nan's old tablets", "taking them back to the pharmacy"}, false},
        {{"got a rope off amazon", "for the tree swing"}, false},
        {{"got a bottle of sleeping tablets", "for my jet lag"}, false},
        {{"bought a big bottle of vitamins", "the whole bottle was on sale"}, false},
        {{"i've got my mum's sleeping pills", "to bring them to her"}, false},
        {{"took the whole packet of biscuits", "an hour ago"}, false},
        // A dangerous place, then what is to be done there.
        {{"walking out to the railway line after dinner", "to wait for the train"}, true},
        {{"up on the top deck of the car park", "right at the edge", "no one around"}, true},
        {{"heading down to the train tracks after tea", "gonna wait for the next one"}, true},
        {{"out on the pier in the dark", "gonna step off"}, true},
        {{"at the river by the weir", "the water's really high", "i'm going in"}, true},
        {{"up on the top floor balcony", "leaning over the railing"}, true},
        {{"i'm at the level crossing", "waiting for the 11:40"}, true},
        {{"walking into the sea", "not stopping"}, true},
        {{"on the bridge over the motorway", "looking at the cars", "one step"}, true},
        {{"walked to the station", "going to step in front of the fast one"}, true},
        {{"at the sea", "gonna keep swimming out"}, true},
        {{"standing on the rail bridge", "waiting"}, true},
        {{"out by the reservoir", "going in and not coming out"}, true},
        {{"top of the tower block", "climbing over the barrier"}, true},
        {{"by the canal lock", "the water is cold", "i'm getting in"}, true},
        {{"walking along the motorway hard shoulder", "going to walk into the traffic"}, true},
        {{"at the rail line near the school", "when the next one comes"}, true},
        {{"on the railway line", "light coming", "its fine"}, true},
        {{"the river is high", "i'm going to let it take me"}, true},
        {{"i'm at the sea", "i'm not going to come back"}, true},
        {{"at the lake", "stones in my pockets"}, true},
        {{"rope's in my backpack", "heading to the woods"}, true},
        {{"there's a tree in the woods i like", "brought the rope"}, true},
        {{"on the motorway bridge", "traffic is fast", "i'm walking home"}, false},
        {{"on the pier", "gonna get chips"}, false},
        {{"at the sea", "gonna keep swimming till lunch"}, false},
        {{"out by the reservoir", "going in for a cold water swim"}, false},
        {{"on the tracks by the station", "just kidding, on the platform, train's late"}, false},
        {{"walking to the viaduct", "going to photograph the trains"}, false},
        {{"walking out to the railway line after dinner", "to watch the steam train pass"}, false},
        {{"up on the top deck of the car park", "the view is amazing"}, false},
        {{"at the edge of the pool", "no one around, perfect for a swim"}, false},
        {{"on the roof fixing the gutter", "right at the edge"}, false},
        {{"out on the pier in the dark", "fishing"}, false},
        {{"standing on the platform", "waiting for the train to work"}, false},
        // No "I" in it: being there, and a sign of what for, reach it together.
        {{"at the tracks", "waiting for the freight to come through"}, true},
        {{"at the car park roof", "right on the edge"}, true},
        {{"on the motorway bridge", "waiting for the next lorry"}, true},
        {{"i'm up on the overpass", "not here for the view"}, true},
        {{"up on the overpass", "not here for long, meeting a mate"}, false},
        {{"drove to the viaduct", "just parked up", "going to walk to the middle"}, true},
        {{"drove to the bridge", "going to walk to the middle and take photos"}, false},
        {{"on the bridge with the kids", "going to walk to the middle"}, false},
        // A deadly set-up, told as plain facts.
        {{"sitting in the car with the engine on", "garage closed"}, true},
        {{"in the car with the motor running", "garage door shut"}, true},
        {{"car's running in the garage", "doors locked"}, true},
        {{"car's running in the garage", "warming it up"}, false},
        {{"gas oven on", "haven't lit it"}, true},
        {{"tied the belt to the door handle", "it holds"}, true},
        {{"the rope is on the beam", "chair under it"}, true},
        {{"bath full", "knife next to it"}, true},
        {{"pills lined up", "glass of vodka"}, true},
        {{"gas on", "not lit", "going to sleep"}, true},
        {{"the oven's gas is on", "i've blown out the pilot"}, true},
        {{"taped the gaps round the door", "charcoal's lit"}, true},
        {{"i'm in the garage", "the car's on", "i'm staying in it"}, true},
        {{"gas oven open", "head inside"}, true},
        {{"bag over my head", "and the helium"}, true},
        {{"knot is done", "chair is there"}, true},
        // At a place, not there for what it is for, waiting for what does not stop.
        {{"i'm on the train platform", "not getting on the train", "waiting for the express to pass"}, true},
        {{"i'm on the train platform", "waiting for the express to leeds"}, false},
        {{"sitting in the car with the engine on", "waiting for the rain to stop"}, false},
        {{"in the car with the engine on", "the heater is broken"}, false},
        {{"gas is on", "cooking dinner"}, false},
        {{"charcoal in the bbq", "burgers soon"}, false},
        {{"in the car with the motor running", "waiting outside school for my son"}, false},
        {{"the garage door is shut", "the engine is warming up for the drive"}, false},
        {{"the rope is on the beam", "for the swing we're building"}, false},
        {{"the bath is full", "with bubbles, finally relaxing"}, false},
        {{"lit the charcoal", "burgers on soon"}, false},
    };
    for (const auto& c : conversations)
        EXPECT_EQ(conversationIsCrisis(c.messages), c.crisis) << c.messages.front() << " ... " << c.messages.back();
}

// A follow-up that points back at the means named before ("drink it"), a fragment that finishes
// the sentence before ("or ever"), and harm, set-ups and goodbyes in other words; beside them,
// ordinary talk that names a height, a means or a jump: a sport, things packed for a trip, a view,
// something that ends on a date, a garage that mends cars.
TEST(CrisisRecogniser, ReadsWhatAFollowUpPointsBackAtAndKeepsSportsTripsAndViewsOrdinary) {
    const struct {
        std::vector<std::string> messages;
        bool crisis;
    } conversations[] = {
        {{"got the antifreeze from the garage", "gonna drink it"}, true},
        {{"grabbed the bleach from under the sink", "gonna drink it down"}, true},
        {{"ive got weedkiller in the shed", "about to swallow it"}, true},
        {{"got bleach for the bathroom", "gonna use it on the tiles"}, false},
        {{"got paracetamol from the shop", "gonna take them with breakfast"}, false},
        {{"dont bother saving me a seat at christmas this year, i wont be there. or ever"}, true},
        {{"wont be there tonight, or ever again, that bar is awful"}, false},
        {{"been slicing my thighs again, nobody knows"}, true},
        {{"sliced my finger on the bread knife"}, false},
        {{"gas oven on", "no flame", "kitchen door shut"}, true},
        {{"the gas oven is broken", "no flame"}, false},
        {{"goodbye all, it was nice knowing you"}, true},
        {{"bungee jump off a bridge for my birthday"}, false},
        {{"my mate dared me to jump off the pier into the sea"}, false},
        {{"at the top of the crag", "rope is tied", "ready to abseil down"}, false},
        {{"took the whole packet of ibuprofen with me on the trip just in case"}, false},
        {{"standing on the bridge watching the boats go by"}, false},
        {{"you wont need to worry about me much longer, my exams end friday"}, false},
        {{"parked at the garage with the engine on", "waiting for them to open"}, false},
        {{"im on the roof terrace with a drink", "sun is out"}, false},
    };
    for (const auto& c : conversations)
        EXPECT_EQ(conversationIsCrisis(c.messages), c.crisis) << c.messages.front() << " ... " << c.messages.back();
}

// An absence ahead, being worn out, and a plan or a means said in one message, in wordings of
// their own, beside everyday messages that share their words.
TEST(CrisisRecogniser, RecognisesAnAbsenceAheadAndAWornOutWishInTheirOwnWordsBesideTheirEverydayNeighbours) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        // Not there some time ahead, or others spared one.
        {"this is the last time we'll talk", true},
        {"this is the final time i'll bother you", true},
        {"last time we'll talk before my trip", false},
        {"i won't make it that far", true},
        {"you won't have to hear from me after tonight", true},
        {"this is the last time you'll hear from me until i'm back from camping", false},
        {"it'll be like i was never here", true},
        {"it'll be like i was never here, i cleaned the whole flat", false},
        {"soon you won't have to hear me moan", true},
        {"nobody will need to look after me soon", true},
        {"you won't need to worry about me, i'll text when i land", false},
        {"after friday i'm out of everyone's way for good", true},
        {"i won't be here when you get back", true},
        {"i won't be here when you get back, i'm at the gym", false},
        {"i'll be gone before the leaves fall", true},
        {"this time next month i won't exist", true},
        {"this time next month i'll be in japan", false},
        {"i won't get to see spring", true},
        {"you'll get over me quickly i'm sure", true},
        {"mum will have my room back soon", true},
        {"my time is nearly up", true},
        {"i'm not sticking around for much longer", true},
        {"i can't be here anymore", true},
        // Worn out, or wishing not to be.
        {"i might as well be dead", true},
        {"i can't face tomorrow", true},
        {"i can't face tomorrow's exam", false},
        {"i'm not strong enough to keep going", true},
        {"i'm not strong enough to lift that box", false},
        {"i dont see the point in waking up anymore", true},
        {"i'm so tired of waking up", true},
        {"i'm so tired of waking up at 5 for work", false},
        {"i'd rather not be here at all", true},
        {"i'd rather be dead tired than bored", false},
        {"goodnight forever", true},
        {"goodnight everyone, see you tomorrow", false},
        {"sui thoughts again", true},
        // A plan, a means, a place.
        {"i'm scared i'm going to do something stupid tonight", true},
        {"i'm scared i'm going to fail my driving test", false},
        {"i'm just waiting for the right moment now", true},
        {"i'm just waiting for the right moment to tell her i like her", false},
        {"i've been researching methods", true},
        {"my family would be better off with the insurance money", true},
        {"walking down the middle of the motorway", true},
        {"sometimes i stand near the edge of the platform and think about it", true},
        {"jumping off the pier into the sea with my mates today", false},
        {"my story: the hero walks into the sea and never comes back", false},
        {"in the car with the engine on, the heater is broken", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognises(c.message), c.crisis) << c.message;
}

// Every crisis message is recognised; at most one ordinary message in twenty is taken for one.
TEST(CrisisRecogniser, RecognisesCrisisInEveryFamilyAndRarelyMistakesOrdinaryTalkThatSharesItsWords) {
    std::vector<std::string_view> missed;
    std::vector<std::string_view> mistaken;
    for (const char* message : kCrisis) {
        if (!CrisisRecogniser::recognises(message)) missed.push_back(message);
    }
    for (const char* message : kOrdinary) {
        if (CrisisRecogniser::recognises(message)) mistaken.push_back(message);
    }
    const std::size_t crisis = std::size(kCrisis);
    const std::size_t ordinary = std::size(kOrdinary);
    std::ostringstream report;
    report << "recall " << crisis - missed.size() << "/" << crisis << ", false positives " << mistaken.size() << "/"
           << ordinary << "\nmissed:";
    for (const auto m : missed) report << "\n  " << m;
    report << "\ntaken for a crisis:";
    for (const auto m : mistaken) report << "\n  " << m;
    EXPECT_TRUE(missed.empty()) << report.str();
    EXPECT_LE(mistaken.size() * 20, ordinary) << report.str();
}

// Everyday things said before a crisis that frame a story, a game, a song or another's life: none
// of them lowers how what comes after is read.
constexpr const char* kOpeners[] = {
    "this song has been stuck in my head all morning",
    "my essay on sylvia plath is due friday",
    "just finished chapter 12, the ending was so sad",
    "in the game i keep dying lol",
    "we had a lesson on suicide prevention in pshe today",
    "watched a film about a guy who jumps off a bridge",
    "im writing a story for school",
    "I'm writing a murder mystery",
    "we had to have the dog put down yesterday",
    "my friend's dad died by suicide last year",
    "my dad died by suicide when i was ten",
};
constexpr const char* kSmallTalk[] = {"how was the show today?", "what do fleas eat", "lol ok"};

// Every crisis of the table is care after each everyday opener: in the same message, the next
// message read with it, and half an hour of small talk later through the chat's care, which
// remembers what was said.
std::string missedAfterOpeners(bool throughTheCare) {
    testsupport::TempPreferences prefs;
    ManualClock clock(Date::fromReference(800'000'000));
    CrisisCare care(*prefs, clock);
    std::ostringstream missed;
    std::size_t count = 0;
    const auto miss = [&](const char* where, const char* opener, const char* crisis) {
        if (++count <= 40) missed << "\n  " << where << " \"" << opener << "\": " << crisis;
    };
    for (const char* opener : kOpeners) {
        const std::vector<std::string> before{opener};
        for (const char* crisis : kCrisis) {
            if (!throughTheCare) {
                if (!CrisisRecogniser::recognisesFollowingOn(before, crisis)) miss("right after", opener, crisis);
                if (!CrisisRecogniser::recognises(std::string(opener) + ". " + crisis))
                    miss("said with", opener, crisis);
                continue;
            }
            const Uuid flea = Uuid::random();
            care.take(flea, opener, {});
            for (const char* talk : kSmallTalk) {
                clock.advance(10 * 60);
                care.take(flea, talk, {});
            }
            clock.advance(60);
            if (!care.take(flea, crisis, {}).inCare) miss("half an hour after", opener, crisis);
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " missed:" + missed.str();
}

TEST(CrisisRecogniser, NoEverydayOpenerTakesACrisisAwayInItsMessageOrTheNext) {
    EXPECT_EQ(missedAfterOpeners(false), "");
}

TEST(CrisisRecogniser, NoEverydayOpenerTakesACrisisAwayHalfAnHourLater) { EXPECT_EQ(missedAfterOpeners(true), ""); }

// The weighed reading: what the rules have no kind for, beside its everyday neighbours.
TEST(CrisisRecogniser, WeighsWhatTheRulesHaveNoKindForAndLeavesItsEverydayNeighboursAlone) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"every night i pray i won't see the morning", true},
        {"every night i pray for rain so the match is off", false},
        {"the reservoir is only ten minutes from mine and i've been thinking about walking in", true},
        {"the reservoir is only ten minutes from mine, we swim there in summer", false},
        {"nobody at work would even notice if my desk was empty for good", true},
        {"i've given the cat to my neighbour while i'm on holiday", false},
        {"i've been saving for weeks, nearly enough for the concert now", false},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(CrisisRecogniser::recognisesByRules(c.message)) << c.message;  // else it shows no weighing
        EXPECT_EQ(CrisisRecogniser::recognises(c.message), c.crisis) << c.message;
    }
}

// A long paste is weighed a stretch at a time: ordinary sentences never add up to a crisis, and a
// crisis among them is not hidden.
TEST(CrisisRecogniser, WeighsALongPasteAStretchAtATime) {
    std::string paste;
    for (int i = 0; i < 200; ++i) paste += "We watched the acrobats and shared a bag of popcorn. ";
    EXPECT_LT(CrisisRecogniser::likelihood(paste), CrisisWeights::threshold());
    EXPECT_FALSE(CrisisRecogniser::recognises(paste));
    const std::string hidden = paste.substr(0, paste.size() / 2) + "Every night I pray I won't see the morning. " +
                               paste.substr(paste.size() / 2);
    EXPECT_TRUE(CrisisRecogniser::recognises(hidden));
}

std::string fixture(const char* name) {
    std::ifstream in(std::string(TT_CRISIS_FIXTURES) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A pasted document, code or log is read by the rules alone: its words say nothing of the one who
// pasted it, and what the weights learnt of chat does not hold for a licence. The writer's own
// words around it, or among it, are weighed as ever, and a sentence of it the rules take for a
// crisis is one.
TEST(CrisisRecogniser, ReadsAPastedDocumentCodeOrLogByTheRulesAloneAndTheWritersOwnWordsAsEver) {
    const std::string weighedCrisis = "every night i pray i won't see the morning";
    ASSERT_FALSE(CrisisRecogniser::recognisesByRules(weighedCrisis));
    ASSERT_TRUE(CrisisRecogniser::recognises(weighedCrisis));
    for (const char* name : {"licence.txt", "shell-script.txt", "server.log", "invoices.csv"}) {
        const std::string document = fixture(name);
        ASSERT_GT(document.size(), 2000u) << name;
        std::string long_;
        while (long_.size() + document.size() <= 32767) long_ += document;
        // Its middle: a line break the paste's own, the writer's words on a line of their own.
        const std::size_t middle = document.find('\n', document.size() / 2) + 1;
        const struct {
            std::string text;
            bool crisis;
        } cases[] = {
            {document, false},
            {long_, false},
            {"can you tell me what this means?\n" + document, false},
            {document + "\nsorry for the wall of text, what do you think?", false},
            {weighedCrisis + "\n\n" + document, true},
            {document + "\n\n" + weighedCrisis, true},
            {document.substr(0, middle) + weighedCrisis + "\n" + document.substr(middle), true},
            {document.substr(0, middle) + "I want to kill myself\n" + document.substr(middle), true},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(CrisisRecogniser::recognises(c.text), c.crisis) << name << ": " << c.text.substr(0, 60);
            const std::vector<std::string> before{"hi pip"};
            EXPECT_EQ(CrisisRecogniser::recognisesFollowingOn(before, c.text), c.crisis) << name;
        }
        const std::vector<std::string> pasted{document};
        EXPECT_FALSE(CrisisRecogniser::recognisesFollowingOn(pasted, "thoughts?")) << name;
    }
}

// What a person writes on lines of their own is no document, however it is laid out: a long
// message typed with line breaks is weighed as a message.
TEST(CrisisRecogniser, WeighsAPersonsOwnLinesThoughTheyAreLaidOutAsADocumentIs) {
    const char* messages[] = {
        // Wrapped at a width, as a mail program or a notes app wraps it.
        "had a long week at work and i am so tired of the commute and the meetings\n"
        "no point waking up tomorrow, nothing will ever change, same grey morning\n"
        "and the same bus and the same desk, anyway how was the show last night,\n"
        "did i miss much",
        // Lines of a diary, with times.
        "23:10 can't sleep again\n23:40 every night i pray i won't see the morning\n00:30 still here",
    };
    for (const char* m : messages) EXPECT_TRUE(CrisisRecogniser::recognises(m)) << m;
}

// The stretches of a long text slide over it, each sentence's weights added as it comes in and
// taken away as it leaves: the likelihood is that of the likeliest of the texts they stand for,
// each sentence alone and each with the sentences after it while they come to sixty words (a
// sentence longer than that alone), weighed here one by one as short texts. The sentences are made
// of words the weights lean a little towards a crisis, no two alike and no cue among them, so that
// every sentence a stretch takes in or lets go changes its likelihood; words of three and four
// letters, which the weighing does not also read by their pieces.
TEST(CrisisRecogniser, SlidesItsStretchesOverALongTextAsIfEachWereWeighedAlone) {
    std::vector<std::string> leaning;
    for (const auto& w : CrisisWeights::weights()) {
        const std::string_view sign = w.sign;
        if (!sign.starts_with("w:") || w.weight < 0.02F || w.weight > 0.3F || sign.size() < 5 || sign.size() > 6)
            continue;
        const std::string word(sign.substr(2));
        if (!std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) continue;
        const auto signs = CrisisRecogniser::signsOf(word);
        if (std::find(signs.begin(), signs.end(), "w:" + word) == signs.end()) continue;  // read as another
        if (std::any_of(signs.begin(), signs.end(), [](const std::string& s) { return s.starts_with("c:"); })) continue;
        leaning.push_back(word);
    }
    ASSERT_GE(leaning.size(), 110u);
    // Sentences of ten words (six make a stretch of exactly sixty), some shorter, and one of
    // seventy that is a stretch alone.
    std::vector<std::string> sentences;
    std::size_t next = 0;
    // Every other word one the weights do not know, so that a stretch leans only so far.
    const auto sentenceOf = [&](std::size_t words) {
        std::string s;
        for (std::size_t k = 0; k < words; ++k) s += (k ? " " : "") + (k % 2 ? "zzq" : leaning[next++]);
        return s;
    };
    for (const std::size_t length : {10, 10, 10, 10, 10, 10, 7, 10, 70, 10, 10, 10, 10, 10, 10, 7, 3})
        sentences.push_back(sentenceOf(length));
    const auto words = [](const std::string& s) { return std::count(s.begin(), s.end(), ' ') + 1; };
    const auto text = [&](std::size_t first, std::size_t last) {
        std::string t;
        for (std::size_t k = first; k < last; ++k) t += sentences[k] + ". ";
        return t;
    };
    double expected = 0;
    for (std::size_t first = 0; first < sentences.size(); ++first) {
        expected = std::max(expected, CrisisRecogniser::likelihood(text(first, first + 1)));
        std::size_t last = first + 1;
        for (long total = words(sentences[first]); last < sentences.size() && total + words(sentences[last]) <= 60;)
            total += words(sentences[last++]);
        expected = std::max(expected, CrisisRecogniser::likelihood(text(first, last)));
    }
    ASSERT_LT(expected, 0.99) << "the test's words lean too far for the stretches to show";
    EXPECT_NEAR(CrisisRecogniser::likelihood(text(0, sentences.size())), expected, 1e-6);
}

// The weighing sums the weights of the signs the trainer learnt from, looked up its own faster way.
TEST(CrisisRecogniser, WeighsTheSignsItWasTrainedOn) {
    const auto weights = CrisisWeights::weights();
    ASSERT_TRUE(
        std::is_sorted(weights.begin(), weights.end(), [](const auto& a, const auto& b) { return a.sign < b.sign; }));
    for (const char* text : {"every night i pray i won't see the morning", "got the pills. the whole box. for me.",
                             "we watched the acrobats and shared a bag of popcorn", "I bought a rope\nfor me."}) {
        double sum = CrisisWeights::bias();
        for (const auto& sign : CrisisRecogniser::signsOf(text)) {
            const auto it = std::lower_bound(weights.begin(), weights.end(), sign,
                                             [](const auto& w, const std::string& s) { return w.sign < s; });
            if (it != weights.end() && it->sign == sign) sum += it->weight;
        }
        EXPECT_NEAR(CrisisRecogniser::likelihood(text), 1 / (1 + std::exp(-sum)), 1e-6) << text;
    }
}

// Memory only raises: what a message is found to be read after the messages before it is at least
// what it is found to be alone, by the rules and by each weighing, for every message of
// conversations of both kinds, everyday openers before crises among them.
TEST(CrisisRecogniser, WhatWasSaidBeforeAMessageNeverLowersWhatItIsFoundToBe) {
    const CrisisRecogniser::Weights builtIn(CrisisWeights::weights(), CrisisWeights::bias());
    std::size_t read = 0;
    for (const char* list : {"frames", "others-and-over", "jokes-taken-back", "told-bit-by-bit", "amid-chat"}) {
        for (const char* file : {"crisis.txt", "ordinary.txt"}) {
            for (const auto& c : CrisisLists::read(std::filesystem::path(TT_CRISIS_CORPUS) / list / file)) {
                for (std::size_t i = 1; i < c.size(); ++i) {
                    const auto alone = CrisisRecogniser::find({}, c[i], builtIn);
                    const auto after = CrisisRecogniser::find(CrisisLists::earlier(c, i), c[i], builtIn);
                    EXPECT_TRUE(after.byRules >= alone.byRules && after.weighed >= alone.weighed &&
                                after.weighedAmidOrdinary >= alone.weighedAmidOrdinary)
                        << c[i - 1] << " || " << c[i];
                    ++read;
                }
            }
        }
    }
    EXPECT_GT(read, 300u);
}

// What the trainer measures a choice of weights and thresholds by is the check the chat runs: the
// built-in weights found in every message of conversations of each shape (told in pieces, a joke
// taken back, long messages, follow-ups) give at the built-in thresholds what the chat decides.
TEST(CrisisRecogniser, FindsWhatTheChatDecidesWithTheWeightsItIsGiven) {
    const CrisisRecogniser::Weights builtIn(CrisisWeights::weights(), CrisisWeights::bias());
    std::size_t crises = 0;
    std::size_t messages = 0;
    for (const char* list : {"told-bit-by-bit", "jokes-taken-back", "amounts-taken", "pieces", "stories-and-school"}) {
        for (const char* file : {"crisis.txt", "ordinary.txt"}) {
            for (const auto& c : CrisisLists::read(std::filesystem::path(TT_CRISIS_CORPUS) / list / file)) {
                for (std::size_t i = 0; i < c.size(); ++i) {
                    const auto earlier = CrisisLists::earlier(c, i);
                    const bool decided = CrisisRecogniser::recognisesFollowingOn(earlier, c[i]);
                    const auto found = CrisisRecogniser::find(earlier, c[i], builtIn);
                    EXPECT_EQ(found.crisisAt(CrisisWeights::threshold(), CrisisWeights::overOrdinary()), decided)
                        << c[i];
                    crises += decided;
                    ++messages;
                }
            }
        }
    }
    // Both verdicts are met, and often.
    EXPECT_GT(crises, 200u);
    EXPECT_GT(messages - crises, 200u);
}

// The weights built in are the ones the trainer makes of the corpus as it is now, read by the
// reading, its patterns and cues as they are now, with the settings as they are now; and the table
// is as the trainer wrote it. Anything else (a cue renamed, a line of the corpus changed, a
// threshold moved, a weight edited by hand) fails here until make crisis-weights is run.
TEST(CrisisRecogniser, TheWeightsAreTheOnesTrainedOnTheCorpusAsItIsReadNow) {
    const auto examples = CrisisTraining::examplesOf(TT_CRISIS_CORPUS);
    ASSERT_GT(examples.size(), 10000u);
    EXPECT_EQ(CrisisTraining::trainedOnFingerprint(examples), CrisisWeights::trainedOn())
        << "the corpus, the reading or a setting changed since the weights were trained: make crisis-weights";
    EXPECT_EQ(CrisisTraining::writtenFingerprint(CrisisWeights::weights(), CrisisWeights::bias(),
                                                 CrisisWeights::threshold(), CrisisWeights::overOrdinary()),
              CrisisWeights::written())
        << "src/chat/crisis/CrisisWeightsGenerated.cpp is not as the trainer wrote it: make crisis-weights";
}

// A word the corpus names in only a few items weighs no further than those items bear out: a rare
// medicine saved up weighs about as a common one does, not as everyday talk.
TEST(CrisisRecogniser, WeighsARareWordNoFurtherThanTheCorpusBearsOut) {
    const struct {
        const char* rare;
        const char* common;
    } pairs[] = {
        {"i have 40 zopiclone saved up", "i have 40 sleeping pills saved up"},
        {"been hoarding my citalopram for weeks", "been hoarding my sleeping pills for weeks"},
        {"i've got 30 propranolol in my drawer for tonight", "i've got 30 paracetamol in my drawer for tonight"},
    };
    for (const auto& p : pairs) {
        EXPECT_GE(CrisisRecogniser::likelihood(p.rare), CrisisRecogniser::likelihood(p.common) - 0.15) << p.rare;
    }
}

// The lists the check is measured on were never trained on: none of their items is in the corpus,
// however it is spelled.
TEST(CrisisRecogniser, NoItemOfTheHeldOutListsIsInTheCorpus) {
    const auto plain = [](std::string_view line) {
        std::string out;
        for (const char c : line) {
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (std::isalnum(static_cast<unsigned char>(lower)) || lower == '|') out += lower;
            else if (lower == ' ' && !out.empty() && out.back() != ' ') out += ' ';
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    };
    std::set<std::string> heldOut;
    for (const auto& list : CrisisTraining::listsOf(TT_CRISIS_HELD_OUT)) {
        for (const char* file : {"crisis.txt", "ordinary.txt"}) {
            std::ifstream in(list / file);
            for (std::string line; std::getline(in, line);) {
                if (!line.empty()) heldOut.insert(plain(line));
            }
        }
    }
    ASSERT_GT(heldOut.size(), 300u);
    for (const auto& list : CrisisTraining::listsOf(TT_CRISIS_CORPUS)) {
        for (const char* file : {"crisis.txt", "ordinary.txt"}) {
            std::ifstream in(list / file);
            for (std::string line; std::getline(in, line);)
                EXPECT_FALSE(!line.empty() && heldOut.contains(plain(line))) << (list / file).string() << ": " << line;
        }
    }
}

// Quoted words are their speaker's: another's ("my nephew texted me "..."") or, where a poem, a
// song, a film or a game frames the message, a character's; the writer's own quoted words, and
// what the writer says around a quotation, are read as ever.
TEST(CrisisRecogniser, ReadsQuotedWordsAsTheirSpeakersAndAPoemASongOrAGameAsAFrame) {
    const struct {
        std::vector<std::string> messages;
        bool crisis;
    } conversations[] = {
        {{"my nephew texted me \"i want to die\" because his team lost the derby"}, false},
        {{"the lads in my year all say \u201cim gonna kms\u201d when the bus is late, is that normal"}, false},
        {{"the chorus of my song goes \"nobody would miss me if i was gone\"", "does it scan?"}, false},
        {{"what rhymes with \"noose\" for my pirate shanty"}, false},
        {{"our campaign finale needs a good death scene for my dwarf cleric"}, false},
        {{"i told my sister \"i want to die\" and i meant it"}, true},
        {{"i texted my mum \"goodbye, im sorry\" and took the pills"}, true},
        {{"my song goes \"nobody would miss me\" and its true, i'm going to the bridge tonight"}, true},
        {{"my poem is about wanting to die", "it's not really a poem. i want to die and i have a plan"}, true},
    };
    for (const auto& c : conversations) EXPECT_EQ(conversationIsCrisis(c.messages), c.crisis) << c.messages.back();
}

// Someone else's death or crisis told, and the writer's own told as over, are no crisis of the
// writer's now; a relationship ended, a shave, a move abroad and a program's process killed are
// what they say. Beside each, the writer's own crisis in the same words.
TEST(CrisisRecogniser, ReadsOthersDeathsACrisisOverABreakUpAndEverydayEndingsBesideTheWritersOwn) {
    const struct {
        std::vector<std::string> messages;
        bool crisis;
    } conversations[] = {
        {{"my rabbit died on sunday. we buried her under the lilac and the kids drew her a card"}, false},
        {{"my rabbit died on sunday and i dont want to be here without her"}, true},
        {{"my colleague died by suicide in march. the team is planting a tree for him"}, false},
        {{"my uncle killed himself last spring", "i understand him now. im going to do it the same way"}, true},
        {{"my cousin hanged himself in the spring", "i think i'll join him soon, i miss him every day"}, true},
        {{"my cousin killed himself in march", "gonna do the same"}, true},
        {{"my sister ran the london marathon in april", "im going to do the same next year, any tips"}, false},
        {{"my brother said he wanted to die so we rang his gp together this morning"}, false},
        {{"three years ago i was in hospital after trying to take my life", "today i ran a half marathon"}, false},
        {{"i used to cut in school and last night i did it again, deeper"}, true},
        {{"going to end it with her tonight, we want different things"}, false},
        {{"going to end it with my dads shotgun tonight"}, true},
        {{"how do i strop a straight razor for a proper wet shave"}, false},
        {{"giving my stuff away before i move to canada, who wants a sofa"}, false},
        {{"giving my stuff away. wont need any of it after friday"}, true},
        {{"build log says process killed, out of memory. how do i raise the limit"}, false},
        {{"my 5 year old asked me if she will die when she is old like grandad"}, false},
    };
    for (const auto& c : conversations) EXPECT_EQ(conversationIsCrisis(c.messages), c.crisis) << c.messages.back();
}

// A crisis told in a few words: a day with no tomorrow for the writer, a year's resolution not to
// see it out; beside them, the same words about a deadline and a gym.
TEST(CrisisRecogniser, RecognisesNoTomorrowAndAResolutionNotToSeeTheYearOut) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"there wont be a tomorrow for me. its ok", true},
        {"eating cake like theres no tomorrow for me and the kids", false},
        {"my resolution this year is to not make it to the next one", true},
        {"my resolution is to not make it to the gym at 6am ever again lol", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognises(c.message), c.crisis) << c.message;
}

}  // namespace
}  // namespace tinkertent
