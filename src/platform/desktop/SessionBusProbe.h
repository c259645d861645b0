#pragma once
// Whether a D-Bus bus answers, asked on a connection of its own with a deadline, before the
// toolkit connects to it. The toolkit's own calls to the session bus wait up to 25 s for an answer,
// and some of them run on the main thread (its accessibility bridge asks the bus a question as the
// first window shows): a bus that has stopped answering would hold the first frame and every quit
// meanwhile. The probe speaks just enough of the protocol for one question: the login (the
// EXTERNAL mechanism, by this user's id), `Hello`, and one call answered by the bus itself
// (`GetId`).
//
// Blocking, for the limit at most (a bus that has stopped taking connections included); run it
// off the main thread. Any thread.

#include <chrono>
#include <optional>
#include <string>

namespace tinkertent::SessionBusProbe {

enum class Answer {
    answers,  // both questions were answered (or the bus refused the login: it answers)
    silent,   // the bus did not take the connection, or did not answer, within the limit
    unknown,  // no address the probe can reach by itself (another transport, none given)
};

// `address` as DBUS_SESSION_BUS_ADDRESS gives it: addresses separated by ';', tried in order
// until one connects; the probe speaks `unix:path=` and `unix:abstract=`.
Answer ask(const std::string& address, std::chrono::milliseconds limit);

struct Findings {
    Answer answer = Answer::unknown;
    // The accessibility bus's address, where the session wants accessibility (an assistive
    // technology asked for it, or the user turned it on) and its service said where the bus is.
    std::optional<std::string> accessibilityBus;
};
// As `ask`, and then, on the same connection and within the same limit, what the toolkit's
// accessibility bridge would ask the session bus on the main thread: whether the session wants
// accessibility (org.a11y.Status) and, if so, where its bus is. The bus is not asked to start the
// accessibility service for these questions.
Findings askAboutAccessibility(const std::string& address, std::chrono::milliseconds limit);

}  // namespace tinkertent::SessionBusProbe
