#include "PainterThreads.h"

#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tinkertent::PainterThreads {
namespace {

// A thread starts in well under a millisecond; one the system refused never does.
constexpr auto kStartLimit = std::chrono::seconds(5);

// The parts that make the threads: each waits until all have started, so that each holds a
// thread of its own.
struct Gathering {
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool released = false;
};

}  // namespace

std::optional<std::string> keep() {
    QThreadPool* pool = QThreadPool::globalInstance();
    // Idle threads never end (an ended one would have to be made again), and the pool never
    // holds more than these.
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(kKept);
    auto gathering = std::make_shared<Gathering>();
    for (int i = 0; i < kKept; ++i) {
        pool->start([gathering] {
            std::unique_lock lock(gathering->mutex);
            ++gathering->started;
            gathering->changed.notify_all();
            gathering->changed.wait(lock, [&] { return gathering->released; });
        });
    }
    std::unique_lock lock(gathering->mutex);
    const bool all = gathering->changed.wait_for(lock, kStartLimit, [&] { return gathering->started == kKept; });
    gathering->released = true;
    gathering->changed.notify_all();
    if (all) return std::nullopt;
    return "the toolkit's painter was refused a thread";
}

}  // namespace tinkertent::PainterThreads
