#pragma once
// The environment variables a user sets by hand, checked once at start: a value the program
// cannot use is not dropped in silence but named in one warning line each, with what is used in
// its place. An empty variable counts as unset.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Settings.h"

namespace tinkertent::EnvironmentCheck {

// One line for each unusable value, in the order of the help's list. `screenBackingScale` is the
// main screen's device-pixel ratio (none: no screen), which the interface scale falls back on.
std::vector<std::string> warnings(std::optional<double> screenBackingScale,
                                  const SettingSources& sources = SettingSources::process());

}  // namespace tinkertent::EnvironmentCheck
