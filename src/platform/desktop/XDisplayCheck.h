#pragma once
// Whether the X display can be reached, asked before the toolkit starts: the toolkit would abort
// (and dump core) without one. The answer is one sentence for the console that names DISPLAY and
// says what the program needs.

#include <optional>
#include <string>

namespace tinkertent::XDisplayCheck {

// None when a connection to `display` (the value of DISPLAY; null when unset) opens, else why not.
std::optional<std::string> problem(const char* display);

}  // namespace tinkertent::XDisplayCheck
