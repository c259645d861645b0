// The troupe is the fold of its log, however its events arrive: two computers given the same events
// in different orders and batches hold equal snapshots and equal rosters, equal to the fold of the
// log made at the next start. And a log loaded on the worker ends where a load on the spot does.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <random>

#include "flea/CustomFleaStore.h"
#include "platform/foundation/MainThread.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "troupe/fold/TroupeFold.h"
#include "troupe/store/CustomFleaTroupeMirror.h"
#include "troupe/store/TroupeRosterFollower.h"
#include "troupe/store/TroupeStore.h"

using namespace tinkertent;
using testsupport::TempDir;
using namespace std::chrono_literals;

namespace {

const Date kStart = *parseISO8601("2025-03-01T12:00:00Z");

// One computer: a troupe store, a roster mirrored into it (while dual-write is on) and the
// follower between them.
struct Computer {
    explicit Computer(const std::filesystem::path& folder, ManualClock& clock, bool onWorker = false,
                      bool dualWrite = true)
        : prefs(folder / "preferences.json", [](const std::string&) {}),
          store(TroupeStore::Services{prefs, clock, centre, [](const std::string&) {}},
                TroupeStore::Options{.directory = folder / "Troupe", .loadOnWorker = onWorker}),
          roster(prefs, clock, [](const std::string&) {}),
          follower(roster, store) {
        prefs.set(CustomFleaStore::dualWriteKey, dualWrite);
        CustomFleaTroupeMirror::connect(roster, [this]() -> TroupeStore& { return store; });
    }

    // The roster by flea id, each flea's nodes sorted: the order of unlocking is this computer's.
    std::vector<CustomFlea> rosterById() const {
        auto fleas = roster.fleas();
        std::sort(fleas.begin(), fleas.end(), [](const CustomFlea& a, const CustomFlea& b) { return a.id < b.id; });
        for (auto& f : fleas) std::sort(f.unlockedNodeIDs.begin(), f.unlockedNodeIDs.end());
        return fleas;
    }

    Preferences prefs;
    NotificationCenter centre;
    TroupeStore store;
    CustomFleaStore roster;
    TroupeRosterFollower follower;
};

// Events of three devices over ten minutes: fleas made, awards to one flea (some before its
// creation) and to all, nodes bought, renames, a deletion and sessions. Times have fractions, and
// many share a second.
std::vector<TroupeEvent> troupeEvents(std::mt19937& random, int count) {
    std::vector<Uuid> fleas(10), devices(3);
    for (auto& id : fleas) id = Uuid::random();
    for (auto& id : devices) id = Uuid::random();
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const auto when = [&] { return kStart + static_cast<double>(pick(600)) + static_cast<double>(pick(10)) / 10.0; };
    std::vector<TroupeEvent> events;
    const auto add = [&](TroupePayload payload) {
        events.push_back(TroupeEvent::make(
            {.id = Uuid::random(), .payload = std::move(payload), .ts = when(), .deviceId = devices[pick(3)]}));
    };
    for (std::size_t i = 0; i < fleas.size(); ++i) {
        add(TroupeFleaCreated{.fleaId = fleas[i],
                              .name = "Flea " + std::to_string(i),
                              .hatKind = "fez",
                              .discoveredAct = "cannon",
                              .createdAt = kStart});
    }
    add(TroupePayload::fleaDeleted(fleas[0]));
    for (int i = 0; i < count; ++i) {
        const Uuid& flea = fleas[pick(fleas.size())];
        switch (pick(10)) {
            case 0: add(TroupePayload::xpEarned(std::nullopt, 1, TroupeXPSource::click)); break;
            case 1: add(TroupePayload::nodeUnlocked(flea, "cannon", "n" + std::to_string(pick(6)), 25)); break;
            case 2: add(TroupePayload::fleaRenamed(flea, "Name " + std::to_string(pick(50)))); break;
            case 3: add(TroupePayload::deviceSessionStart(TroupeDeviceKind::linuxScript, "host")); break;
            default:
                add(TroupePayload::xpEarned(flea, 1 + static_cast<std::int64_t>(pick(5)), TroupeXPSource::practice));
        }
    }
    return events;
}

// The events in time order, shuffled within blocks of `block`, then `stragglers` of them moved to
// the end (events a computer that was away brings much later).
std::vector<TroupeEvent> arrivalOrder(std::vector<TroupeEvent> events, std::size_t block, std::size_t stragglers,
                                      std::mt19937& random) {
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.ts < b.ts; });
    for (std::size_t at = 0; at < events.size(); at += block) {
        std::shuffle(events.begin() + static_cast<std::ptrdiff_t>(at),
                     events.begin() + static_cast<std::ptrdiff_t>(std::min(events.size(), at + block)), random);
    }
    for (std::size_t i = 0; i < stragglers; ++i) {
        const auto at = std::uniform_int_distribution<std::size_t>(0, events.size() / 2)(random);
        TroupeEvent late = events[at];
        events.erase(events.begin() + static_cast<std::ptrdiff_t>(at));
        events.push_back(std::move(late));
    }
    return events;
}

