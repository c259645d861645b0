#include "TimelineModel.h"

#include "PanelFeed.h"
#include "platform/foundation/Text.h"

namespace tinkertent::TimelineModel {

using W = PanelFont::Weight;

std::string verb(std::optional<AgentAction> action) {
    return PanelFeed::actionLabel(action, {.bit = "tries something brave"});
}

Content build(const std::string& fleaID, const std::string& displayName, const std::vector<RecentLine>& ring,
              Date now) {
    Content content;
    content.header = displayName;
    const auto mine = PanelFeed::linesOf(ring, fleaID);
    const PanelFeed::DayStats stats = PanelFeed::dayStats(mine);
    content.summary = "Today: " + text::counted(static_cast<long long>(mine.size()), "line", "lines");
    if (stats.signatures > 0) content.summary += " · " + std::to_string(stats.signatures) + " ✨";
    if (stats.bits > 0) content.summary += " · " + text::counted(stats.bits, "bit", "bits");
    if (stats.duets > 0) content.summary += " · " + text::counted(stats.duets, "duet", "duets");
    content.buckets = PanelFeed::perMinute(ring, chartMinutes, now, fleaID);

    if (mine.empty()) {
        content.list.append("\nNo lines from " + displayName + " yet today.", PanelFont::system(13),
                            PanelColor::white(0.5));
        return content;
    }
    for (const auto& line : PanelFeed::newestFirst(mine, mine.size())) {
        content.list.append(verb(line.action) + "  ·  " + PanelFeed::wholeAge(now - line.at, " ago") + "\n",
                            PanelFont::system(10, W::semibold), PanelColor::yellow(0.65));
        content.list.append("  " + line.line + "\n\n", PanelFont::system(13), PanelColor::white(0.92));
    }
    return content;
}

}  // namespace tinkertent::TimelineModel
