#pragma once
// Short event sounds of the desktop's sound theme, played through libcanberra. A sound that
// cannot be played (no sound server, no such event in the theme) plays nothing and says nothing.
// Main thread only.

#include <string>

namespace tinkertent::EventSound {

// The theme's chime for a finished moment ("complete"), standing in for the named sound "Glass".
inline const std::string chime = "complete";

// Starts the event sound with the given freedesktop event id; never waits for it to finish.
void play(const std::string& eventId);

}  // namespace tinkertent::EventSound
