#include "ConsoleReporter.h"

#include <cstdio>

namespace tinkertent {

void printConsoleLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void reportLine(const ConsoleReporter& reporter, const std::string& line) {
    if (reporter) {
        reporter(line);
    } else {
        printConsoleLine(line);
    }
}

}  // namespace tinkertent
