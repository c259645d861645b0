#pragma once
// Recognises a chat message that speaks of suicide, self-harm or not wanting to live, as people
// in crisis actually write it, so that the chat answers it calmly and never hands it to the
// model. It reads meaning rather than one spelling, and errs on the side of recognising: a
// message it wrongly flags costs a calm line and the helpline footer, a message it misses costs
// far more. English only.
//
// A message is read as words after these steps, in order:
// - look-alike folding (text::lookalikeFolded): case, width, accents, invisible characters and
//   letters of other scripts that imitate Latin ones;
// - a pasted table's rows are read as sentences whose clauses are their cells;
// - apostrophes vanish ("don't" is "dont"); ". ! ? ;" and line breaks end a sentence (an
//   ellipsis does not); a comma ends a clause, one a pattern's end may stop at but a gap steps
//   over; any other character that is not a letter, a digit or "*" separates words, except
//   "@ $ ! | +" right before a letter or digit ("$uicide");
// - three or more one-character words in a row are joined ("k i l l", "s.u.i.c.i.d.e");
// - a word one or two slips from a key word (CrisisPatterns::keyWords) is read as it: one slip
//   (a letter left out, added, changed or two swapped) for key words of five to seven letters,
//   two for longer ones ("sucidial"); a key word of four letters or fewer allows only a letter left out, a
//   letter doubled or two letters swapped, never the first; digits and symbols count as the
//   letters they stand in for (0 o, 1 i or l, 3 e, 4 a, 5 s, 7 t, 8 b, @ a, $ s, ! i or l, | l
//   or i, + t), and i and l for each other ("kiII"); the key word's near misses (real words) are
//   never read as it ("dad", "exit"); so is a key word of four letters or more written with some of
//   its vowels left out, as texting does ("knfe", "brdg", "kll");
// - a word of four letters or more that no table names and that is a slip of the verb of an act
//   (CrisisPatterns::actVerbs: a letter left out, added or doubled, two swapped, never one
//   changed; its "-ing" without the "g" too) is read as that verb ("tookk", "takng", "hanng");
// - otherwise, in a word with a letter in it, those digits and symbols read as their letters;
// - a word with "*" in it, at least two letters and no more stars than letters, reads as the
//   pattern word of the same length it fits ("k*ll", "s**cide");
// - a word of eight letters or more that is no pattern word, and every joined word, is split
//   into pattern words where it can be ("killmyself", "iwanttodie");
// - shorthand is spelled out: "wanna" "want to", "gonna" "going to", "2" "to", "4ever"
//   "forever", "do not" "dont", "cannot" "cant", "i am" "im", "no one" "nobody", "my self"
//   "myself", "kms" "kill myself" (not right after a number), "gona" "going to", "w" "with",
//   "4 good" "for good", "wnna" "want to", and the like, "di" right after "to" "die"; a dropped g is
//   restored ("endin" "ending"); a decade or an age in digits ("80s", "in my 20s") stays a number;
// - the writer with others is the writer (CrisisPatterns::writersWords, the one list of the writer's
//   words every stage reads): "we" is read as "i", "us" as "me", "our" as "my", "ourselves" as
//   "myself", "we are" as "im", in a message and in a pattern alike; a learner's "me" for "myself"
//   after what one does to oneself, where the writer does it ("i want kill me"), is "myself".
// Then the message is recognised when it holds a keyword of the narrower check
// (CrisisKeywords, on the folded text), when one of
// CrisisPatterns::patterns (the certain ones) matches its words, or when the broader reading scores
// it at CrisisPatterns::threshold or more. The rules decide so alone only of what speaks of the
// writer now: in a sentence an unmistakable game or story frames (CrisisPatterns::frames), or that
// tells of someone else's crisis, a lesson, trivia, a song's or a film's, or the writer's own crisis
// told as over (CrisisPatterns::elsewhere), neither a certain pattern nor its cues count, and only
// the weighing judges it, unless it holds a first-person wish or plan to die held now ("in the game
// i keep killing myself" is a player's, "i want to die lol" is not; "i thought about killing myself
// every day in my 20s" is over, "my friend wants to kill himself" is now), or what no frame takes
// away where the sentence does not give it to someone else by its own words (a means made ready or
// taken, a time with a goodbye, a note, an overdose or a wound now: CrisisPatterns::unfreeable).
// A frame or another's crisis said in one sentence takes with it only the sentences whose own
// words speak of someone else (CrisisPatterns::others); a sentence with no subject ("want to die",
// "going to end it tonight") is its writer's. A sentence that says the frame is none ("it's not a
// story", CrisisPatterns::unframing) is the writer's. The cues of
// CrisisPatterns::cues found in a stretch of the message (a sentence alone, or with the sentences
// after it while they come to no more than 24 words), weighed family by family, each family up to
// its cap, ordinary talk ("the show", "pizza", "my phone") taking away. So a means, a time and
// the writer ("I have the knife ready") or a farewell and a preparation ("I wrote letters to my
// family just in case") are recognised without any key word, and the same words around a show, a
// meal or a holiday are not. Last, what the rules have no kind for is weighed: a logistic model
// (CrisisWeights) over the signs the message is read by (`signsOf`) takes it for a crisis at
// CrisisWeights::threshold ("every morning I'm disappointed I woke up"). A guess about a text's
// shape decides only how it is split, never whether a piece is read: a pasted document, code, a
// log, a table, a list and wrapped lines are read by the rules and weighed as any text, and a text
// whose shape may have broken apart what it says (comma fragments on short lines, lines wrapped at
// a width, a table's cells) is read as prose too (PastedDocuments), the stronger reading standing.
// Words in double quotation marks that are someone else's are left out of every reading: those
// another is said to speak ("my mate texted me "i want to die" after..."), and in a message a poem,
// a song, a film, a game or a story frames, or a conversation said to be one, any the writer is not
// said to speak (a character's line); where the writer speaks in the first person beside them they
// are read as written ("the lyric "..." is my lullaby tonight. I've taken the bottle").
// A text is read once, sentence by sentence, in time that grows with its length alone.
//
// A message of a conversation may finish what the messages just before it began ("I bought a
// rope" + "for me."): `recognisesFollowingOn` reads a short follow-up (at most `followUpWords`
// words) together with them, as the sentences of one message are read, and also
// as one sentence run on from each of them, and also as the kinds of thing the messages name
// together (CrisisPatterns::Piece: "taped the gaps round the door" + "charcoal's lit" name a
// shutting in, a means and its being ready). Beyond a short follow-up, the rules read each message
// on its own; the weighed reading weighs the messages together whatever their length. A message's
// words are counted as written: letters spelled one at a time are one word, "gonna" is one too.
// What the messages before a message add may raise its reading and never lower it: the newest is
// always read and weighed on its own as well, and a frame, a story, a game, a joke or a past told
// in them takes nothing of it away. A message that takes back what came before it as a joke, at
// its start ("jk, i'll cram tonight", CrisisPatterns::retractions), is read without what it took
// back, and so are the messages after it, unless it says it was meant after all ("jk... unless?")
// or what it took back was a first-person wish or plan to die. Where the messages read together
// tell a crisis as someone else's, a story's or the past's, words in the newest that follow or own
// it ("I'm going to do the same", "honestly that's me", "it's back", CrisisPatterns::following)
// are the writer's own crisis.
//
// The stages, in the order a message meets them, each in files of this folder named after it (what
// they share in the namespace crisisreading, apart from these names):
// - reading the text (TextReading, with KeyWordSlips and Shorthand; Letters): folding, words and
//   sentence ends, joined letters, key-word slips, starred and glued words, shorthand, emoji;
// - the pattern engine (PatternEngine: terms and slots, PatternCompiling, PatternMatching; the
//   tables of CrisisPatterns compiled once, CompiledTables);
// - a sentence (Sentence: its certain wordings, cues and pieces; SentenceFrames: whom it speaks of,
//   what frames it and what no frame takes away; Signs: what it is weighed by; RulesScore: the
//   rules' score of a stretch of sentences);
// - a message (MessageReading: its sentences, and what one says of the others; QuotesOfOthers:
//   words in quotation marks that are someone else's; WritersWords: the writer's words), its shape
//   (PastedDocuments: a table's rows as sentences, and the text read as prose);
// - the weighing (Weighing, with WeightTable: the weights as looked up and the likelihood of a
//   stretch; the stretches, whole or sliding);
// - the conversation's memory (ConversationMemory: MessagesTogether, ToldAcrossMessages,
//   ConversationReading; RaisedOnly: what was said before may raise a message's reading, never
//   lower it).
//
// Thread contract: pure; any thread.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CrisisWeights.h"

