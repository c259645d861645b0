#pragma once
// The program's coroutine task: a QCoro task whose caller must use it.
//
// A QCoro task starts running when it is called, so a call whose task is dropped starts work that
// nothing waits for: almost always a missing `co_await`. This type is `[[nodiscard]]`, so the
// compiler flags such a call (g++'s -Wunused-result, an error in the test build, where warnings
// are). A task that is meant to run on by itself is handed to `detach` (DetachedTask.h).
//
// In every other way it is the QCoro task it holds: `co_await` it, hand it wherever a QCoro::Task
// is taken, and a coroutine that returns it awaits whatever QCoro can. Declare our coroutines with
// it (`Task<int> count();`, `Task<> save();`).
//
// Header only; include it where QCoro is linked.

#include <qcoro/qcorotask.h>

#include <utility>

namespace tinkertent {

template <typename T = void>
class [[nodiscard]] Task : public QCoro::Task<T> {
public:
    // What a coroutine's promise makes, and a task a QCoro coroutine returns, become ours.
    Task(QCoro::Task<T>&& task) noexcept : QCoro::Task<T>(std::move(task)) {}
};

}  // namespace tinkertent
