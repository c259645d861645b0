#pragma once
// Short event sounds of the desktop's sound theme, played through libcanberra. A sound that
// cannot be played (no sound device or server, no such event in the theme) plays nothing; the
// first such failure of the run says so in one console line, and later ones say nothing. The
// sound libraries' own complaints never reach the terminal. Main thread only.

#include <string>

namespace tinkertent::EventSound {

// The theme's chime for a finished moment ("complete"), standing in for the named sound "Glass".
inline const std::string chime = "complete";

// Starts the event sound with the given freedesktop event id; never waits for it to finish.
void play(const std::string& eventId);

}  // namespace tinkertent::EventSound
