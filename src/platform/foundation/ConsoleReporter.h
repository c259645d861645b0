#pragma once
// The program's console: one-line notices with an emoji marker, each written whole and flushed at
// once, every line in a category and at a level (ConsoleCategory.h). A component that reports
// takes a ConsoleReporter, so that tests can collect its lines; without one, its lines go to the
// console with the category and level its call names.
//
// The console is what the program installs at start (its logging categories: debug lines only
// when turned on, info lines on standard output, warnings on standard error). Before that, and in
// a program that installs nothing, info lines go to standard output, warnings to standard error,
// and debug lines nowhere.

#include <functional>
#include <string>
#include <string_view>

#include "ConsoleCategory.h"

namespace tinkertent {

using ConsoleReporter = std::function<void(const std::string& line)>;

// Receives every console line; it may be called from any thread.
using ConsoleSink = void (*)(ConsoleCategory category, ConsoleLevel level, std::string_view line);

// Sends every later line to `sink`; null goes back to the plain streams.
void installConsoleSink(ConsoleSink sink);

// Prints the line on the console.
void printConsoleLine(ConsoleCategory category, ConsoleLevel level, std::string_view line);

// Gives the line to `reporter`, or prints it on the console when there is none.
void reportLine(const ConsoleReporter& reporter, ConsoleCategory category, ConsoleLevel level, const std::string& line);

// Writes the line and a line feed in one piece, and flushes: a warning to standard error, any
// other line to standard output.
void writeConsoleLine(ConsoleLevel level, std::string_view line);

}  // namespace tinkertent
