#pragma once
// Where this device keeps its troupe server credentials: the troupe id in the standard
// preferences ("tt_troupe_postgres_id_v1", upper-case UUID text) and the bearer token in the
// desktop's secret service (item "tt_troupe_postgres_token_v1").
//
// The token is never read from or written to a preference: a value an older build may have left
// under the preference key of the same name is removed unread. When the secret service refuses
// the token or is missing, the token is kept in memory only, for the rest of this session, and
// `notice()` says so in words for the user; the next launch starts unlinked.
//
// Main thread only. The store must outlive the tasks it started.

#include <optional>
#include <string>

#include "platform/foundation/Task.h"
#include "troupe/sync/TroupePostgresCredentials.h"

namespace tinkertent {

class Preferences;
class SecretStore;

class TroupeCredentialStore {
public:
    static constexpr const char* troupeIdKey = "tt_troupe_postgres_id_v1";
    static constexpr const char* tokenItemName = "tt_troupe_postgres_token_v1";
    // The same name as a preference: never read, removed wherever it is found.
    static constexpr const char* legacyTokenKey = "tt_troupe_postgres_token_v1";

    static constexpr const char* keptForSessionNotice =
        "The desktop's secret service is not available, so this device's troupe link is kept only until "
        "Tinkertent quits.";
    static constexpr const char* unreadableNotice =
        "The desktop's secret service is not available, so this device's saved troupe link cannot be read.";

    TroupeCredentialStore(Preferences& preferences, SecretStore& secrets);
    TroupeCredentialStore(const TroupeCredentialStore&) = delete;
    TroupeCredentialStore& operator=(const TroupeCredentialStore&) = delete;

    // The stored credentials; none when the id is missing or not a UUID, or no token is kept.
    Task<std::optional<TroupePostgresCredentials>> load();
    // Stores both; never fails (see the header).
    Task<> persist(TroupePostgresCredentials credentials);
    // Forgets both, wherever they are kept.
    Task<> clear();

    // Why the link is not kept by the secret service, for the user; none while it is.
    const std::optional<std::string>& notice() const { return notice_; }
    // True while the token lives in memory only.
    bool keptForSessionOnly() const { return sessionCredentials_.has_value(); }

private:
    Preferences& preferences_;
    SecretStore& secrets_;
    std::optional<TroupePostgresCredentials> sessionCredentials_;
    std::optional<std::string> notice_;
};

}  // namespace tinkertent