// Hands the events over as pulls do: in batches, inside the follower.
void pull(Computer& c, const std::vector<TroupeEvent>& events, std::mt19937& random) {
    for (std::size_t at = 0; at < events.size();) {
        const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 40)(random);
        c.follower.around([&] {
            for (std::size_t i = at; i < std::min(events.size(), at + n); ++i) (void)c.store.appendIfNew(events[i]);
        });
        at += n;
    }
}

}  // namespace

TEST(TroupeStoreOrder, AnyArrivalOrderGivesTheFoldOfTheLogAndTheSameRoster) {
    // With dual-write on the roster takes the troupe's experience; off, it moves with it.
    for (const auto& [seed, dualWrite] : {std::pair{1u, true}, {2u, true}, {3u, false}}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", dual-write " << dualWrite);
        std::mt19937 random(seed);
        // More events than the store keeps in order in memory, so late ones have the log folded again.
        const auto events = troupeEvents(random, 5 * static_cast<int>(TroupeStore::recentEventCount) / 2);
        TempDir temp;
        ManualClock clock(kStart + 900);
        Computer a(temp / "a", clock, false, dualWrite), b(temp / "b", clock, false, dualWrite);
        pull(a, arrivalOrder(events, 30, 0, random), random);
        pull(b, arrivalOrder(events, 400, 25, random), random);
        ASSERT_TRUE(a.store.flush().ok());
        ASSERT_TRUE(b.store.flush().ok());

        const TroupeSnapshot atStart = TroupeFold::fold(a.store.allLoggedEvents());
        EXPECT_TRUE(a.store.snapshot() == atStart);
        EXPECT_TRUE(b.store.snapshot() == atStart);
        EXPECT_EQ(a.store.snapshot().eventCount, static_cast<std::int64_t>(events.size()));
        EXPECT_TRUE(a.rosterById() == b.rosterById());
        for (const Computer* c : {&a, &b}) {
            ASSERT_EQ(c->roster.fleas().size(), atStart.activeFleas().size());
            for (const CustomFlea& f : c->rosterById()) {
                const TroupeFlea& t = atStart.fleas.at(f.id);
                EXPECT_EQ(f.xp, t.xp) << f.name;
                EXPECT_EQ(f.name, t.name);
                EXPECT_EQ(f.unlockedNodeIDs,
                          std::vector<std::string>(t.unlockedNodeIds.begin(), t.unlockedNodeIds.end()))
                    << f.name;
            }
        }
    }
}

TEST(TroupeStoreOrder, ALogLoadedOnTheWorkerEndsAsOneLoadedOnTheSpot) {
    TempDir temp;
    ManualClock clock(kStart + 900);
    std::mt19937 random(7);
    const auto events = troupeEvents(random, 5000);
    {
        Computer writer(temp / "c", clock);
        for (const auto& e : events) (void)writer.store.appendIfNew(e);
        ASSERT_TRUE(writer.store.flush().ok());
    }
    // The main thread's queue, run by this test as the event loop would.
    std::mutex mutex;
    std::deque<mainthread::Task> tasks;
    mainthread::install([&](mainthread::Task task) {
        std::lock_guard lock(mutex);
        tasks.push_back(std::move(task));
    });
    const auto runTasks = [&] {
        std::deque<mainthread::Task> now;
        {
            std::lock_guard lock(mutex);
            now.swap(tasks);
        }
        for (auto& task : now) task();
    };

    Computer onWorker(temp / "c", clock, true);
    bool told = false;
    onWorker.store.whenLoaded([&] { told = true; });
    // What this launch writes before the load is in: it counts once the log is.
    const auto session =
        onWorker.store.appendKind(TroupePayload::deviceSessionStart(TroupeDeviceKind::linuxScript, "here"));
    ASSERT_TRUE(session.ok());
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            runTasks();
            return onWorker.store.loaded();
        },
        60s, testsupport::Meanwhile::sleep));
    EXPECT_TRUE(told);
    mainthread::install({});

    std::vector<TroupeEvent> all = events;
    all.push_back(*session);
    const TroupeSnapshot expected = TroupeFold::fold(onWorker.store.allLoggedEvents());
    EXPECT_TRUE(onWorker.store.snapshot() == expected);
    EXPECT_EQ(expected.eventCount, static_cast<std::int64_t>(all.size()));
    EXPECT_TRUE(expected.devices.contains(onWorker.store.deviceId()));
}
