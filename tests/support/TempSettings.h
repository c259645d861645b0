#pragma once
// The sources a setting is read from, filled by the test: an environment of its own (a variable
// is set when it is in `env`) and a preference suite in a fresh temporary folder.

#include <map>
#include <optional>
#include <string>

#include "platform/foundation/Settings.h"
#include "support/TempPreferences.h"

namespace tinkertent::testsupport {

struct TempSettings {
    std::map<std::string, std::string> env;
    TempPreferences prefs;

    SettingSources get() {
        return SettingSources{
            .environment = [this](const char* name) -> std::optional<std::string> {
                auto it = env.find(name);
                if (it == env.end()) return std::nullopt;
                return it->second;
            },
            .preferences = &*prefs,
        };
    }
};

}  // namespace tinkertent::testsupport
