#pragma once
// The program's console on Qt's logging: each console category (ConsoleCategory.h) is a logging
// category of that name, whose debug lines are off unless turned on, by TINKERTENT_DEBUG=1 (every
// category) or by QT_LOGGING_RULES (which wins: "tinkertent.stage.debug=true"). A line keeps its
// text as printed; info and debug lines go to standard output, warnings to standard error. The
// toolkit's own messages go where the toolkit sends them.

#include <optional>
#include <string>

namespace tinkertent::ConsoleLogging {

// The debug switch: a flag (1 or 0, true or false, ...).
inline constexpr const char* DEBUG_VARIABLE = "TINKERTENT_DEBUG";

// Routes every console line through the logging categories, from now to the end of the process;
// `debug` (the TINKERTENT_DEBUG switch as read) turns every category's debug lines on.
void install(std::optional<bool> debug);

// While a line is set, a fatal message of the toolkit (a display platform it cannot start) ends
// the program with that line on standard error and status 1, not with an abort and a core dump.
// The toolkit's own warnings before it say why. None: fatal messages abort again.
void setStartFailure(std::optional<std::string> line);

}  // namespace tinkertent::ConsoleLogging
