#pragma once
// Brings the custom-flea roster along when the troupe changes for a reason that is not this
// computer's roster: events pulled from the other computers, a bundle taken in, or the log folded
// again. The roster stays the writer of local changes (the mirror turns them into events); what
// comes from elsewhere reaches it from the folded snapshot, so the fold's rules have already
// settled every conflict.
//
// The roster follows what the change did to the snapshot, flea by flea:
// - a flea that appears alive becomes a roster flea, unless the roster already holds one with that
//   id (this computer's record of it stays as it is, but for its experience);
// - a flea that the change tombstoned leaves the roster;
// - a flea that stays alive passes on what changed: each changed field takes the new value, newly
//   unlocked nodes are added and nodes the troupe no longer holds are removed;
// - while the roster's own changes go to the log (dual-write), every roster flea the troupe holds
//   alive has the troupe's experience: the fold counts each award once, whatever order the events
//   came in or the log was rebuilt in, so every computer with the same log has the same
//   experience. While they do not, what the roster earned meanwhile is in no log: its experience
//   then moves by as much as the troupe's did, and the difference waits for `catchUp`;
// - a flea the roster does not hold is not brought back by a change to it: this computer removed
//   it, and that stands;
// - a flea the snapshot no longer has at all (a replaced log) stays in the roster untouched.
// Nothing it writes to the roster goes back to the troupe (CustomFleaStore::applyRemoteChange).
//
// Main thread only, like the two stores.

#include <cstdint>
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

    // How the roster's experience follows the troupe's (the rules above).
    enum class Experience {
        troupe,  // it is the troupe's
        moved,   // it moves by as much as the troupe's
    };

    // The roster after the snapshot's fleas went from `before` to `after` (the rules above).
    // New fleas take their voice from the folded record; an absent voice value is the neutral one.
    static Followed followed(const std::vector<CustomFlea>& roster, const FleaRecords& before, const FleaRecords& after,
                             Experience experience);

    // As sync starts: the roster with each flea's experience made the troupe's, and the experience
    // the roster holds beyond the troupe's, by flea (earned while nothing wrote it to the log), to
    // be written to the log as awards so that the other computers count it too.
    struct CaughtUp {
        Followed followed;
        std::map<Uuid, std::int64_t> unlogged;
    };
    static CaughtUp caughtUp(const std::vector<CustomFlea>& roster, const FleaRecords& troupe);

    // Follows the troupe's folds on the worker from now on.
    TroupeRosterFollower(CustomFleaStore& roster, TroupeStore& troupe);
    ~TroupeRosterFollower();
    TroupeRosterFollower(const TroupeRosterFollower&) = delete;
    TroupeRosterFollower& operator=(const TroupeRosterFollower&) = delete;

    // Brings the roster and the troupe to the same experience (caughtUp), as sync starts, once the
    // roster's changes go to the log.
    void catchUp();

    // Runs `change` (which hands outside events to the troupe store) and brings the roster along.
    void around(const std::function<void()>& change);

private:
    void follow(const FleaRecords& before);

    CustomFleaStore& roster_;
    TroupeStore& troupe_;
    TroupeStore::RefoldToken refolds_;
};

}  // namespace tinkertent
