#pragma once
// A drag-down log over one line just spoken, shown as a hotkey would show it; for the tests of
// where it shows and what it lets through.

#include <vector>

#include "panels/TinkertentDragDownLog.h"
#include "platform/foundation/Clock.h"
#include "platform/input/InputMonitor.h"

namespace tinkertent::testsupport {

struct ShownDragDownLog {
    ShownDragDownLog() {
        sources.recentLines = [this] { return lines; };
        log.show();
    }

    std::vector<RecentLine> lines = {{"Pip", AgentAction::applaud, "Hup!", SystemClock::shared().now()}};
    PanelSources sources;
    InputMonitor input;
    TinkertentDragDownLog log{sources, input};
};

}  // namespace tinkertent::testsupport