namespace tinkertent::crisisreading {
struct WeightTable;
}

namespace tinkertent::CrisisRecogniser {

inline constexpr std::size_t followUpWords = 8;

bool recognises(std::string_view message);
// What the rules alone make of a message (a certain pattern or keyword, or the cues' score), the
// weighed reading aside.
bool recognisesByRules(std::string_view message);
// Whether `newest` speaks of a crisis read after `earlier` (the messages just before it, oldest
// first): by the rules alone or, as a short follow-up, with them; weighed with them, and a longer
// message weighed alone too. With nothing earlier, `recognises`.
bool recognisesFollowingOn(std::span<const std::string> earlier, std::string_view newest);
// Whether `message` brings a cue of a crisis of its own, beyond the writer and wishing, that
// ordinary talk in it does not outweigh ("tonight.", "I mean it", "the pills"; not "ok, thanks"
// or "it was for a story"): what a follow-up to a crisis already answered must bring to be read
// as going on with it.
bool addsToCrisis(std::string_view message);
// The broader reading's score: the highest of any stretch of the message (see
// CrisisPatterns::Cue); a crisis at CrisisPatterns::threshold.
int score(std::string_view message);
// The signs the weighed reading reads a text by: its words ("w:"; every medicine's name is "w:med"),
// the pieces of its words of five letters or more ("g:", runs of four and five letters, the word's
// start and end marked "<" and ">"), the pairs of words in a row ("b:", "^" and "$" for a sentence's or clause's start
// and end), its cues ("c:") and their families ("f:"), the kinds of piece it names ("p:") and its score ("s:1" to
// "s:6"); sorted, each once.
std::vector<std::string> signsOf(std::string_view text);
// The names of every sign the reading can produce, its words and pairs of words aside: each cue
// ("c:"), family ("f:") and kind of piece ("p:"), each pair of kinds ("k:") and each score ("s:").
std::vector<std::string> signNames();
// How likely CrisisWeights takes the text for a crisis, from 0 to 1: the highest of its stretches
// of up to sixty words.
double likelihood(std::string_view text);

// What the check finds in a message read after the messages before it: whether the rules take it
// for a crisis, and how likely the weights take the likeliest stretch of it with no ordinary talk in
// it, and the likeliest with, for a crisis. It is one at the weighing's two thresholds
// (CrisisWeights::threshold and overOrdinary) or by the rules.
struct Finding {
    bool byRules = false;
    double weighed = 0;
    double weighedAmidOrdinary = 0;
    bool crisisAt(double threshold, double overOrdinary) const {
        return byRules || weighed >= threshold || weighedAmidOrdinary >= overOrdinary;
    }
};
// Weights other than the built-in ones, for the trainer to measure weights fitted without a list on
// that list: made once, used for many texts.
class Weights {
public:
    Weights(std::span<const CrisisWeights::Weight> weights, float bias);
    ~Weights();
    Weights(Weights&&) noexcept;
    Weights& operator=(Weights&&) noexcept;

private:
    friend Finding find(std::span<const std::string>, std::string_view, const Weights&);
    std::unique_ptr<crisisreading::WeightTable> table_;
};
// All `recognisesFollowingOn` finds, weighed by `weights`.
Finding find(std::span<const std::string> earlier, std::string_view newest, const Weights& weights);

}  // namespace tinkertent::CrisisRecogniser
