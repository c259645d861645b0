#pragma once
// Numbers as text for console lines and stored texts, always in the C locale whatever the
// process locale is (the toolkit switches it to the user's, where the decimal mark may be a comma).

#include <string>
#include <string_view>

namespace tinkertent {

// The shortest text that reads back to the same double, with at least one fractional digit
// when written without an exponent: 18 → "18.0", 0.1 → "0.1", 1e-05 → "1e-05", 1e+16 → "1e+16".
std::string describeDouble(double value);

// The text of a double in JSON and wherever a number is written for a program to read back:
// - the shortest digits that read back to the same double (0.1, not 0.10000000000000001);
// - plain decimals when 1e-6 <= |value| < 1e21, as JavaScript's number text and most JSON
//   coders write them: 100000, 0.0001, 0.000001, 98765432109876540000 (the shortest digits, then
//   zeros); a whole value has no fraction (2.0 → "2");
// - otherwise one digit, the remaining digits after a point, and an exponent with its sign and
//   no leading zeros: 1e+21, 1.5e-7, 5e-324;
// - negative zero as "-0.0", the one form that reads back as a negative zero double ("-0" reads
//   as the integer 0).
// Non-finite values have no JSON form; here they give "nan", "inf" or "-inf".
std::string shortestDouble(double value);

// Appends shortestDouble(value) of a finite value to `out`.
void appendShortestDouble(std::string& out, double value);

// printf-style formatting in the C locale.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tinkertent
