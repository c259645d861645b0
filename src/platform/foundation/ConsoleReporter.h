#pragma once
// The program's console: one-line notices with an emoji marker, all on standard output, each
// written whole and flushed at once. A component that reports takes a ConsoleReporter, so that
// tests can collect its lines; without one, its lines go to the console.

#include <functional>
#include <string>
#include <string_view>

namespace tinkertent {

using ConsoleReporter = std::function<void(const std::string& line)>;

// Writes the line and a line feed to standard output, and flushes.
void printConsoleLine(std::string_view line);

// Gives the line to `reporter`, or prints it on the console when there is none.
void reportLine(const ConsoleReporter& reporter, const std::string& line);

}  // namespace tinkertent
