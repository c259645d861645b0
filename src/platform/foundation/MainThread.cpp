#include "MainThread.h"

#include <mutex>
#include <thread>

namespace tinkertent::mainthread {
namespace {

struct Hook {
    std::mutex mutex;
    Dispatcher dispatcher;
    std::thread::id mainThread;
};

Hook& hook() {
    static Hook h;
    return h;
}

}  // namespace

void install(Dispatcher dispatcher) {
    auto& h = hook();
    std::lock_guard lock(h.mutex);
    h.dispatcher = std::move(dispatcher);
    h.mainThread = h.dispatcher ? std::this_thread::get_id() : std::thread::id();
}

bool post(Task task) {
    Dispatcher dispatcher;
    {
        auto& h = hook();
        std::lock_guard lock(h.mutex);
        dispatcher = h.dispatcher;
    }
    if (!dispatcher) return false;
    dispatcher(std::move(task));
    return true;
}

bool isMainThread() {
    auto& h = hook();
    std::lock_guard lock(h.mutex);
    return !h.dispatcher || h.mainThread == std::this_thread::get_id();
}

}  // namespace tinkertent::mainthread
