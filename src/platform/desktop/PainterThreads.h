#pragma once
// The threads the toolkit's painter uses, made at start and kept for the run.
//
// The raster painter splits a large fill, an image conversion or a smooth scaling into parts,
// hands them to the application's global thread pool and waits until all have run. The pool
// starts a thread for a part when none of its own is free; where the system refuses it (a limit
// on the user's processes reached while the program runs), that part never runs and the painter
// waits for ever: the first such paint (a menu, a floating word) would hang the program, and no
// lifting of the limit would help. So the pool is given a fixed number of threads, all made while
// the system still gives them and never let go: the parts of a paint then wait only for one of
// them, and the pool never asks the system for another.
//
// Thread contract: main thread.

#include <optional>
#include <string>

namespace tinkertent::PainterThreads {

// The parts are bound by memory, not by the processor: two threads paint a full screen as fast
// as eight (two fills of 1440x900 measured 1.3 to 1.4 ms with two, 1.4 to 1.5 ms with eight, 1.5
// to 1.6 ms with one), and each kept thread takes one of the user's processes for the whole run.
inline constexpr int kKept = 2;

// Once, early at start, before the limit on the user's processes can have been reached by the
// program's own threads. Empty when the pool holds all its threads; else why it does not.
std::optional<std::string> keep();

}  // namespace tinkertent::PainterThreads
