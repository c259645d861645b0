#pragma once
// A sentence, the unit every reading of the crisis check takes a message in: no pattern crosses a
// sentence's end, and only a sentence's own words say whom it speaks of and what frames it
// (SentenceFrames.cpp).
//
// Rules:
// - A certain wording (CrisisPatterns::patterns, or a keyword of the narrower check) is certain
//   where the sentence speaks of its writer now, and framed where its own words tell of something
//   else: a game's or a story's frame, someone else's crisis, a lesson, trivia, a work's, or the
//   writer's own crisis told as over. A framed sentence's cues count for the rules only as ordinary
//   talk; the weighing reads them all.
// - A fragment that only finishes the sentence before it ("For it.", "Or ever.") is read as part
//   of it, and what was found in that sentence stays found.
//
// Internal to the crisis check: CrisisRecogniser.h is its entry point, and these names live in the
// namespace crisisreading, apart from its public ones.
//
// Thread contract: pure; any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chat/crisis/CrisisPatterns.h"

namespace tinkertent::crisisreading {

struct WeightTable;

// One sentence: its words as read, what the certain patterns find in it, its cues and the kinds of
// piece it names, and, for the weighed reading, the weights of its signs.
struct Sentence {
    std::vector<std::string> written;    // its words as the text's reading makes them: what is weighed
    std::vector<std::string> words;      // the same as the rules read them (asTheWriter)
    std::size_t count = 0;               // its words, commas aside
    std::uint32_t part = 0;              // sentences of one part may be read together: a table's row is one
    std::uint32_t item = 0;              // a list's item or a log's line (itemLines), weighed alone too: its line + 1
    bool certain = false;                // a certain wording no frame takes away
    bool framed = false;                 // a certain wording a game or a story took away
    bool elsewhere = false;              // it tells of something other than the writer now (toldElsewhere)
    bool over = false;                   // it tells the writer's own crisis as over, and nothing as going on now
    bool now = false;                    // it holds a wish or a plan to die held now, or says it goes on now
    bool writer = false;                 // it speaks of its writer (speaksOfWriter)
    bool another = false;                // its own words speak of someone else, and not of its writer
    bool relation = false;               // it names someone of the writer's own life ("my friend")
    bool framedHere = false;             // a frame or another's crisis it names takes it elsewhere
    bool unframes = false;               // it says that what the writer tells is no story or game
    bool wish = false;                   // a first-person wish or plan to die (read only where passed on)
    std::vector<std::size_t> cues;       // indices into CrisisPatterns::cues()
    std::vector<std::size_t> ruleCues;   // those the rules' score counts: only ordinary talk's where elsewhere
    unsigned pieces = 0;                 // a bit for each kind of piece (CrisisPatterns::Piece)
    std::vector<std::uint32_t> weights;  // the weighing's: its signs' weights, by index, each once
    std::uint32_t kinds = 0;             // a bit for each family of its cues, then each kind of piece
};

// Sentences read one after another: a message's, or several messages' read together.
using Sentences = std::vector<const Sentence*>;

// What a reading finds and keeps of each sentence.
struct Options {
    bool stopAtCertain = false;            // end at the first certain sentence: the message is a crisis
    bool pieces = false;                   // the kinds of piece (a conversation's reading, and the weighing's signs)
    const WeightTable* weights = nullptr;  // what the signs weigh, where they are weighed
    bool passedOn = false;                 // what an earlier message passes on to later ones: wishes
};

inline unsigned bitOf(CrisisPatterns::Piece piece) { return 1U << static_cast<unsigned>(piece); }

// A sentence read from its words as the text's reading makes them (Sentence::written): its certain
// wordings, where a keyword of the narrower check is sought only where `keyword` says the message
// holds one; its frames, cues and kinds of piece; its signs' weights.
Sentence sentenceOf(std::vector<std::string> written, bool keyword, const Options& options);

// The kinds of piece words name, a bit for each (CrisisPatterns::Piece).
unsigned piecesIn(const std::vector<std::string>& words);

// A fragment that only finishes the sentence before it ("I bought a rope. For it.", "I won't be
// there. Or ever.") is read as part of that sentence.
bool finishes(const std::vector<std::string>& words);

// What was found in a sentence stays found when the sentence is read again with what finishes it.
void carryCertain(Sentence& joined, const Sentence& before);

// Whether the cues hold one of the family.
bool holdsFamily(const std::vector<std::size_t>& cues, CrisisPatterns::Family family);
bool holdsFamily(const Sentence& sentence, CrisisPatterns::Family family);

// ----- who it speaks of, its frames, what no frame takes away (SentenceFrames.cpp) ----------------

// Whether a sentence tells of something other than its writer now, so that the rules leave it to
// the weighing: a game or a story frames it, or it tells of someone else's crisis, a lesson, trivia
// or a work's (CrisisPatterns::elsewhere), or the writer's own crisis as over
// (CrisisPatterns::over), all by its own words. A sentence that says the frame is none ("it's not a
// story") is the writer's, and so is a first-person wish or plan to die held now, whatever frames
// it; the writer's own harm, framed by nothing, unless it is told as over and not as going on now;
// and what no frame takes away (holdsUnfreeable), unless the sentence's own words give it to
// someone else ("my character swallows the whole bottle").
void findElsewhere(Sentence& s);

// Whether a sentence holds what no frame, game, story or past takes away from its writer: a means
// made ready, at hand or taken, an amount of it, an overdose or a wound now, a time ahead with a
// goodbye, a note left (CrisisPatterns::unfreeable). Read only where a frame would take the
// sentence away.
bool holdsUnfreeable(const std::vector<std::string>& words);

// A sentence read as told of the writer's past: what is certain in it, framed, and only ordinary
// talk among its cues for the rules' score.
void toldOver(Sentence& s);

}  // namespace tinkertent::crisisreading
