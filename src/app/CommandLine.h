#pragma once
// The program's command line, read before anything else starts (no display is needed for it):
// no arguments start the circus; `--help` (or `-h`) and `--version` print and exit with status 0;
// anything else, an unknown option or an argument, is refused with one short line and status 2.

#include <string>
#include <vector>

namespace tinkertent {

struct CommandLine {
    enum class Action { start, help, version, refuse };

    Action action = Action::start;
    std::string output;  // what to print: the help or version text (stdout), or the refusal (stderr)

    // `arguments` without the program's own name.
    static CommandLine parse(const std::vector<std::string>& arguments);

    // The options, then one line for each environment variable the program reads.
    static std::string helpText();

    static constexpr int kRefusedStatus = 2;
};

}  // namespace tinkertent
