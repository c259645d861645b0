#pragma once
// Brings the custom-flea roster along when the troupe changes for a reason that is not this
// computer's roster: events pulled from the other computers, or a bundle taken in. The roster
// stays the writer of local changes (the mirror turns them into events); what comes from elsewhere
// reaches it from the folded snapshot, so the fold's rules have already settled every conflict.
//
// The roster follows what the change did to the snapshot, flea by flea (only fleas whose folded
// record changed count):
// - a flea that appears alive becomes a roster flea, unless the roster already holds one with that
//   id (this computer's record of it stays as it is);
// - a flea that the change tombstoned leaves the roster;
// - a flea that stays alive passes on what changed: each changed field takes the new value, the
//   experience moves by the same amount as the folded experience (so awards made on several
//   computers add up instead of one total overwriting another), and newly unlocked nodes are added;
// - a flea the roster does not hold is not brought back by a change to it: this computer removed
//   it, and that stands;
// - a flea the snapshot no longer has at all (a replaced log) stays in the roster untouched.
// Nothing it writes to the roster goes back to the troupe (CustomFleaStore::applyRemoteChange).
//
// Main thread only, like the two stores.

#include <functional>
#include <map>
#include <vector>

#include "flea/CustomFlea.h"
#include "flea/CustomFleaStore.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeFlea.h"
#include "troupe/store/TroupeStore.h"

namespace tinkertent {

class TroupeRosterFollower {
public:
    using FleaRecords = std::map<Uuid, TroupeFlea>;

    struct Followed {
        std::vector<CustomFlea> roster;
        bool changed = false;
        bool experienceOnly = true;  // nothing but experience moved
    };

    // The roster after the snapshot's fleas went from `before` to `after` (the rules above).
    // New fleas take their voice from the folded record; an absent voice value is the neutral one.
    static Followed followed(const std::vector<CustomFlea>& roster, const FleaRecords& before,
                             const FleaRecords& after);

    // The roster with each live flea's experience raised to the troupe's where the troupe holds
    // more: every award made here reaches the troupe log at once, while the roster saves its
    // experience at most once a second, so after a kill the log may be ahead by the last awards.
    static Followed caughtUp(const std::vector<CustomFlea>& roster, const FleaRecords& troupe);

    TroupeRosterFollower(CustomFleaStore& roster, TroupeStore& troupe);

    // Brings the roster's experience up to the troupe's (caughtUp), as sync starts.
    void catchUp();

    // Runs `change` (which hands outside events to the troupe store) and brings the roster along.
    void around(const std::function<void()>& change);

private:
    CustomFleaStore& roster_;
    TroupeStore& troupe_;
};

}  // namespace tinkertent
