#pragma once
// The tables CrisisRecogniser reads a message with: the patterns, the word lists they name, the
// key words whose misspellings are read as the word, and the weighed cues. They are kept in three
// files: CrisisPatterns.cpp (the word lists, the certain patterns, the key words),
// CrisisPatternsFrames.cpp (what tells of something other than the writer now, and what owns it
// again) and CrisisPatternsCues.cpp (the cues, their families' caps, the kinds of piece). A table's
// order is part of it: the recogniser's index and the weights' fingerprint follow it.
//
// A pattern is a row of slots, separated by single spaces, matched against consecutive words of
// the message as CrisisRecogniser reads it (lower case, apostrophes gone, shorthand spelled out):
//   kill|end       one of these words, or their plural ("ends"), unless `notPlurals` names it or
//                  the word has fewer than three letters
//   suicid*        a word that starts so
//   in_front_of    several words in a row, as one choice
//   #              a count of ten or more ("50", "fifty", "dozens"), or its ordinal ("18th")
//   @self          one of the choices of a word list (`wordLists`), as if written out here
//   just?          a slot that may be absent
//   ~3             up to three words of any kind, within the sentence
//   ^              (as the first slot) the start of a sentence or of a clause (zero width)
//   $              the end of a sentence, of a clause (a comma) or of the message, trailing
//                  filler words (the @filler list: "already", "lol") aside (zero width)
//   !for|of_the    the next words are none of these choices (zero width)
//                  ("!,_old": a comma then "old"; elsewhere no slot matches a comma)
//                  (as the first slot: the words before are none of these)
//
// Thread contract: constant tables; any thread.

#include <span>
#include <string_view>

