#pragma once
// A drag-down log over one line just spoken, shown as a hotkey would show it; for the tests of
// where it shows, what it lets through and what sends it up. With `seeingTheDesktop`, its input
// monitor listens to the desktop's clicks (the X server's) from before it shows, as the program's
// does.

#include <vector>

#include "panels/TinkertentDragDownLog.h"
#include "platform/foundation/Clock.h"
#include "platform/input/InputMonitor.h"

namespace tinkertent::testsupport {

struct ShownDragDownLog {
    explicit ShownDragDownLog(bool seeingTheDesktop = false) {
        sources.recentLines = [this] { return lines; };
        if (seeingTheDesktop) input.start();
        log.show();
    }

    std::vector<RecentLine> lines = {{"Pip", AgentAction::applaud, "Hup!", SystemClock::shared().now()}};
    PanelSources sources;
    InputMonitor input;
    TinkertentDragDownLog log{sources, input};
};

}  // namespace tinkertent::testsupport
