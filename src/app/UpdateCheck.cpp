#include "UpdateCheck.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClient.h"

namespace tinkertent {
namespace {

std::vector<std::int64_t> versionNumbers(std::string_view version) {
    std::vector<std::int64_t> numbers;
    std::size_t start = 0;
    while (start <= version.size()) {
        const std::size_t dot = std::min(version.find('.', start), version.size());
        const std::string_view piece = version.substr(start, dot - start);
        if (!piece.empty()) {
            if (const auto n = settings::parseInteger(piece)) numbers.push_back(*n);
        }
        start = dot + 1;
    }
    return numbers;
}

bool isVersionCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
           c == '+' || c == '_';
}

std::optional<std::string> stringMember(const JsonValue& object, std::string_view key) {
    const auto member = object.find(key);
    if (!member) return std::nullopt;
    const auto s = member->getString();
    if (!s) return std::nullopt;
    return std::string(*s);
}

std::optional<std::string> rawVersionFromFeed(std::string_view body) {
    JsonParser parser;
    const auto root = parser.parse(body);
    if (!root) return std::nullopt;
    if (root->isObject()) {
        if (const auto latest = root->find("latest"); latest && latest->isObject()) {
            if (auto v = stringMember(*latest, "version")) return v;
        }
        return stringMember(*root, "version");
    }
    if (root->isArray()) {
        bool allObjects = true;
        std::optional<JsonValue> first;
        root->forEachElement([&](JsonValue e) {
            allObjects = allObjects && e.isObject();
            if (!first) first = e;
        });
        if (!allObjects || !first) return std::nullopt;
        return stringMember(*first, "version");
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> resolvedUpdateFeedURL(const SettingSources& sources) {
    return settings::text(sources, UPDATE_FEED_URL_ENV, UPDATE_FEED_URL_PREF_KEY);
}

bool isNewerVersion(std::string_view remote, std::string_view local) {
    const auto theirs = versionNumbers(remote);
    const auto ours = versionNumbers(local);
    const std::size_t length = std::max(theirs.size(), ours.size());
    for (std::size_t i = 0; i < length; ++i) {
        const std::int64_t a = i < theirs.size() ? theirs[i] : 0;
        const std::int64_t b = i < ours.size() ? ours[i] : 0;
        if (a != b) return a > b;
    }
    return false;
}

std::optional<std::string> sanitizedVersion(std::string_view raw) {
    const std::string v = text::trimmed(raw);
    if (v.empty() || v.size() > UpdateCheck::maxVersionLength) return std::nullopt;
    if (!std::all_of(v.begin(), v.end(), isVersionCharacter)) return std::nullopt;
    return v;
}

std::optional<std::string> versionFromFeed(std::string_view body) {
    const auto raw = rawVersionFromFeed(body);
    if (!raw) return std::nullopt;
    return sanitizedVersion(*raw);
}

// ----- the one check -------------------------------------------------------------------------------

struct UpdateCheck::State {
    enum class Phase { idle, running, done };

    HttpClient* http = nullptr;
    std::optional<std::string> feedURL;
    std::string localVersion;
    ConsoleReporter report;

    Phase phase = Phase::idle;
    std::optional<std::string> newer;  // once done: the newer version found, if any
    std::vector<Callback> waiting;     // asks made while the request runs
    int requests = 0;

    // What `checkForUpdates` does, on the state alone.
    static void check(const std::shared_ptr<State>& state, Callback callback);

    static Task<> run(std::shared_ptr<State> state, HttpRequest request) {
        const HttpResult reply = co_await state->http->send(std::move(request));
        // Any failure (refused address, timeout, error status, too large a body) ends it silently.
        if (reply) {
            if (auto version = versionFromFeed(reply->body); version && isNewerVersion(*version, state->localVersion)) {
                state->newer = std::move(version);
            }
        }
        state->phase = Phase::done;
        const auto waiting = std::move(state->waiting);
        state->waiting.clear();
        if (!state->newer) co_return;
        for (const auto& callback : waiting) {
            if (callback) callback(*state->newer);
        }
    }
};

UpdateCheck::UpdateCheck(Init init) : state_(std::make_shared<State>()) {
    state_->http = init.http;
    state_->feedURL = std::move(init.feedURL);
    state_->localVersion = std::move(init.localVersion);
    state_->report = std::move(init.report);
}

UpdateCheck::~UpdateCheck() = default;

void UpdateCheck::checkForUpdates(Callback callback) { State::check(state_, std::move(callback)); }

void UpdateCheck::State::check(const std::shared_ptr<State>& state, Callback callback) {
    State& s = *state;
    switch (s.phase) {
        case State::Phase::done:
            // Answered after this call returns, as a fresh check would be.
            if (s.newer && callback) {
                QTimer::singleShot(0, QCoreApplication::instance(),
                                   [callback = std::move(callback), version = *s.newer] { callback(version); });
            }
            return;
        case State::Phase::running: s.waiting.push_back(std::move(callback)); return;
        case State::Phase::idle: break;
    }
    if (!s.feedURL) {
        s.phase = State::Phase::done;
        reportLine(s.report, ConsoleCategory::app, ConsoleLevel::info,
                   std::string("ℹ️ No update feed is set (") + UPDATE_FEED_URL_ENV + " or the preference " +
                       UPDATE_FEED_URL_PREF_KEY + "): the update check is off.");
        return;
    }
    if (s.http == nullptr) s.http = &HttpClient::shared();
    s.phase = State::Phase::running;
    s.waiting.push_back(std::move(callback));
    ++s.requests;
    HttpRequest request{
        .method = "GET",
        .url = *s.feedURL,
        .headers = {{"User-Agent", "Tinkertent/" + APP_VERSION}},
        .limits = {.maxBodyBytes = maxFeedBytes, .timeout = timeout, .followSameHostRedirects = true},
    };
    detach(State::run(state, std::move(request)));
}

// The timer holds the check's state weakly: a check gone before the delay has passed asks nothing.
void UpdateCheck::scheduleFor(QObject* owner, Callback callback, const SettingSources& sources,
                              std::chrono::milliseconds delay) {
    if (owner == nullptr || !resolvedCheckForUpdates(sources)) return;
    const std::weak_ptr<State> weak = state_;
    QTimer::singleShot(delay, owner, [weak, owner = QPointer<QObject>(owner), callback = std::move(callback)] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state) return;
        State::check(state, [owner, callback](const std::string& version) {
            if (owner && callback) callback(version);
        });
    });
}

int UpdateCheck::requestsSent() const { return state_->requests; }

bool UpdateCheck::finished() const { return state_->phase == State::Phase::done; }

}  // namespace tinkertent
