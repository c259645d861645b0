#pragma once
// The program's named actions (open a panel, export the chapter, ...). A window's subsystem
// registers its actions once at start; hotkeys and menu items look them up by name, so the stage
// and the shell can offer an action whose window comes from a folder they may not include.
// Main thread only.

#include <functional>
#include <map>
#include <string>

namespace tinkertent {

class ActionRegistry {
public:
    using Action = std::function<void()>;

    // The process-wide registry.
    static ActionRegistry& shared();

    // Registers (or replaces) the action under `name`.
    void add(const std::string& name, Action action);
    void remove(const std::string& name);
    bool has(const std::string& name) const;
    // Runs the action; false when nobody has registered it.
    bool run(const std::string& name) const;

private:
    std::map<std::string, Action> actions_;
};

}  // namespace tinkertent
