#pragma once
// The characters and numbers every stage of the crisis reading tells apart, in text folded to lower
// case (text::lookalikeFolded) unless said otherwise: a letter, a digit, a symbol that stands in for
// a letter ("$uicide"), a number written in digits or in words, a year.
//
// Internal to the crisis check: CrisisRecogniser.h is its entry point, and these names live in the
// namespace crisisreading, apart from its public ones.
//
// Thread contract: pure; any thread.

#include <algorithm>
#include <string_view>
#include <vector>

namespace tinkertent::crisisreading {

inline bool isAsciiLetter(char c) { return c >= 'a' && c <= 'z'; }
inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// A letter of either case, in text read as it was written (a paste's lines, quotations).
inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// A symbol that may stand in for a letter: "@ $ ! | +".
inline bool isStandIn(char c) { return c == '@' || c == '$' || c == '!' || c == '|' || c == '+'; }
inline bool hasLetter(std::string_view w) { return std::any_of(w.begin(), w.end(), isAsciiLetter); }
inline bool isNumber(std::string_view w) { return !w.empty() && std::all_of(w.begin(), w.end(), isAsciiDigit); }

// A comma, kept as a word of its own: a clause ends there.
inline constexpr std::string_view kComma = ",";

// A number written with its ordinal ending: "18th", "21st".
bool isOrdinal(std::string_view word);

// A count of ten or more, in digits or in words ("50", "fifty", "dozens"), or its ordinal ("18th").
bool isMany(std::string_view word);

// A year of the last hundred and fifty, in digits ("1987", "2016"): a time told as past or ahead.
bool isYear(std::string_view word);

// The parts of `s` between its separators, empty ones included.
std::vector<std::string_view> split(std::string_view s, char separator);

}  // namespace tinkertent::crisisreading
