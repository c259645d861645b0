#pragma once
// Opt-in usage events, batched and posted as one JSON document to a configured endpoint.
//
// Any layer reports an event with `Telemetry::track(name, properties)`: it returns at once, never
// fails, and does nothing unless the user opted in ("tt_telemetry_opted_in"). Everything else —
// the queue, the flush timer, the identifiers, the send — lives in one instance
// (`Telemetry::shared()`) on the main thread.
//
// Rules:
// - The endpoint is configuration with no default: TINKERTENT_TELEMETRY_URL, then the preference
//   "TinkertentTelemetryURL", then none. It must be https (plain http only to loopback). With no
//   usable endpoint nothing is queued and no flush is ever scheduled.
// - A batch goes out when the queue reaches `batchSize` events, or `flushDelaySeconds` after the
//   event that armed the delayed flush. The queue is taken whole and emptied before the send.
// - A sent batch is gone whatever the outcome: no retry, no re-queueing.
// - The queue holds at most `queueLimit` events; beyond that the oldest are dropped and counted.
// - Each event carries the install id (stored upper case under "tt_telemetry_anonymous_id",
//   renewed on opt-out) and a session id fixed for the life of the instance, both sent lower case.
//
// Thread contract: `track`, `isOptedIn`, `setOptedIn`, `configure` and `flush` (the static calls)
// and `handOff` may be called from any thread; they hand their work to the main thread. Every
// other member is for the main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TelemetryValue.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

class Clock;
class HttpClient;
class Preferences;
struct SettingSources;

class Telemetry {
public:
    using Properties = TelemetryProperties;

    static constexpr const char* optInKey = "tt_telemetry_opted_in";
    static constexpr const char* anonymousIdKey = "tt_telemetry_anonymous_id";
    static constexpr const char* endpointVariable = "TINKERTENT_TELEMETRY_URL";
    static constexpr const char* endpointPreferenceKey = "TinkertentTelemetryURL";
    static constexpr const char* platformName = "linux";
    static constexpr const char* initialVersion = "0.0.0";

    struct Limits {
        std::size_t batchSize = 10;     // a flush starts at once when the queue holds this many
        double flushDelaySeconds = 30;  // the delayed flush, counted from the event that armed it
        double sendTimeoutSeconds = 10;
        std::size_t queueLimit = 1000;  // beyond it the oldest events are dropped
    };

    struct Init {
        Preferences& preferences;
        const Clock& clock;
        HttpClient& http;
        std::optional<std::string> endpoint{};  // none: nothing is queued
        std::function<Uuid()> newUuid = {};     // Uuid::random when empty
        ConsoleReporter report = {};
        Limits limits = {};
    };

    // --- The process-wide calls, on the shared instance ---

    // Created on first use; its endpoint is `configuredEndpoint()` at that moment.
    static Telemetry& shared();
    // The stored opt-in of the standard preferences (missing: not opted in).
    static bool isOptedIn();
    // Writes the opt-in; opting out also forgets the queue and renews the install id.
    static void setOptedIn(bool on);
    // Replaces endpoint, platform and version for events queued from now on. An endpoint the
    // network rules refuse counts as none (and says why once).
    static void configure(std::string endpoint, std::string platform, std::string version);
    // Fire and forget. Both arguments are always given; the properties may be absent.
    // A map literal goes straight in: track("flea_chat_opened", {{"fleaId", id}, {"turns", 3}}).
    static void track(std::string name, std::optional<Properties> properties);
    static void track(std::string name, Properties properties) {
        track(std::move(name), std::optional<Properties>(std::move(properties)));
    }
    // Sends what is queued now; `done` runs on the main thread when the send has finished.
    static void flush(std::function<void()> done = {});

    // The endpoint the settings give: the variable, then the preference, then none.
    static std::optional<std::string> configuredEndpoint(const SettingSources& sources);

    // --- One instance (tests build their own) ---

    // The main thread (the application's, else the calling one) becomes this instance's home.
    // Reads or creates the install id.
    explicit Telemetry(Init init);
    ~Telemetry();
    Telemetry(const Telemetry&) = delete;
    Telemetry& operator=(const Telemetry&) = delete;

    // Any thread: queues the event on the home thread when this instance's preferences say the
    // user opted in.
    void handOff(std::string name, std::optional<Properties> properties);

    // Home thread only.
    void enqueue(std::string name, std::optional<Properties> properties);
    void setConfiguration(std::optional<std::string> endpoint, std::string platform, std::string version);
    void flushLocked(std::function<void()> done = {});
    void forgetLocally();

    std::size_t pendingCount() const;
    std::uint64_t droppedCount() const;  // events dropped at the queue bound
    bool flushScheduled() const;         // a delayed flush is armed
    bool sending() const;                // a batch is in flight
    const Uuid& anonymousId() const;
    const Uuid& sessionId() const;
    const std::optional<std::string>& endpoint() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace tinkertent
