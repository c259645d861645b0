#pragma once
// The agent pulse in the shared preferences suite, under "tt_agent_pulse": the UTF-8
// bytes of its JSON, stored as binary data, for other processes to read.
//
// - A pulse holds one calendar day: the first write of a new day starts from an empty pulse.
// - A stored value that is missing, not binary, or does not decode counts as an empty pulse
//   dated now; the next write replaces it. Nothing is reported.
// - A pulse that does not encode is not stored; the value stays as it was. Nothing is reported.
// - Counters stop at the largest 64-bit integer instead of overflowing, so a planted huge count
//   cannot break a write.
// - Writes go to the suite's memory; the suite saves to disk in the background. The pulse last
//   written is kept decoded, so a decision does not parse the record again unless someone else
//   changed it, and it is encoded only when it is stored.
// - The pulse is a summary another process reads, not a log, and it changes with every decision:
//   once given a way to run work later (`batchStores`), a write stores the pulse in the suite at
//   most once in every 5 seconds; the newest pulse waits in memory meanwhile, where this
//   process's reads and writes see it, and is stored when the 5 seconds end or at
//   `flushAgentPulse` (at quit). A value someone else stores or removes meanwhile wins over the
//   waiting pulse, as it would over a write made before it.
//
// Thread contract: main thread only (the scheduler and the narrative engine write one after the
// other there).

#include <optional>
#include <string>
#include <string_view>

#include "AgentPulse.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/SaveThrottle.h"

namespace tinkertent::SharedStore {

inline constexpr const char* agentPulseKey = "tt_agent_pulse";
// The shared suite's name, and so its file's ("group.tinkertent.json").
inline constexpr const char* sharedSuiteName = "group.tinkertent";

// The shared suite: its own file beside the standard preferences, for what other processes read.
Preferences& sharedSuite();

// Today's pulse: none when nothing is stored, it does not decode, it is empty, or it is dated
// another calendar day than `now`.
std::optional<AgentPulse> loadAgentPulse(Date now, TimeZone calendar = TimeZone::local,
                                         Preferences& suite = sharedSuite());

// Counts one decision of `fleaName` (the flea's id) taking `intent`; on a tie of per-flea counts
// the flea that reached the count last becomes the top flea.
void recordAgentDecision(std::string_view fleaName, std::string_view intent, bool isInitiative, Date at,
                         TimeZone calendar = TimeZone::local, Preferences& suite = sharedSuite());

// Keeps the first 180 characters of `line` as the last thought; an empty line changes nothing.
void recordAgentThought(std::string_view line, std::string_view fleaName, Date at, TimeZone calendar = TimeZone::local,
                        Preferences& suite = sharedSuite());

// Removes the stored pulse.
void clearAgentPulse(Preferences& suite = sharedSuite());

// Stores at most once per window, `later` closing each window; none: every write stores at once
// (the default). A pulse that waits is stored now.
inline constexpr double storeWindowSeconds = 5;
void batchStores(SaveThrottle::Later later);
// Stores a pulse that waits.
void flushAgentPulse();

// The stored pulse as it stands, or none when missing or undecodable.
std::optional<AgentPulse> decodePulse(const Preferences& suite);

}  // namespace tinkertent::SharedStore
