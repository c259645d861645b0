#pragma once
// What the strip's first window and frame would otherwise wait for:
// - the session bus. The toolkit connects to it on the main thread as the first window shows (its
//   accessibility bridge asks there, and waits up to 25 s for each answer). Where a bus runs, a
//   probe asks it one question on a connection of its own as soon as the program starts
//   (SessionBusProbe), and what the accessibility bridge would ask; by the time the application
//   exists the answers are in. The bridge is then made with the accessibility bus's address (or
//   none: accessibility stays off for the run), so that it never asks the session bus, and the
//   toolkit's connection is begun on a thread of its own; what would use it on the main thread
//   (the file browser) waits until it is made (`whenSessionBusSettled`). A bus that took the connection
//   and has not answered within a second is left alone for the whole run, and the console says so.
//   Where none runs, the bus library would start one (X11 autolaunch: a tenth of a second and
//   more, and a process forked from a busy program); the program goes without instead. Either way
//   it goes on as wherever no bus can be reached (no tray over D-Bus, no secret store, and the
//   folders opened directly).
// - the font database, which the first frame's text would otherwise load (fontconfig reads every
//   font's description): loaded on a thread of its own, with the program's isolates font
//   (StartupFonts::addIsolatesFont) added just before.
// The threads run through OffThreadWork, so a quit waits for them, a bounded time: the
// application is never destroyed while one of them is inside the font database or the bus library.

#include <functional>

namespace tinkertent::StartupWarmUp {

// Once, on the main thread, before the application is made and after the program's own changes
// to its environment, which the bus library reads.
void prepare();
// Once, on the main thread, right after the application is made and the main thread's
// dispatcher installed. Waits for the probe's answer while it may still come (only a bus that
// does not answer makes it wait, a second at most).
void begin();

// Runs `then` on the main thread once the toolkit's own connection to the session bus is made or
// has failed (at once where none is being made): from then on the toolkit's calls on that
// connection wait only for a bus that stops answering after it answered the connection.
void whenSessionBusSettled(std::function<void()> then);

}  // namespace tinkertent::StartupWarmUp
