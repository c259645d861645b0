#pragma once
// Numbers as text for console lines and stored texts, always in the C locale whatever the
// process locale is (the toolkit switches it to the user's, where the decimal mark may be a comma).

#include <string>
#include <string_view>

namespace tinkertent {

// The shortest text that reads back to the same double, with at least one fractional digit
// when written without an exponent: 18 → "18.0", 0.1 → "0.1", 1e-05 → "1e-05", 1e+16 → "1e+16".
std::string describeDouble(double value);

// The shortest text that reads back to the same double, a whole value without a fraction:
// 2.0 → "2", 0.1 → "0.1". Non-finite values give "nan", "inf" or "-inf".
std::string shortestDouble(double value);

// printf-style formatting in the C locale.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tinkertent
