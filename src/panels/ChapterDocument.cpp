#include "ChapterDocument.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "PanelFeed.h"
#include "agent/DialogueChannelStore.h"
#include "agent/Residents.h"

namespace tinkertent::ChapterDocument {

std::vector<DiaryEntry> collectDiaryEntries(const DialogueChannelStore& store, Date now,
                                            const std::function<bool(const Uuid& entry)>& shown) {
    std::vector<DiaryEntry> entries;
    for (const Resident& resident : Residents::rollCall) {
        for (const auto& e : store.diaryLines(std::string(resident.name), now, TimeZone::local)) {
            if (shown && !shown(e.id)) continue;
            entries.push_back(DiaryEntry{.flea = e.flea_id, .line = e.line.text, .at = e.recordedAt});
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DiaryEntry& a, const DiaryEntry& b) { return a.at < b.at; });
    return entries;
}

std::string actionLabel(std::optional<AgentAction> action) {
    return PanelFeed::actionLabel(action, {.refuse = "refuses"});
}

std::string render(const Input& in, const Formats& formats) {
    std::string md;
    const auto line = [&md](std::string_view text) {
        md += text;
        md += '\n';
    };

    line("# Tinkertent · " + formats.fullDate(in.now));
    line("");
    line("> Today's chapter — autonomous flea decisions and dialogue.");
    line("");
    if (in.attendedFleaID) {
        line("_**" + fleaNameOf(in.fleaName, *in.attendedFleaID) + "** is currently spotlit._");
    } else {
        line("_No flea is spotlit._");
    }
    line("");
    line("**" + std::to_string(in.recentLines.size()) + "** " + (in.recentLines.size() == 1 ? "line" : "lines") +
         " in the recent feed.");
    line("");

    const bool hasDiary = !in.diaryEntries.empty();
    if (hasDiary) {
        line("---");
        line("");
        line("## Today's Diary");
        line("");
        const std::size_t first =
            in.diaryEntries.size() > maxDiaryEntries ? in.diaryEntries.size() - maxDiaryEntries : 0;
        for (std::size_t i = first; i < in.diaryEntries.size(); ++i) {
            const DiaryEntry& e = in.diaryEntries[i];
            line("**" + fleaNameOf(in.fleaName, e.flea) + "** · " + formats.shortTime(e.at));
            line("");
            line("> " + e.line);
            line("");
        }
    }

    const bool hasFeed = !in.recentLines.empty();
    if (hasFeed) {
        // std::string compares bytes, and UTF-8 byte order is code-point order.
        std::map<std::string, std::vector<const RecentLine*>> byFlea;
        for (const RecentLine& l : in.recentLines) byFlea[l.fleaID].push_back(&l);
        line("---");
        line("");
        line("## Per flea");
        line("");
        for (const auto& [id, lines] : byFlea) {
            line("### " + fleaNameOf(in.fleaName, id));
            line("");
            const std::size_t first = lines.size() > maxLinesPerFlea ? lines.size() - maxLinesPerFlea : 0;
            for (std::size_t i = first; i < lines.size(); ++i) {
                const RecentLine& l = *lines[i];
                line("- _" + actionLabel(l.action) + "_  ·  \"" + l.line + "\"  ·  " + formats.shortTime(l.at));
            }
            line("");
        }
    }

    if (hasDiary || hasFeed) {
        line("---");
        line("");
        line("_Generated " + formats.shortTime(in.now) + " by Tinkertent v3.0._");
    } else {
        line("_The troupe was quiet today._");
    }
    return md;
}

std::string fileName(Date now) { return "Tinkertent-" + dayKey(now) + ".md"; }

}  // namespace tinkertent::ChapterDocument
