#pragma once
// The preference that turns dual-write on: while it is true, each change to the custom fleas is
// mirrored as an event into the troupe log. The custom-flea store reads it; the troupe settings
// write it.

namespace tinkertent {

inline constexpr const char* troupeDualWriteKey = "tt_troupe_dual_write_enabled";

}  // namespace tinkertent
