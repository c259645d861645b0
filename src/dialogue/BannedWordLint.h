#pragma once
// The banned-substring test that every dialogue line and every chat reply passes: a text violates
// when its lower-cased form contains any banned substring anywhere, also inside a longer word
// ("skill", "whatever"). The set starts as the six words below; it can be read and replaced as a
// whole from any thread (nothing in the program replaces it).

#include <set>
#include <string>
#include <string_view>

namespace tinkertent::BannedWordLint {

// "fail", "failure", "broken", "stupid", "hate", "kill" until replaced.
std::set<std::string> bannedSubstrings();
void setBannedSubstrings(std::set<std::string> substrings);

bool violates(std::string_view text);

}  // namespace tinkertent::BannedWordLint
