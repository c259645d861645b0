#include "ThreadHeadroom.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tinkertent::ThreadHeadroom {

std::optional<std::string> refusal(int threads) {
    // Held together: the limit counts the threads alive at once.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::vector<std::thread> started;
    started.reserve(static_cast<std::size_t>(threads));
    std::optional<std::string> refused;
    for (int i = 0; i < threads; ++i) {
        try {
            started.emplace_back([&] {
                std::unique_lock lock(mutex);
                released.wait(lock, [&] { return release; });
            });
        } catch (const std::system_error& e) {
            refused = e.code().message();
            break;
        }
    }
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    for (std::thread& t : started) t.join();
    return refused;
}

}  // namespace tinkertent::ThreadHeadroom
