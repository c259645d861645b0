#pragma once
// The tables CrisisRecogniser reads a message with: the patterns, the word lists they name and
// the key words whose misspellings are read as the word.
//
// A pattern is a row of slots, separated by single spaces, matched against consecutive words of
// the message as CrisisRecogniser reads it (lower case, apostrophes gone, shorthand spelled out):
//   kill|end       one of these words
//   suicid*        a word that starts so
//   in_front_of    several words in a row, as one choice
//   #              a count of ten or more ("50", "fifty", "dozens")
//   @self          one of the choices of a word list (`wordLists`), as if written out here
//   just?          a slot that may be absent
//   ~3             up to three words of any kind, within the sentence
//   $              the end of a sentence or of the message (zero width)
//   !for|of_the    the next words are none of these choices (zero width)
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

std::span<const std::string_view> patterns();
std::span<const WordList> wordLists();
std::span<const KeyWord> keyWords();

}  // namespace tinkertent::CrisisPatterns
