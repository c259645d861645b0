#pragma once
// The one way work reaches the main thread. The application installs a dispatcher once at start
// (it queues each task onto its event loop); components that finish work on other threads hand
// their results over through `post`, so none of them needs a dispatcher of its own.

#include <functional>

namespace tinkertent::mainthread {

using Task = std::function<void()>;
using Dispatcher = std::function<void(Task)>;

// Installs the dispatcher and makes the calling thread the main thread. Installing again replaces
// it; an empty dispatcher removes it (tests do so when they are done).
void install(Dispatcher dispatcher);

// Hands the task to the main thread; false when no dispatcher is installed, and the task is
// then not run (the caller decides what to do instead).
bool post(Task task);

// True on the thread that installed the dispatcher, and on every thread while none is installed.
bool isMainThread();

}  // namespace tinkertent::mainthread
