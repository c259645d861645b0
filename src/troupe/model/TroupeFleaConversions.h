#pragma once
// The one place a flea's fields cross between the roster's record (CustomFlea) and the troupe's
// forms of it: the bodies of the events the roster writes, and the folded record the roster follows.
// Each form holds only part of a flea; what a conversion leaves out is said beside it, and every
// other field goes across.

#include <optional>
#include <string>

#include "troupe/model/TroupeFlea.h"
#include "troupe/model/TroupeFleaPayloads.h"
#include "troupe/model/TroupeLegacyPayloads.h"

namespace tinkertent {

struct CustomFlea;

namespace TroupeFleaConversions {

// ----- a roster flea into event bodies -----------------------------------------------------------

// The "flea_created" body, normalised. It carries neither ambition, superstitions, experience nor
// nodes; the act fields stay absent, as the roster has none.
TroupeFleaCreated createdBody(const CustomFlea& flea);
// The "flea_recustomized" body for the flea's inner life, normalised: traits, voice, superstitions
// and `ambition` (the roster's own, or none to leave the troupe's).
TroupeFleaRecustomized innerLifeBody(const CustomFlea& flea, std::optional<std::string> ambition);
// The flea in a "legacy_state_snapshot": all but the voice, ambition and superstitions, which that
// form lacks.
TroupeLegacyFleaSnapshot legacyFlea(const CustomFlea& flea);

// ----- event bodies into the folded record --------------------------------------------------------

// The record a created body starts, normalised (so a voice decoded out of range is clamped).
TroupeFlea record(const TroupeFleaCreated& body);
// The record a legacy flea starts, as written; a node listed twice is held once.
TroupeFlea record(const TroupeLegacyFleaSnapshot& flea);

// ----- the folded record into a roster flea -------------------------------------------------------

// The roster flea, normalised: absent voice numbers are taken as pitch 0, tempo 1 and texture 1,
// nodes come in the record's order. The act fields and the tombstone have no place in it.
CustomFlea customFlea(const TroupeFlea& record);

}  // namespace TroupeFleaConversions

}  // namespace tinkertent
