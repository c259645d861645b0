#pragma once
// A speech bubble over a flea: a dark rounded pill with the flea's latest line in white. The line is
// cut by user-perceived characters, so an emoji or an accented letter is never split.

#include <string>
#include <string_view>

class QPainter;
class QPointF;

namespace tinkertent {

// A line longer than 36 characters keeps its first 34 followed by "…".
std::string agentBubbleText(std::string_view line);

// The bubble centred on `centre`: the text width + 16 wide, its height + 8 high, fully rounded ends;
// painted once per line and drawn from an image.
void drawAgentBubble(QPainter& painter, const QPointF& centre, std::string_view line);

}  // namespace tinkertent
