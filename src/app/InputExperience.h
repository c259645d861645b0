#pragma once
// The experience the user's typing and clicking earns the custom fleas. Each stage view winds its
// own energy with every key press and click anywhere on the desktop, and each view's winding
// awards every custom flea 1 experience for a key press and 2 for a click: with the strip's view
// and the tray popup's view that is 2 and 4. The awards are made here, once per event for the
// whole process, one award per stage view that exists, so an event that several listeners hear is
// never counted twice. A Super key itself winds nothing and earns nothing.

#include <cstdint>

namespace tinkertent {

class CustomFleaStore;
struct InputKey;

namespace InputExperience {

inline constexpr std::int64_t perKeyPress = 1;
inline constexpr std::int64_t perClick = 2;

void keyPressed(CustomFleaStore& store, const InputKey& key, int stageViews);
void clicked(CustomFleaStore& store, int stageViews);

}  // namespace InputExperience
}  // namespace tinkertent
