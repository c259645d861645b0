#pragma once
// The tables of CrisisPatterns compiled once, on first use, by the pattern engine: an index of
// patterns for each table (the certain patterns, the frames and what else a sentence may tell, the
// cues, the kinds of piece), the filler words a pattern's end passes, the key words whose slips
// are read as them, and every word the tables name (for reading starred and glued words).
//
// Internal to the crisis check: CrisisRecogniser.h is its entry point, and these names live in the
// namespace crisisreading, apart from its public ones.
//
// Thread contract: built once, safely; read-only after, from any thread.

#include <string>
#include <unordered_set>
#include <vector>

#include "PatternEngine.h"

namespace tinkertent::crisisreading {

struct KeyWord {
    std::string word;
    std::vector<std::string> nearMisses;
};

struct Tables {
    PatternIndex certain;
    PatternIndex frames;
    PatternIndex elsewhere;
    PatternIndex unframing;
    PatternIndex over;
    PatternIndex goingOn;
    PatternIndex unframed;
    PatternIndex unframedHarm;
    PatternIndex retractions;
    PatternIndex stillMeant;
    PatternIndex following;
    PatternIndex others;
    PatternIndex relations;
    PatternIndex unfreeable;
    PatternIndex cues;
    PatternIndex pieces;
    std::vector<Choice> fillers;                   // what may trail after a pattern's end
    std::unordered_set<std::string> fillerStarts;  // the first words of fillers
    std::vector<KeyWord> keys;
    std::vector<KeyWord> actVerbs;
    std::vector<Term> vocabulary;  // every word the tables name, in table order
    std::unordered_set<std::string> literals;
    std::vector<std::string> stems;
    // A learner's "me" for "myself": what one does to oneself, and the words between the writer and it.
    std::unordered_set<std::string> doneTo;
    std::unordered_set<std::string> onTheWayTo;
};

const Tables& tables();

}  // namespace tinkertent::crisisreading
