#pragma once
// The update check: shortly after start the release feed is asked for the newest version, and
// when it is newer than this build the stages show a small notice. No download, no dialog, no
// retry; every failure is silent.
//
// Rules:
// - The feed's address is a setting with no default: TINKERTENT_UPDATE_FEED_URL, else the
//   preference "TinkertentUpdateFeedURL". With none set no request is ever made (said once on the
//   console when a stage asks).
// - The request goes through the program's one HTTP client: https (plain http only to this
//   computer), no redirect to another host, 10 s for the whole exchange, a reply body of at most
//   `maxFeedBytes`; only a 2xx reply is read.
// - The version text from the feed is checked before it is compared or shown: trimmed, then at
//   most `maxVersionLength` characters of ASCII letters, digits, ".", "-", "+" and "_". Any other
//   text is no version, so nothing the feed sends can reach the stage's drawing as it stands.
// - One check per process: both stage views ask, the first ask sends the one request and later
//   asks share its answer.
//
// Main thread only.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Configuration.h"
#include "platform/foundation/ConsoleReporter.h"

class QObject;

namespace tinkertent {

class HttpClient;

inline constexpr const char* UPDATE_FEED_URL_ENV = "TINKERTENT_UPDATE_FEED_URL";
inline const std::string UPDATE_FEED_URL_PREF_KEY = "TinkertentUpdateFeedURL";

// The feed's address, or nullopt when none is set.
std::optional<std::string> resolvedUpdateFeedURL(const SettingSources& sources = SettingSources::process());

// True when `remote` is newer than `local`: both split at ".", empty pieces dropped, each piece
// read as a base-10 integer (pieces that are not integers are dropped, so later ones move up),
// then compared position by position with a missing position counting as 0.
bool isNewerVersion(std::string_view remote, std::string_view local = APP_VERSION);

// The version text fit to compare and show, or nullopt (see the rules above).
std::optional<std::string> sanitizedVersion(std::string_view raw);

// The version a feed document names, sanitised: "latest"."version" of an object, else its
// top-level "version", else the first element's "version" of an array of objects.
std::optional<std::string> versionFromFeed(std::string_view body);

class UpdateCheck {
public:
    static constexpr std::size_t maxFeedBytes = 64 * 1024;
    static constexpr std::size_t maxVersionLength = 40;
    static constexpr std::chrono::milliseconds timeout{10000};
    static constexpr std::chrono::milliseconds delayAfterStageBuilt{3000};

    using Callback = std::function<void(const std::string& version)>;

    struct Init {
        HttpClient* http = nullptr;            // the shared client when absent
        std::optional<std::string> feedURL{};  // none: no check runs
        std::string localVersion = APP_VERSION;
        ConsoleReporter report{};  // the console when absent
    };

    explicit UpdateCheck(Init init);
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // Returns at once. The callback runs at most once, on the main thread, and only when a newer
    // version was found. The first call sends the request; a call while it runs waits for it; a
    // later call is answered from its result.
    void checkForUpdates(Callback callback);

    // What each stage view does when it is built: unless a Boolean false is stored under
    // "TinkertentCheckForUpdates", ask `delay` later. The callback is not run once `owner` is gone,
    // and nothing is asked once this check is gone.
    void scheduleFor(QObject* owner, Callback callback, const SettingSources& sources = SettingSources::process(),
                     std::chrono::milliseconds delay = delayAfterStageBuilt);

    // Requests sent so far (0 or 1), and whether the check has ended (answered, failed or off).
    int requestsSent() const;
    bool finished() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace tinkertent
