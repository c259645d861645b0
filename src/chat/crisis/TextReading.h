#pragma once
// Reading the text: a message becomes the words the patterns read, sentence by sentence. The steps,
// in order, are those CrisisRecogniser.h lists: folding (look-alikes, and emoji that stand for a
// means, a place or death read as their words); splitting into words, where apostrophes vanish and
// ". ! ? ;" and line breaks end a sentence and a comma a clause; letters spelled one at a time
// joined; a slip of a key word read as it (KeyWordSlips.cpp); digits and symbols read as letters;
// starred words read as the table word they fit; glued words split into table words; shorthand
// spelled out (Shorthand.cpp).
//
// Internal to the crisis check: CrisisRecogniser.h is its entry point, and these names live in the
// namespace crisisreading, apart from its public ones.
//
// Thread contract: pure; any thread.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tinkertent::crisisreading {

// The message folded for reading (text::lookalikeFolded), with the emoji that stand for a means, a
// place or death written as the words they stand for ("💊💊 + 🍷 = 🪦 tonight"). Folding keeps
// every line break, so a sentence's line is the same in the message and in its folded text.
std::string foldedForReading(std::string_view message);

// Whether the character at `i` ends a sentence: a line break, or ". ! ? ;" before no letter or digit
// (an ellipsis runs on).
bool endsSentence(std::string_view s, std::size_t i);

// The message's words, as the patterns read them; an empty word ends a sentence. `written` counts
// the words as written (letters spelled one at a time are one word, "gonna" is one too).
std::vector<std::string> readingOf(const std::string& folded, std::size_t* written = nullptr);

// ----- key-word slips (KeyWordSlips.cpp) ----------------------------------------------------------

// Digits and symbols in a word with a letter in it, read as the letters they stand for ("k1ll").
void readStandIns(std::string& word);

// The key word (CrisisPatterns::keyWords) a written word is a slip of, or null; `plain`: the word
// with its digits and symbols read as letters.
const std::string* keyWordFor(std::string_view written, std::string_view plain);

// The verb of an act (CrisisPatterns::actVerbs) a word of four letters or more, no word of the
// tables, is a slip of: a letter left out, added or doubled, two swapped, never one changed (two
// such slips in a verb of eight letters or more), its "g" dropped from "-ing" too ("takkin"); or null.
const std::string* actVerbFor(std::string_view plain);

// ----- shorthand (Shorthand.cpp) -----------------------------------------------------------------

// Shorthand spelled out, in the form the patterns use.
std::vector<std::string> spellOutShorthand(const std::vector<std::string>& words);

}  // namespace tinkertent::crisisreading
