#pragma once
// Mirrors the custom-flea roster into the troupe log: every change the custom-flea store reports
// (it reports only while dual-write is on) becomes one troupe event of this device.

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

}  // namespace CustomFleaTroupeMirror

}  // namespace tinkertent
