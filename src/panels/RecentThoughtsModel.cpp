#include "RecentThoughtsModel.h"

#include <algorithm>
#include <cmath>

#include "PanelFeed.h"
#include "platform/foundation/Text.h"

namespace tinkertent::RecentThoughtsModel {

using W = PanelFont::Weight;

std::string actionLabel(std::optional<AgentAction> action) { return PanelFeed::actionLabel(action); }

std::string sparkline(const std::vector<std::int64_t>& buckets) {
    static const char* const blocks[] = {"▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
    const std::int64_t max = buckets.empty() ? 0 : *std::max_element(buckets.begin(), buckets.end());
    std::string out;
    for (const std::int64_t v : buckets) {
        if (max < 1 || v <= 0) {
            out += ' ';
            continue;
        }
        const long index = std::lround(static_cast<double>(v) / static_cast<double>(max) * 7);
        out += blocks[std::clamp(index, 0L, 7L)];
    }
    return out;
}

PanelText build(const std::vector<RecentLine>& lines, Date now, const FleaNamer& name) {
    PanelText text;
    if (lines.empty()) {
        text.append(emptyText, PanelFont::system(12), PanelColor::white(0.5));
    } else {
        for (const auto& line : PanelFeed::newestFirst(lines, maxEntries)) {
            text.append(fleaNameOf(name, line.fleaID) + "  ·  " + actionLabel(line.action) + "  ·  " +
                            PanelFeed::thoughtsAge(now - line.at) + "\n",
                        PanelFont::system(11, W::semibold), PanelColor::yellow(0.75));
            text.append("  " + line.line + "\n\n", PanelFont::system(12), PanelColor::white(0.92));
        }
    }

    const PanelFeed::DayStats stats = PanelFeed::dayStats(lines);
    if (stats.total <= 0) return text;
    std::string parts = text::counted(stats.total, "line", "lines");
    const auto add = [&parts](std::int64_t count, const char* one, const char* many) {
        if (count > 0) parts += " · " + text::counted(count, one, many);
    };
    if (stats.signatures > 0) parts += " · " + std::to_string(stats.signatures) + " ✨";
    add(stats.bits, "bit", "bits");
    add(stats.duets, "duet", "duets");
    add(stats.refusals, "refusal", "refusals");
    add(stats.diary, "diary entry", "diary entries");
    text.append("─────────────\n", PanelFont::system(9), PanelColor::white(0.18));
    text.append("Today: " + parts + "\n", PanelFont::system(10, W::medium), PanelColor::white(0.55));
    text.append("30m  " + sparkline(PanelFeed::perMinute(lines, sparklineMinutes, now)), PanelFont::mono(11),
                PanelColor::yellow(0.55));
    return text;
}

}  // namespace tinkertent::RecentThoughtsModel
