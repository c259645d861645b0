#include "ConsoleReporter.h"

#include <atomic>
#include <cstdio>

namespace tinkertent {
namespace {

std::atomic<ConsoleSink> installedSink{nullptr};

}  // namespace

void installConsoleSink(ConsoleSink sink) { installedSink.store(sink); }

void printConsoleLine(ConsoleCategory category, ConsoleLevel level, std::string_view line) {
    if (const ConsoleSink sink = installedSink.load()) {
        sink(category, level, line);
    } else if (level != ConsoleLevel::debug) {
        writeConsoleLine(level, line);
    }
}

void reportLine(const ConsoleReporter& reporter, ConsoleCategory category, ConsoleLevel level,
                const std::string& line) {
    if (reporter) {
        reporter(line);
    } else {
        printConsoleLine(category, level, line);
    }
}

void writeConsoleLine(ConsoleLevel level, std::string_view line) {
    std::FILE* stream = level == ConsoleLevel::warning ? stderr : stdout;
    // One write for the whole line: lines from several threads never mix.
    std::string whole;
    whole.reserve(line.size() + 1);
    whole.append(line);
    whole.push_back('\n');
    std::fwrite(whole.data(), 1, whole.size(), stream);
    std::fflush(stream);
}

}  // namespace tinkertent
