#pragma once
// Whether the system gives the process room for more threads, asked once at start. A low limit on
// the user's processes (`ulimit -u`, which counts every thread of the user) refuses new threads,
// and the toolkit waits for ever on a thread it was refused (its bus connection, its painter's
// helpers): the program would hang with no word, so it asks first and says why it cannot start.
//
// Thread contract: any thread.

#include <optional>
#include <string>

namespace tinkertent::ThreadHeadroom {

// Threads the program may hold beside its main thread in its first seconds (eleven in all were
// counted at start, a few of them short-lived), with room to spare.
inline constexpr int kAtStart = 12;

// Starts `threads` threads that wait until all are running, then ends them. Empty when the system
// gave them all; else its reason for refusing one.
std::optional<std::string> refusal(int threads);

}  // namespace tinkertent::ThreadHeadroom
