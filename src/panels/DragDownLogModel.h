#pragma once
// The drag-down log's chips: the newest six lines, newest first (leftmost), each with its flea,
// its line and a short age; or the quiet sentence when the feed is empty. A line shows once: one a
// flea has said again (its cached line for the same moment) stands at its newest saying. Also what the strip
// says of how it goes up, and how many chips fit its width and how wide each one is.

#include <chrono>
#include <string>
#include <vector>

#include "ExportSources.h"
#include "PanelScale.h"

namespace tinkertent::DragDownLogModel {

inline constexpr std::size_t maxChips = 6;
inline const std::string quietText = "The troupe is quiet.";

// A chip's width in points, and the space between two.
inline constexpr int chipMinWidth = 180;
inline constexpr int chipMaxWidth = 280;
inline constexpr int chipSpacing = 8;

// Where the program cannot see a click in every other window (under Wayland, the native ones),
// the log goes up by itself this long after it came down.
inline constexpr std::chrono::seconds upByItselfAfter{8};

struct Chip {
    std::string flea;
    std::string line;
    std::string age;
    bool operator==(const Chip&) const = default;
};

// Each chip's flea by `name`.
std::vector<Chip> chips(const std::vector<RecentLine>& ring, Date now, const FleaNamer& name = {});

// What sends the log up, as its hint says: the hotkey and a click anywhere where every program's
// input is seen; otherwise that it goes up by itself (the hotkey typed in a window the program
// cannot see would do nothing, so it is not promised).
std::string hintText(bool seesEveryProgram);

// How many chips of at least the least width, with the spacing between them, fit in `room`
// pixels at the scale; never fewer than one.
std::size_t chipsThatFit(int room, PanelScale scale);

// The chips' widths in pixels: each its natural width, unless together they overfill `room`
// (the spacing already taken out); then the widest are narrowed alike, just enough to fit.
std::vector<int> fittedWidths(const std::vector<int>& natural, int room);

}  // namespace tinkertent::DragDownLogModel
