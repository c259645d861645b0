#pragma once
// What the sync tests share: a device (its own folder, preferences, clock, notification centre and
// troupe store), events to append, and a transport that keeps records in memory and answers as a
// test scripts it.

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Preferences.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "troupe/store/TroupeStore.h"
#include "troupe/sync/TroupeSync.h"
#include "troupe/sync/TroupeSyncTransport.h"

namespace tinkertent {
// A state reads as its text in a failed expectation.
inline void PrintTo(const TroupeSyncState& state, std::ostream* out) { *out << state.text(); }
}  // namespace tinkertent

namespace tinkertent::testsupport {

inline const Date kSyncNow = *parseISO8601("2025-01-31T09:15:00Z");
inline const Uuid kSyncFlea = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");

inline TroupePayload xpPayload(std::int64_t amount) {
    return TroupePayload::xpEarned(kSyncFlea, amount, TroupeXPSource::practice);
}

// One installation: a troupe store in its own folder.
class SyncDevice {
public:
    explicit SyncDevice(const std::filesystem::path& folder, Date now = kSyncNow)
        : folder_(folder), clock(now), prefs(folder / "preferences.json", [](const std::string&) {}) {
        centre.addObserver(TroupeSync::databaseChangedNotification, [this](const Notification&) { ++databaseChanges; });
        store = std::make_unique<TroupeStore>(TroupeStore::Services{prefs, clock, centre, [](const std::string&) {}},
                                              TroupeStore::Options{folder / "Troupe", Uuid::random(), std::nullopt});
    }

    std::unique_ptr<TroupeSync> engine(std::shared_ptr<TroupeSyncTransport> transport,
                                       TroupeSync::Options options = fastOptions()) {
        return std::make_unique<TroupeSync>(TroupeSync::Services{.store = store.get(),
                                                                 .transport = std::move(transport),
                                                                 .notifications = &centre,
                                                                 .clock = &clock,
                                                                 .random = [] { return 0.5; }},
                                            options);
    }

    static TroupeSync::Options fastOptions() {
        TroupeSync::Options o;
        o.transientSeconds = 0.02;
        o.quotaSeconds = 0.05;
        o.maximumSeconds = 0.2;
        return o;
    }

    // Appends `count` experience events at the clock's time; their ids in order.
    std::vector<Uuid> append(int count) {
        std::vector<Uuid> ids;
        for (int i = 0; i < count; ++i) {
            auto r = store->appendKind(xpPayload(i + 1));
            EXPECT_TRUE(r.ok());
            if (r) ids.push_back(r->id);
        }
        return ids;
    }

    std::filesystem::path folder_;
    ManualClock clock;
    Preferences prefs;
    NotificationCenter centre;
    std::unique_ptr<TroupeStore> store;
    int databaseChanges = 0;
};

// Keeps records in memory, numbered in order of arrival; answers on the next turn of the loop.
class FakeTransport final : public TroupeSyncTransport {
public:
    void push(std::vector<TroupeSyncRecord> records, Done<Ok> done) override {
        pushes.push_back(records);
        std::optional<TroupeSyncError> outcome;
        if (!pushScript.empty()) {
            outcome = pushScript.front();
            pushScript.pop_front();
        }
        if (!outcome) {
            for (auto& r : records) store(std::move(r));
        }
        answer([done, outcome] { outcome ? done(fail(*outcome)) : done(Ok{}); });
    }
    void pullSince(std::optional<std::int64_t> position, int limit, Done<std::vector<TroupeSyncRecord>> done) override {
        pulls.push_back(position);
        if (pullFailure) {
            answer([done, e = *pullFailure] { done(fail(e)); });
            return;
        }
        std::vector<TroupeSyncRecord> page;
        for (const auto& r : cloud) {
            if (r.position > position.value_or(0) && static_cast<int>(page.size()) < limit) page.push_back(r);
        }
        if (holdPulls) {
            heldPulls.push_back([done, page] { done(page); });
            return;
        }
        answer([done, page] { done(page); });
    }
    void ensureSubscription(Done<Ok> done) override {
        answer([done, e = subscriptionFailure] { e ? done(fail(*e)) : done(Ok{}); });
    }
    void deleteZone(Done<Ok> done) override {
        cloud.clear();
        answer([done] { done(Ok{}); });
    }
    void observeDatabaseIdentity(std::function<void(const std::string&)> observer) override {
        identity = std::move(observer);
    }

    // Stores a record as the database would: a known name is kept as it was.
    void store(TroupeSyncRecord r) {
        for (const auto& known : cloud) {
            if (known.recordName == r.recordName) return;
        }
        r.position = ++lastPosition;
        cloud.push_back(std::move(r));
    }

    std::vector<std::vector<TroupeSyncRecord>> pushes;
    std::deque<std::optional<TroupeSyncError>> pushScript;  // the outcome of each next push; none: saved
    std::vector<std::optional<std::int64_t>> pulls;
    std::optional<TroupeSyncError> pullFailure;
    bool holdPulls = false;  // pages wait in `heldPulls` to be answered
    std::vector<std::function<void()>> heldPulls;
    std::optional<TroupeSyncError> subscriptionFailure;
    std::vector<TroupeSyncRecord> cloud;
    std::int64_t lastPosition = 0;
    std::function<void(const std::string&)> identity;

private:
    template <class F>
    void answer(F f) {
        QTimer::singleShot(0, QCoreApplication::instance(), std::move(f));
    }
};

}  // namespace tinkertent::testsupport
