// Defined in the test program, these take the place of fontconfig's own functions for every
// library of the process (the program's symbols come first), count the call by thread and hand
// it on to fontconfig.

#include "FontconfigCalls.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string_view>
#include <thread>

namespace tinkertent::testsupport::FontconfigCalls {
namespace {

std::atomic<std::uint64_t> mainCount{0};
std::atomic<std::uint64_t> otherCount{0};
std::atomic<std::uint64_t> mainSorts{0};
std::atomic<std::thread::id> mainThread;
std::mutex lastMutex;
std::string lastOnMain;

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

void count(const char* name) {
    if (std::this_thread::get_id() != mainThread) {
        ++otherCount;
        return;
    }
    ++mainCount;
    if (std::string_view(name) == "FcFontSort") ++mainSorts;
    const std::lock_guard lock(lastMutex);
    lastOnMain = name;
}

}  // namespace

void watch() { mainThread = std::this_thread::get_id(); }
std::uint64_t onMainThread() { return mainCount.load(); }
std::uint64_t onOtherThreads() { return otherCount.load(); }
std::uint64_t sortsOnMainThread() { return mainSorts.load(); }
std::string lastOnMainThread() {
    const std::lock_guard lock(lastMutex);
    return lastOnMain;
}

}  // namespace tinkertent::testsupport::FontconfigCalls

// The calls a font look-up makes: matching a pattern (for each font engine, and for each
// fallback family tried for a character), sorting every font by a pattern (a font's fallback
// families) and listing fonts (the font database).
extern "C" {
using tinkertent::testsupport::FontconfigCalls::count;
using tinkertent::testsupport::FontconfigCalls::next;

void* FcFontMatch(void* config, void* pattern, int* result) {
    static const auto real = next<void* (*)(void*, void*, int*)>("FcFontMatch");
    count("FcFontMatch");
    return real(config, pattern, result);
}

void* FcFontSort(void* config, void* pattern, int trim, void** charset, int* result) {
    static const auto real = next<void* (*)(void*, void*, int, void**, int*)>("FcFontSort");
    count("FcFontSort");
    return real(config, pattern, trim, charset, result);
}

void* FcFontList(void* config, void* pattern, void* objects) {
    static const auto real = next<void* (*)(void*, void*, void*)>("FcFontList");
    count("FcFontList");
    return real(config, pattern, objects);
}

// Fontconfig keeps the patterns it hands out in the toolkit's caches until the process ends; they
// are not the program's leaks.
const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
}
