#pragma once
// The day's chapter as Markdown, from plain values: who is spotlit, today's diary entries and the
// recent lines of each flea. The yesterday banner reads the file back and counts its "### "
// headings (one per flea with lines) and its "## Today's Diary" heading, so those stay as they are.
//
// Rules of the text (every line ends in a line feed):
// - title, quote line, spotlight line and feed count, each followed by a blank line;
// - a diary section only with diary entries: the latest 12 by time, oldest of them first;
// - a per-flea section only with recent lines: fleas in code-point order of their ids (so
//   capitalised names come first), each headed by its name and with its last 20 lines, oldest
//   first;
// - a flea is written by its name wherever it appears (the spotlight, the diary, the headings);
// - a footer naming the time, or the quiet-day sentence when neither section was written.
// Dates and times come through the given formats (the user's locale in the program).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ExportSources.h"
#include "platform/foundation/Date.h"

namespace tinkertent {

class DialogueChannelStore;

namespace ChapterDocument {

inline constexpr std::size_t maxDiaryEntries = 12;
inline constexpr std::size_t maxLinesPerFlea = 20;

struct DiaryEntry {
    std::string flea;
    std::string line;
    Date at;
    bool operator==(const DiaryEntry&) const = default;
};

struct Input {
    Date now;
    std::vector<RecentLine> recentLines;  // the ring, oldest first
    std::optional<std::string> attendedFleaID;
    std::vector<DiaryEntry> diaryEntries;  // sorted by time, oldest first
    FleaNamer fleaName = {};               // how each flea is written (its id when empty)
};

struct Formats {
    std::function<std::string(Date)> fullDate;   // the date alone, in full
    std::function<std::string(Date)> shortTime;  // the time alone, short
};

// Today's diary entries of the resident fleas from the store, asked for in roll-call order and
// sorted by time (stable: equal times keep the order in which they were asked for).
std::vector<DiaryEntry> collectDiaryEntries(const DialogueChannelStore& store, Date now,
                                            const std::function<bool(const Uuid& entry)>& shown = {});

// The label of a recent line's action (`RecentLine::diary` for a diary line) in the per-flea list.
std::string actionLabel(std::optional<AgentAction> action);

std::string render(const Input& input, const Formats& formats);

// "Tinkertent-yyyy-MM-dd.md" for the local day of `now`.
std::string fileName(Date now);

}  // namespace ChapterDocument
}  // namespace tinkertent
