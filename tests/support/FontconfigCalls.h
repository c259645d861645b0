#pragma once
// Counts the font look-ups the process asks of fontconfig (matches, sorts and lists), on the main
// thread and on the others. Linked into a test program, whose own definitions of fontconfig's
// functions take the place of the library's for the whole process.

#include <cstdint>
#include <string>

namespace tinkertent::testsupport::FontconfigCalls {

// From now on, calls on this thread count as the main thread's.
void watch();
std::uint64_t onMainThread();
std::uint64_t onOtherThreads();
// Of those on the main thread, the sorts (a font's list of fallback families, the costliest).
std::uint64_t sortsOnMainThread();
// The last function the main thread called.
std::string lastOnMainThread();

}  // namespace tinkertent::testsupport::FontconfigCalls
