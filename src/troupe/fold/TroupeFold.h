#pragma once
// Folds the troupe's event log into its snapshot. Pure functions with no state of their own: the
// same events always fold to the same snapshot, whatever order they come in, because the fold
// first puts them in the canonical order (time, then id text) and stamps every record with event
// times, never with the clock.

#include <span>
#include <vector>

#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeEvent.h"
#include "troupe/model/TroupeLegacyPayloads.h"
#include "troupe/model/TroupeSnapshot.h"

namespace tinkertent {

namespace TroupeFold {

// The events in canonical order: `ts` ascending, then the upper-case text of `id` ascending
// (the same as the id's bytes as one big-endian number); events equal in both keep their order.
std::vector<TroupeEvent> sorted(std::span<const TroupeEvent> events);
// The same order made in place, without a second copy of the list.
void sortInPlace(std::vector<TroupeEvent>& events);

// Whether event a comes before event b in canonical order (equal events come before neither).
bool canonicallyBefore(const TroupeEvent& a, const TroupeEvent& b);

// A fresh snapshot from the whole log, in canonical order. An event of a newer schema version
// is skipped; of several events with one id only the first in that order is applied.
// `eventCount` ends as the number of events applied, whatever a checkpoint brought in.
TroupeSnapshot fold(std::span<const TroupeEvent> events);

// The fold of the whole log split in two: `base` folds every applied event but the last
// `recentCount` in canonical order, and `recent` holds those (moved out of `events`), in that order,
// to be applied on top.
// `base.eventCount` is the number of events it applied.
struct Split {
    TroupeSnapshot base;
    std::vector<TroupeEvent> recent;
};
Split foldKeepingRecent(std::span<TroupeEvent> events, std::size_t recentCount);

// Applies one event: raises `lastEventTs` to its time, then runs the rule of its payload's
// case. Checks neither the schema version nor repeated ids and never touches `eventCount`;
// those are the caller's.
void apply(const TroupeEvent& event, TroupeSnapshot& snapshot);

}  // namespace TroupeFold

}  // namespace tinkertent
