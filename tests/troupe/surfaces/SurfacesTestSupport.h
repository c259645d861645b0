#pragma once
// One troupe installation for a test: its own folder (the store's log, the preferences), its own
// store and notification centre, and a secret store in memory that can be told to refuse; and a
// picture of the form tests' X server.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Preferences.h"
#include "platform/keychain/SecretStore.h"
#include "platform/telemetry/TelemetryValue.h"
#include "support/AwaitTask.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "support/XServer.h"
#include "troupe/model/TroupeEvent.h"
#include "troupe/store/TroupeStore.h"

namespace tinkertent::testsupport {

// Runs a task that gives nothing back to its end.
inline Task<bool> finishing(Task<> task) {
    co_await std::move(task);
    co_return true;
}
inline void run(Task<> task) { (void)awaitTask(finishing(std::move(task))); }

class MemorySecretStore final : public SecretStore {
public:
    Task<Result<std::optional<std::string>, SecretStoreError>> read(std::string name) override {
        if (refuse) co_return fail(refusal());
        auto it = items.find(name);
        co_return it == items.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    Task<Status<SecretStoreError>> write(std::string name, std::string secret) override {
        if (refuse) co_return fail(refusal());
        items[name] = std::move(secret);
        co_return Ok{};
    }
    Task<Status<SecretStoreError>> remove(std::string name) override {
        if (refuse) co_return fail(refusal());
        items.erase(name);
        co_return Ok{};
    }
    static SecretStoreError refusal() { return {SecretStoreError::Kind::unavailable, "no secret service"}; }

    bool refuse = false;
    std::map<std::string, std::string> items;
};

// A usage event as a sender handed it over.
struct TrackedEvent {
    std::string name;
    std::optional<TelemetryProperties> properties;
    bool operator==(const TrackedEvent&) const = default;
};

class Installation {
public:
    explicit Installation(const std::filesystem::path& root, const Clock& clock = SystemClock::shared())
        : root_(root),
          prefs_(std::make_unique<Preferences>(root / "config" / "preferences.json", [](const std::string&) {})),
          store_(
              std::make_unique<TroupeStore>(TroupeStore::Services{*prefs_, clock, centre_, [](const std::string&) {}},
                                            TroupeStore::Options{.directory = root / "data" / "Troupe"})) {}
    ~Installation() {
        (void)store_->flush();
        store_.reset();
    }

    Preferences& prefs() { return *prefs_; }
    TroupeStore& store() { return *store_; }
    NotificationCenter& centre() { return centre_; }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    NotificationCenter centre_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<TroupeStore> store_;
};

// `count` events as lines of JSON: the flea made a minute ago, then experience for it. Each line
// is one event's text with its id changed, so that even a million are written in a moment in the
// checked build; every line but the first has `separator` before it.
inline void writeEvents(std::ostream& out, const Uuid& flea, const std::string& name, int count,
                        const char* separator) {
    const Uuid device = Uuid::random();
    const Date made = SystemClock::shared().now() - 60;
    out << *writeJson(
        TroupeEvent::make(
            {.id = Uuid::random(),
             .payload =
                 TroupeFleaCreated{
                     .fleaId = flea, .name = name, .hatKind = "crown", .discoveredAct = "cannon", .createdAt = made},
             .ts = made,
             .deviceId = device})
            .toJson());
    const Uuid first = *Uuid::parse("00000000-0000-4000-8000-000000000000");
    std::string line = *writeJson(TroupeEvent::make({.id = first,
                                                     .payload = TroupePayload::xpEarned(flea, 1, TroupeXPSource::click),
                                                     .ts = made + 1,
                                                     .deviceId = device})
                                      .toJson());
    const auto at = line.find(first.toString()) + 24;  // the last twelve digits of the id
    char digits[16];
    for (int i = 1; i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%012d", i);
        line.replace(at, 12, digits);
        out << separator << line;
    }
}

// The form tests' whole private X server at /tmp/surfaces-<name>.png, once the windows have
// repainted: a picture to look at after a run.
inline void screenshot(const char* name) {
    runEventsFor(std::chrono::milliseconds(300));
    XServer::run({"import", "-window", "root", std::string("/tmp/surfaces-") + name + ".png"});
}

}  // namespace tinkertent::testsupport
