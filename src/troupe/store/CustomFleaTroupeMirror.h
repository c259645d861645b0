#pragma once
// Mirrors the custom-flea roster into the troupe log: every change the custom-flea store reports
// (it reports only while dual-write is on) becomes one troupe event of this device. Fleas the
// roster held before that (made while dual-write was off, or before the troupe was shared) are
// brought in whole by `join`.

#include <functional>
#include <utility>

#include "flea/CustomFleaChange.h"
#include "flea/CustomFleaStore.h"
#include "troupe/model/TroupePayload.h"
#include "troupe/store/TroupeStore.h"

namespace tinkertent {

namespace CustomFleaTroupeMirror {

// The payload of the troupe event for one roster change (its kind follows from it).
TroupePayload eventFor(const CustomFleaChange& change);

// Plugs the mirror into the roster. `troupe` gives the troupe store when the first change
// comes (so the store is only built when it is needed); each event is stamped with the time
// it is built. A refused event is dropped, as the roster has been saved already.
void connect(CustomFleaStore& fleas, std::function<TroupeStore&()> troupe);

// Brings roster fleas into the troupe as this computer holds them: one "legacy_state_snapshot"
// event carrying each one (name, looks, act, traits, experience, nodes), which the fold adopts
// only where the troupe has no entry for that flea yet, so a flea the troupe knows (or deleted)
// stays as the troupe has it. For each flea the troupe had no entry for, a "flea_recustomized"
// event a second later carries its voice, ambition and superstitions, which the legacy form
// lacks. `allFleas`: every roster flea (for a troupe shared anew); otherwise only those the
// troupe's snapshot has no entry for. The number of fleas carried; nothing is written for none.
std::size_t join(const std::vector<CustomFlea>& fleas, TroupeStore& troupe, bool allFleas);

}  // namespace CustomFleaTroupeMirror

}  // namespace tinkertent