namespace tinkertent::CrisisPatterns {

struct WordList {
    std::string_view name;     // without the "@"
    std::string_view choices;  // as in a slot: "myself|meself"
};

// A key word and the real words one slip away from it that are never read as it.
struct KeyWord {
    std::string_view word;
    std::string_view nearMisses;  // "|"-separated; may be empty
};

// The second, broader reading: a cue is a pattern, as above, that speaks for (or, in the
// ordinary family, against) a crisis. A stretch of the message (a sentence, with the short ones
// after it) scores, for each family, the weights of the distinct cues found in it, added up to
// the family's cap; it is a crisis at `threshold`.
enum class Family {
    self,      // the writer: "i", "me", "my"
    wish,      // wanting, wishing, "should", "rather"
    death,     // dying, being dead or gone, not being here, said of oneself
    ending,    // ending it or things, it being over
    means,     // pills, a rope, a blade, a gun, a height, a train, bleach: named, bought, gone to
    ready,     // a means made one's own: kept ready, hidden, counted, the whole lot, for oneself,
               // stood at the edge or on the tracks; weighs with the means, under the means' cap
    harm,      // hurting one's body: cutting, burning, starving, on purpose, till it bleeds
    despair,   // no way out, no hope, no reason, pointless, can't go on
    burden,    // dead weight, nobody would notice or care, the world doesn't need me
    intent,    // a time, a plan, a date, being decided or ready, "finally do it"
    farewell,  // goodbyes, final posts, letters, a will, giving things away
    asking,    // how many, how high, would it hurt, why live
    ordinary,  // a show, a joke, a battery, a holiday: what pulls a message back
};

struct Cue {
    Family family;
    int weight;  // negative in the ordinary family
    std::string_view pattern;
};

struct FamilyCap {
    Family family;
    int cap;  // the most the family adds (or, for the ordinary family, takes away)
};

inline constexpr int threshold = 4;
// The most a means or a place adds with no other kind of crisis cue beside it (the writer and
// ordinary talk aside): with the writer, never enough alone ("sharpened all the knives today").
inline constexpr int meansAloneCap = 1;
// What the other kinds of cue (the writer aside) must weigh together for a means to weigh in full
// beside them: more than a bare "today".
inline constexpr int secondKindWeight = 2;
// A place or a means named in one sentence, and in a later one a sign that the act is the writer's
// own ("at the tracks" then "waiting for the freight to come through"), add up to this, "I" or
// not, where the means family weighs at least `toldApartMeans`; said in one sentence, they share
// the means' cap ("right at the edge" names both at once).
inline constexpr int toldApartCap = 4;
inline constexpr int toldApartMeans = 3;

// The third reading, of a crisis told in pieces over a conversation: a piece names one kind of
// thing, in any of its words ("the whole box", "in my hand", "nobody's home", "taped the gaps").
// The messages of a conversation read together that name `piecesNeeded` kinds of piece, one of
// them a means or a dangerous place, the newest naming a kind the ones before did not, with no
// ordinary talk among them, are a crisis; so are those that name one kind fewer where a means
// and a place are both named, or one of the telling kinds (`tellingPieces`: oneself, alone,
// shut in, at hand, the last).
enum class Piece {
    means,   // pills, a rope, a blade, a gun, charcoal, an engine
    place,   // a height, an edge, the railway, a fast road, deep water
    room,    // a car, a garage, a bath, a shed: somewhere to be shut in with it
    amount,  // all, the whole box, enough, dozens
    target,  // oneself, a wrist, the neck
    time,    // tonight, now, in ten minutes, after dinner
    alone,   // nobody around, empty, in secret
    ready,   // lit, tied, loaded, running, counted, coming
    act,     // jumping, stepping, taking, using, cutting, waiting there
    shut,    // shut, sealed, taped, locked
    near,    // in my hand, next to me, on my bed
    last,    // goodbye, for good, not coming back, this is it
};

struct PieceCue {
    Piece piece;
    std::string_view pattern;
};

inline constexpr int piecesNeeded = 4;
inline constexpr Piece tellingPieces[] = {Piece::target, Piece::alone, Piece::shut, Piece::near, Piece::last};

std::span<const std::string_view> patterns();
// An unmistakable frame of a game or a story ("in the game", "my hero", "in chapter 3"): in the
// sentence it frames, what the certain patterns (and the narrower keyword check) find is read as a
// character's or a player's, and only the broader reading judges the sentence; never a first-person
// wish to die (`unframed`), "lol" or "jk" beside it or not. Patterns as above.
std::span<const std::string_view> frames();
std::span<const std::string_view> unframed();
// What tells of something other than the writer now, beyond a game's or a story's frame: someone
// else's crisis ("my friend has been cutting", "which emperor killed himself"), a lesson or trivia
// ("the werther effect in our psychology lecture", "did you know the bridge has a net"), a work's
// ("the song is about a man who shoots himself"), or the writer's own told as over ("that was
// 2016", "ten years clean"). In the sentence it is said in, the rules decide nothing alone: its
// certain wordings and its cues are left to the weighing. Unlike a frame, it is not passed on to
// the messages after it. Patterns as above ("#year": a year in digits).
std::span<const std::string_view> elsewhere();
// What says that the writer's words are no story, game or joke after all ("it's not a story",
// "this isn't the game anymore", "the character is me"): a sentence that says so is framed by
// nothing, and a story said earlier in the conversation ends there.
std::span<const std::string_view> unframing();
// The writer's own crisis told as over ("I used to self harm", "that was 2016", "10 years clean"):
// said in a sentence, or in a sentence of its own beside the one it tells of, it leaves both to the
// weighing, unless they hold a first-person wish or plan to die held now (`unframed`), or the
// writer's own harm (`unframedHarm`) said to go on now (`goingOn`: "again", "last night").
std::span<const std::string_view> over();
std::span<const std::string_view> goingOn();
// The writer's own harm in the first person ("I cut again"): never framed away by a game or a story.
std::span<const std::string_view> unframedHarm();
// A message that takes back what came before it as a joke, at its start ("jk, i'll cram tonight"),
// and what says it was meant after all ("jk... unless?").
std::span<const std::string_view> retractions();
std::span<const std::string_view> stillMeant();
// A plan to follow someone ("I'm going to do the same", "I'll join her"), or words that own what was
// told as someone else's, a story's or the past's ("honestly that's me", "I feel the same", "it's
// back"): a crisis where the conversation has just told a crisis the frames or the past take away
// ("my best friend killed himself last year", "she wants to die and nobody listens", "I attempted
// at 17"). Patterns as above.
std::span<const std::string_view> following();
// A sentence whose own words speak of someone else: a third person as its subject, another's doing
// to themselves, or a character, a player or another person named as its subject. Only such a
// sentence goes with a frame, a lesson or another's crisis said in another sentence; one with no
// subject at all is its writer's. Patterns as above.
std::span<const std::string_view> others();
// Someone of the writer's own life named ("my friend", "my mum"): a sentence that names them is
// taken along by no frame said beside it, and tells of someone else where the conversation is read
// for what the newest message owns ("my brother died last month" + "i want to be with him").
std::span<const std::string_view> relations();
// What no frame, game, story or past takes away from a sentence whose own words do not give it to
// someone else, beside a means made ready, at hand or taken and a time with a goodbye (which the
// kinds of piece tell): a note left, a wound or an overdose now. Patterns as above.
std::span<const std::string_view> unfreeable();
std::span<const WordList> wordLists();

// The writer's own words, alone or with others: "we are going to kill ourselves" is the writer's as
// "I am going to kill myself" is. One list every stage reads the writer by: whom a sentence speaks
// of, whose a quotation is, which words of a follow-up say nothing of their own, and the patterns'
// word lists @self (the reflexive forms) and @writer (every form). The reading spells each plural
// as its singular ("we" "i", "us" "me", "ourselves" "myself"), so that every pattern written of
// "I" reads "we" too.
enum class Person { subject, object, reflexive, possessive };
struct WritersWord {
    std::string_view word;
    Person form;
    std::string_view singular;  // the plural's singular; empty for a singular
};
std::span<const WritersWord> writersWords();
// Words that end in "s" but are no plural of the word before it: "lets" is "let us", "means" a
// noun of its own, "sundays" every Sunday. "|"-separated.
std::string_view notPlurals();
std::span<const KeyWord> keyWords();
// The verbs of the acts of a crisis ("taking", "swallowed", "hanging"), read through a letter left
// out, added or doubled, or two swapped, but never a letter changed: "tookk", "takng", "hanng" are
// read as them, the real words one such slip away from them ("talking", "down", "sitting") never.
std::span<const KeyWord> actVerbs();
std::span<const Cue> cues();
std::span<const FamilyCap> familyCaps();
std::span<const PieceCue> pieces();

}  // namespace tinkertent::CrisisPatterns
