#pragma once
// The one way to start a QCoro task that nobody awaits: `detach(work(state, ...))`.
//
// A QCoro task starts running when it is called and keeps its frame until it ends, so a task let
// go here runs on by itself to its end; nothing waits for it and its result is dropped.
//
// The guard that goes with it (UpdateCheck is the model):
// - A detached task is a free or static function that takes, by value, a std::shared_ptr to the
//   state it works on; the owner keeps one too. Whichever goes first, the state lives until the
//   task is done with it. A detached task never holds `this` of an object that may go before it
//   ends; a member coroutine that is started detached first takes a std::shared_ptr to its own
//   object.
// - A widget the task reports to is held by a QPointer and looked at after each suspension.
// - A callback that must not keep the state alive (a timer, a handler another thread calls)
//   holds it by std::weak_ptr.
//
// Header only, with no Qt of its own; include it where QCoro is linked.

#include <qcoro/qcorofwd.h>

namespace tinkertent {

template <typename T>
void detach(QCoro::Task<T>&& task) {
    static_cast<void>(task);
}

}  // namespace tinkertent
