#pragma once
// What the sync engine asks of the cloud database, so that another store can stand in for it.
//
// Every operation is asynchronous: it returns at once and calls `done` later, on the main thread,
// exactly once (unless the transport is destroyed first, which drops it).
//
// Records are ordered by the position the database gives each one when it arrives, never by the
// events' own times: times repeat, and come from devices whose clocks may be wrong, so a time
// cursor can step over records at a page's edge.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Result.h"
#include "troupe/sync/TroupeSyncError.h"
#include "troupe/sync/TroupeSyncRecord.h"

namespace tinkertent {

class TroupeSyncTransport {
public:
    template <class T>
    using Done = std::function<void(Result<T, TroupeSyncError>)>;

    virtual ~TroupeSyncTransport() = default;

    // Saves the records (creating the zone when it is missing). A record already stored counts
    // as saved. An empty list succeeds without any request.
    virtual void push(std::vector<TroupeSyncRecord> records, Done<Ok> done) = 0;
    // Up to `limit` records that arrived after `position` (all from the first when none), in
    // their order of arrival, each with its position. Creates the zone when it is missing.
    virtual void pullSince(std::optional<std::int64_t> position, int limit,
                           Done<std::vector<TroupeSyncRecord>> done) = 0;
    // Makes sure a change of the zone is announced (see observeChanges); never creates the zone.
    virtual void ensureSubscription(Done<Ok> done) = 0;
    // Deletes the zone with every record in it; a missing zone is no failure.
    virtual void deleteZone(Done<Ok> done) = 0;

    // Called with the database's identity whenever the transport learns it (on every new
    // connection); a different text means a different database.
    virtual void observeDatabaseIdentity(std::function<void(const std::string& identity)>) {}
    // Called when records may have arrived (a subscription's announcement, or a subscription
    // restored after a gap in which announcements could have been missed).
    virtual void observeChanges(std::function<void()>) {}
};

}  // namespace tinkertent
