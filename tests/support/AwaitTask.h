#pragma once
// Runs a QCoro task to its end from a plain test body, processing Qt events meanwhile, and gives
// back its value. Works for results without a default value (unlike QCoro::waitFor).

#include "platform/foundation/Task.h"

#include <chrono>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "support/Wait.h"

namespace tinkertent::testsupport {

namespace detail {
template <class T>
Task<> storeResult(Task<T> task, std::optional<T>& out) {
    out.emplace(co_await std::move(task));
}
}  // namespace detail

template <class T>
T awaitTask(Task<T> task, std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
    std::optional<T> out;
    auto running = detail::storeResult(std::move(task), out);
    const bool finished = waitUntil([&] { return out.has_value(); }, deadline);
    if (!finished) {
        ADD_FAILURE() << "the task did not finish in time";
        std::abort();  // the task still refers to `out`: nothing sensible can follow
    }
    return std::move(*out);
}

}  // namespace tinkertent::testsupport
