#include "Telemetry.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <deque>
#include <vector>

#include "TelemetryEvent.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Task.h"
#include "platform/net/HttpClient.h"

namespace tinkertent {

// The instance's state. A send in flight holds it, so it lives until the send has finished.
struct Telemetry::Impl : std::enable_shared_from_this<Telemetry::Impl> {
    Preferences& preferences;
    const Clock& clock;
    HttpClient& http;
    std::function<Uuid()> newUuid;
    ConsoleReporter report;
    Limits limits;

    std::optional<std::string> endpoint;
    std::string platform = platformName;
    std::string appVersion = initialVersion;
    Uuid anonymousId;
    Uuid sessionId;
    std::deque<TelemetryEvent> pendingEvents;
    std::uint64_t dropped = 0;
    bool sending = false;
    std::vector<std::function<void()>> waitingForSend;  // flush callers while a send is in flight

    QObject home;                 // lives on the main thread
    QTimer* flushTask = nullptr;  // the delayed flush, a child of `home`

    explicit Impl(Init& init)
        : preferences(init.preferences),
          clock(init.clock),
          http(init.http),
          newUuid(init.newUuid ? std::move(init.newUuid) : std::function<Uuid()>([] { return Uuid::random(); })),
          report(std::move(init.report)),
          limits(init.limits) {
        if (auto* app = QCoreApplication::instance(); app != nullptr && app->thread() != QThread::currentThread()) {
            home.moveToThread(app->thread());
        }
    }

    bool onHomeThread() const { return QThread::currentThread() == home.thread(); }

    void runOnHome(std::function<void()> work) {
        if (onHomeThread()) {
            work();
        } else if (!mainthread::post(work)) {
            // No dispatcher installed (a tool or test without the application's loop hook).
            QMetaObject::invokeMethod(&home, std::move(work), Qt::QueuedConnection);
        }
    }

    void scheduleDelayedFlush() {
        if (flushTask != nullptr && flushTask->isActive()) return;  // its delay counts from the first event
        if (flushTask == nullptr) {
            flushTask = new QTimer(&home);
            flushTask->setSingleShot(true);
            // The timer is a child of `home`: it goes with this state.
            QObject::connect(flushTask, &QTimer::timeout, &home, [this] { flushAll({}); });
        }
        flushTask->start(std::chrono::milliseconds(static_cast<std::int64_t>(limits.flushDelaySeconds * 1000)));
    }

    void cancelDelayedFlush() {
        if (flushTask != nullptr) flushTask->stop();
    }

    static Task<> send(std::shared_ptr<Impl> s, HttpRequest request, std::vector<std::function<void()>> done) {
        // The outcome is not examined: whatever happened, this batch is gone.
        (void)co_await s->http.send(std::move(request));
        s->sendFinished();
        for (auto& callback : done) {
            if (callback) callback();
        }
    }

    void flushAll(std::vector<std::function<void()>> done);

