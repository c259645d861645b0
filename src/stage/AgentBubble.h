#pragma once
// A speech bubble over a flea: a dark rounded pill with the flea's latest line in white. The line is
// cut by user-perceived characters, so an emoji or an accented letter is never split.

#include <QRectF>

#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "PictureCache.h"

class QPainter;

namespace tinkertent {

// A line longer than 36 characters keeps its first 34 followed by "…".
std::string agentBubbleText(std::string_view line);

// The bubble for a line, drawn about its centre: the text width + 16 wide, its height + 8 high,
// fully rounded ends; its key and extent for drawing it once per line into a cached picture. Where
// its extent would be wider than `widest` (a narrow stage), the line is cut further, by characters,
// and ends in "…".
struct AgentBubbleDrawing {
    paint::PictureKey key;
    QRectF extent;
    std::function<void(QPainter&)> paint;
};
AgentBubbleDrawing agentBubble(std::string_view line, double widest = std::numeric_limits<double>::infinity());

}  // namespace tinkertent
