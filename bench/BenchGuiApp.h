#pragma once
// The GUI application a drawing benchmark paints under, made once. With no display to be had (no
// QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY set, as over SSH or in a CI shell) it takes Qt's
// offscreen platform, which paints into images the same way.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QThreadPool>

#include <cstdlib>

namespace tinkertent {

// Chooses Qt's offscreen platform when no platform is named and no display is to be had; called
// before the application is made.
inline void offscreenWithoutDisplay() {
    const auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr || *value == '\0';
    };
    if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

inline QGuiApplication& benchGuiApp() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = [] {
        offscreenWithoutDisplay();
        return new QGuiApplication(argc, argv);
    }();
    return *instance;
}

// A drawing benchmark's main: the benchmarks run on a worker thread beside the application made
// on this one.
inline int runBenchmarksBesideGuiApp(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchGuiApp();
    QThreadPool::globalInstance()->start([] { benchmark::RunSpecifiedBenchmarks(); });
    QThreadPool::globalInstance()->waitForDone();
    benchmark::Shutdown();
    return 0;
}

}  // namespace tinkertent
