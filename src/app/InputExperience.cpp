#include "InputExperience.h"

#include "flea/CustomFleaStore.h"
#include "platform/input/InputMonitor.h"

namespace tinkertent::InputExperience {
namespace {

// One award per view, each its own troupe event, as each view's winding makes it.
void award(CustomFleaStore& store, std::int64_t amount, int stageViews) {
    for (int view = 0; view < stageViews; ++view) store.addXPToAll(amount);
}

}  // namespace

void keyPressed(CustomFleaStore& store, const InputKey& key, int stageViews) {
    if (!key.superKey) award(store, perKeyPress, stageViews);
}

void clicked(CustomFleaStore& store, int stageViews) { award(store, perClick, stageViews); }

}  // namespace tinkertent::InputExperience
