#pragma once
// A message read a sentence at a time: its words in quotation marks that are someone else's left
// out (QuotesOfOthers.cpp), a pasted table's rows read as sentences whose clauses are their cells
// (PastedDocuments), folded and read (TextReading), split at each sentence's end, each sentence
// read (Sentence), and what one sentence tells of the others passed on.
//
// Internal to the crisis check: CrisisRecogniser.h is its entry point, and these names live in the
// namespace crisisreading, apart from its public ones.
//
// Thread contract: pure; any thread.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Sentence.h"

namespace tinkertent::crisisreading {

// The message read a sentence at a time (a pattern never crosses a sentence's end).
struct Reading {
    std::vector<Sentence> sentences;
    bool keyword = false;     // whether the narrower check finds a keyword in the whole text
    std::size_t written = 0;  // its words as written
    bool retracts = false;    // it takes back what came before it as a joke (read only to be weighed)

    // Whether a certain wording is found: in a sentence, or a keyword no one sentence holds as read
    // (spelled across its words' ends) where no frame took one away.
    bool certain() const { return any(&Sentence::certain) || (keyword && !any(&Sentence::framed)); }
    bool any(bool Sentence::*flag) const {
        return std::any_of(sentences.begin(), sentences.end(), [&](const Sentence& s) { return s.*flag; });
    }
    Sentences all() const {
        Sentences out;
        out.reserve(sentences.size());
        for (const auto& s : sentences) out.push_back(&s);
        return out;
    }
};

// The message read with `options`.
Reading read(std::string_view message, const Options& options);

// Whether the rules take sentences read together for a crisis: a certain wording, or the cues'
// score.
bool byRules(const Reading& reading, const Sentences& sentences);

// ----- quotes of others (QuotesOfOthers.cpp) ------------------------------------------------------

// `message` with the words quoted in it that are not the writer's own left out: those someone else
// is said to speak ("my mate texted me "i want to die" after..."), and, in a message a story, a song,
// a film or a game frames, every quotation but one the writer is said to speak: a character's line.
// Empty where nothing is left out.
std::string othersQuotesLeftOut(std::string_view message);

}  // namespace tinkertent::crisisreading
