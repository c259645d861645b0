#include "ActionRegistry.h"

namespace tinkertent {

ActionRegistry& ActionRegistry::shared() {
    static ActionRegistry registry;
    return registry;
}

void ActionRegistry::add(const std::string& name, Action action) { actions_[name] = std::move(action); }

void ActionRegistry::remove(const std::string& name) { actions_.erase(name); }

bool ActionRegistry::has(const std::string& name) const { return actions_.count(name) != 0; }

bool ActionRegistry::run(const std::string& name) const {
    const auto it = actions_.find(name);
    if (it == actions_.end() || !it->second) return false;
    // A copy: the action may replace or remove itself.
    const Action action = it->second;
    action();
    return true;
}

}  // namespace tinkertent
