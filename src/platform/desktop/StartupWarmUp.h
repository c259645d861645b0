#pragma once
// What the strip's first window and frame would otherwise wait for:
// - the session bus. The toolkit connects to it on the main thread as the first window shows (its
//   accessibility bridge asks there), and connecting waits. Where a bus runs, the connection is
//   begun on a thread of its own as soon as the application exists, and is made or well on its
//   way by then. Where none runs, the bus library would start one (X11 autolaunch: a tenth of a
//   second and more, and a process forked from a busy program); the program goes without instead,
//   as it does wherever no bus can be reached (no tray over D-Bus, no secret store, and the
//   folders opened directly).
// - the font database, which the first frame's text would otherwise load (fontconfig reads every
//   font's description): loaded on a thread of its own.
// No thread is waited for; each ends when its work does.

namespace tinkertent::StartupWarmUp {

// Once, on the main thread, before the application is made and after the program's own changes
// to its environment, which the bus library reads.
void prepare();
// Once, on the main thread, right after the application is made.
void begin();

}  // namespace tinkertent::StartupWarmUp