    void sendFinished() {
        sending = false;
        auto waiting = std::move(waitingForSend);
        waitingForSend.clear();
        if (pendingEvents.empty()) {
            for (auto& callback : waiting) {
                if (callback) callback();
            }
            return;
        }
        if (!waiting.empty() || pendingEvents.size() >= limits.batchSize) {
            flushAll(std::move(waiting));
        } else {
            scheduleDelayedFlush();
        }
    }
};

// --- The process-wide calls ---

Telemetry& Telemetry::shared() {
    // Never destroyed: events may be handed to it until the process ends.
    static Telemetry* instance = new Telemetry(Init{
        .preferences = Preferences::standard(),
        .clock = SystemClock::shared(),
        .http = HttpClient::shared(),
        .endpoint = configuredEndpoint(SettingSources::process()),
    });
    return *instance;
}

bool Telemetry::isOptedIn() { return Preferences::standard().boolValue(optInKey); }

void Telemetry::setOptedIn(bool on) {
    Preferences::standard().set(optInKey, on);
    if (!on) {
        Telemetry& telemetry = shared();
        telemetry.impl_->runOnHome([&telemetry] { telemetry.forgetLocally(); });
    }
}

void Telemetry::configure(std::string endpoint, std::string platform, std::string version) {
    Telemetry& telemetry = shared();
    telemetry.impl_->runOnHome([&telemetry, endpoint = std::move(endpoint), platform = std::move(platform),
                                version = std::move(version)]() mutable {
        std::optional<std::string> url;
        if (!endpoint.empty()) url = std::move(endpoint);
        telemetry.setConfiguration(std::move(url), std::move(platform), std::move(version));
    });
}

void Telemetry::track(std::string name, std::optional<Properties> properties) {
    if (!isOptedIn()) return;  // no instance, no install id, nothing queued
    shared().handOff(std::move(name), std::move(properties));
}

void Telemetry::flush(std::function<void()> done) {
    Telemetry& telemetry = shared();
    telemetry.impl_->runOnHome(
        [&telemetry, done = std::move(done)]() mutable { telemetry.flushLocked(std::move(done)); });
}

std::optional<std::string> Telemetry::configuredEndpoint(const SettingSources& sources) {
    return settings::text(sources, endpointVariable, endpointPreferenceKey);
}

// --- One instance ---

Telemetry::Telemetry(Init init) : impl_(std::make_shared<Impl>(init)) {
    impl_->sessionId = impl_->newUuid();
    const auto stored = impl_->preferences.string(anonymousIdKey);
    if (auto parsed = stored ? Uuid::parse(*stored) : std::nullopt) {
        impl_->anonymousId = *parsed;
    } else {
        impl_->anonymousId = impl_->newUuid();
        impl_->preferences.set(anonymousIdKey, impl_->anonymousId.toString());
    }
    setConfiguration(std::move(init.endpoint), platformName, initialVersion);
}

Telemetry::~Telemetry() = default;

void Telemetry::handOff(std::string name, std::optional<Properties> properties) {
    if (!impl_->preferences.boolValue(optInKey)) return;
    impl_->runOnHome([this, name = std::move(name), properties = std::move(properties)]() mutable {
        enqueue(std::move(name), std::move(properties));
    });
}

void Telemetry::enqueue(std::string name, std::optional<Properties> properties) {
    Impl& s = *impl_;
    if (!s.endpoint) return;  // nowhere to send it: keep nothing
    s.pendingEvents.push_back(TelemetryEvent{
        .name = std::move(name),
        .platform = s.platform,
        .version = s.appVersion,
        .anonymousId = s.anonymousId.toLowerString(),
        .sessionId = s.sessionId.toLowerString(),
        .ts = s.clock.now().unixSeconds(),
        .properties = std::move(properties),
    });
    while (s.pendingEvents.size() > s.limits.queueLimit) {
        s.pendingEvents.pop_front();
        ++s.dropped;
    }
    if (s.pendingEvents.size() < s.limits.batchSize) {
        s.scheduleDelayedFlush();
    } else {
        s.cancelDelayedFlush();
        // Posted to `home`, which goes with the state: the call never outlives it.
        QMetaObject::invokeMethod(
            &s.home, [state = &s] { state->flushAll({}); }, Qt::QueuedConnection);
    }
}

void Telemetry::setConfiguration(std::optional<std::string> endpoint, std::string platform, std::string version) {
    Impl& s = *impl_;
    if (endpoint) {
        if (auto refusal = HttpClient::refusalFor(*endpoint)) {
            reportLine(s.report, ConsoleCategory::telemetry, ConsoleLevel::warning,
                       "📡 Telemetry stays off: the endpoint is " + refusal->message);
            endpoint.reset();
        }
    }
    s.endpoint = std::move(endpoint);
    s.platform = std::move(platform);
    s.appVersion = std::move(version);
    if (!s.endpoint) {
        s.cancelDelayedFlush();
        s.pendingEvents.clear();
    }
}

void Telemetry::flushLocked(std::function<void()> done) {
    impl_->flushAll(done ? std::vector<std::function<void()>>{std::move(done)} : std::vector<std::function<void()>>{});
}

void Telemetry::Impl::flushAll(std::vector<std::function<void()>> done) {
    Impl& s = *this;
    s.cancelDelayedFlush();
    if (s.sending) {
        // One batch at a time: these wait in the bounded queue for the send in flight.
        for (auto& callback : done) s.waitingForSend.push_back(std::move(callback));
        return;
    }
    if (s.pendingEvents.empty() || !s.endpoint) {
        for (auto& callback : done) {
            if (callback) callback();
        }
        return;
    }
    std::vector<TelemetryEvent> batch(std::make_move_iterator(s.pendingEvents.begin()),
                                      std::make_move_iterator(s.pendingEvents.end()));
    s.pendingEvents.clear();
    auto body = encodeTelemetryBatch(batch);
    if (!body) {
        for (auto& callback : done) {
            if (callback) callback();
        }
        return;
    }
    s.sending = true;
    HttpRequest request{
        .method = "POST",
        .url = *s.endpoint,
        .headers = {{"Content-Type", "application/json"}},
        .body = std::move(*body),
        .limits = {.timeout = std::chrono::milliseconds(static_cast<std::int64_t>(s.limits.sendTimeoutSeconds * 1000))},
    };
    detach(send(shared_from_this(), std::move(request), std::move(done)));
}

void Telemetry::forgetLocally() {
    Impl& s = *impl_;
    s.cancelDelayedFlush();
    s.pendingEvents.clear();
    s.anonymousId = s.newUuid();
    s.preferences.set(anonymousIdKey, s.anonymousId.toString());
}

std::size_t Telemetry::pendingCount() const { return impl_->pendingEvents.size(); }
std::uint64_t Telemetry::droppedCount() const { return impl_->dropped; }
bool Telemetry::flushScheduled() const { return impl_->flushTask != nullptr && impl_->flushTask->isActive(); }
bool Telemetry::sending() const { return impl_->sending; }
const Uuid& Telemetry::anonymousId() const { return impl_->anonymousId; }
const Uuid& Telemetry::sessionId() const { return impl_->sessionId; }
const std::optional<std::string>& Telemetry::endpoint() const { return impl_->endpoint; }

}  // namespace tinkertent
