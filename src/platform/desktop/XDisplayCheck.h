#pragma once
// Whether the X display can be reached, asked before the toolkit starts: the toolkit would abort
// (and dump core) without one. The answer is one sentence for the console that names DISPLAY and
// says what the program needs.

#include <memory>
#include <optional>
#include <string>

namespace tinkertent::XDisplayCheck {

struct Answer {
    // None when a connection to the display opens, else why not.
    std::optional<std::string> problem;
    // That connection, open until the last copy goes. Held until the toolkit has its own, so that
    // a server with no other client is not made to start over just then (Xvfb starts over as its
    // last client leaves, which takes it a tenth of a second and more).
    std::shared_ptr<void> connection;
};

// `display` is the value of DISPLAY; null when unset.
Answer check(const char* display);

}  // namespace tinkertent::XDisplayCheck
