#pragma once
// Waits for a condition another thread or process brings about: true as soon as it holds, false
// when the deadline passes first. The deadline is generous; a loaded machine only makes it slower.

#include <chrono>
#include <thread>

namespace tinkertent::testsupport {

template <class Condition>
bool waitUntil(Condition&& condition, std::chrono::seconds deadline = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace tinkertent::testsupport
