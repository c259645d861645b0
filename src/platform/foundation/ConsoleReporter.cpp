#include "ConsoleReporter.h"

#include <iostream>

namespace tinkertent {

void reportLine(const ConsoleReporter& reporter, const std::string& line) {
    if (reporter) {
        reporter(line);
    } else {
        std::cerr << line << std::endl;
    }
}

}  // namespace tinkertent
