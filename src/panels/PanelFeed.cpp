#include "PanelFeed.h"

#include <algorithm>
#include <cmath>

namespace tinkertent::PanelFeed {
namespace {

// Whole seconds of an age, truncated; a line from the future is treated as just recorded.
std::int64_t wholeSeconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<std::int64_t>(std::min(seconds, 9.0e15));
}

}  // namespace

DayStats dayStats(const std::vector<RecentLine>& lines) {
    DayStats stats;
    for (const auto& line : lines) {
        ++stats.total;
        if (line.action == RecentLine::diary) {
            ++stats.diary;
            continue;
        }
        switch (*line.action) {
            case AgentAction::perform_signature: ++stats.signatures; break;
            case AgentAction::attempt_bit: ++stats.bits; break;
            case AgentAction::initiate_duet: ++stats.duets; break;
            case AgentAction::refuse: ++stats.refusals; break;
            default: break;
        }
    }
    return stats;
}

std::vector<std::int64_t> perMinute(const std::vector<RecentLine>& lines, int minutes, Date now,
                                    const std::optional<std::string>& flea) {
    if (minutes <= 0) return {};
    std::vector<std::int64_t> buckets(static_cast<std::size_t>(minutes), 0);
    for (const auto& line : lines) {
        if (flea && line.fleaID != *flea) continue;
        const double age = now - line.at;
        if (!(age >= 0) || age >= minutes * 60.0) continue;
        const auto minute = static_cast<int>(age / 60);
        ++buckets[static_cast<std::size_t>(minutes - 1 - minute)];
    }
    return buckets;
}

std::vector<RecentLine> linesOf(const std::vector<RecentLine>& lines, const std::string& flea) {
    std::vector<RecentLine> out;
    for (const auto& line : lines)
        if (line.fleaID == flea) out.push_back(line);
    return out;
}

std::string spaced(std::string raw) {
    std::replace(raw.begin(), raw.end(), '_', ' ');
    return raw;
}

std::string actionLabel(std::optional<AgentAction> action, ActionWords words) {
    if (action) {
        switch (*action) {
            case AgentAction::perform_signature: return "signature";
            case AgentAction::attempt_bit: return words.bit;
            case AgentAction::initiate_duet: return "duet";
            case AgentAction::refuse: return words.refuse;
            case AgentAction::applaud: return "applauds";
            case AgentAction::pre_action_ritual: return "ritual";
            default: break;
        }
    }
    return spaced(std::string(RecentLine::actionText(action)));
}

std::string thoughtsAge(double seconds) {
    if (!(seconds >= 5)) return "just now";
    if (seconds < 60) return std::to_string(wholeSeconds(seconds)) + "s ago";
    const std::int64_t minutes = wholeSeconds(seconds / 60);
    if (minutes > 59) return std::to_string(wholeSeconds(seconds / 3600)) + "h ago";
    return std::to_string(minutes) + "m ago";
}

std::string innerLifeAge(double seconds) {
    const std::int64_t s = wholeSeconds(seconds);
    if (s > 59) return std::to_string(s / 60) + "m ago";
    return std::to_string(s) + "s ago";
}

std::string chipAge(double seconds) {
    if (!(seconds >= 60)) return "now";
    return std::to_string(wholeSeconds(seconds / 60)) + "m";
}

std::string wholeAge(double seconds, const std::string& suffix) {
    const std::int64_t s = wholeSeconds(seconds);
    if (s <= 59) return std::to_string(s) + "s" + suffix;
    if (s <= 3599) return std::to_string(s / 60) + "m" + suffix;
    return std::to_string(s / 3600) + "h" + suffix;
}

}  // namespace tinkertent::PanelFeed
