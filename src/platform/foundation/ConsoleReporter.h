#pragma once
// Where a component's one-line console notices go: a caller-given receiver (tests collect them)
// or, by default, standard error.

#include <functional>
#include <string>

namespace tinkertent {

using ConsoleReporter = std::function<void(const std::string& line)>;

// Gives the line to `reporter`, or writes it to standard error when there is none.
void reportLine(const ConsoleReporter& reporter, const std::string& line);

}  // namespace tinkertent
