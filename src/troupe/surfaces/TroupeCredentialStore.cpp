#include "TroupeCredentialStore.h"

#include <string>

#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/Preferences.h"
#include "platform/keychain/SecretStore.h"

namespace tinkertent {

TroupeCredentialStore::TroupeCredentialStore(Preferences& preferences, SecretStore& secrets)
    : preferences_(preferences), secrets_(secrets) {}

Task<std::optional<TroupePostgresCredentials>> TroupeCredentialStore::load() {
    // A token in plain preferences is never trusted or kept.
    if (preferences_.contains(legacyTokenKey)) preferences_.remove(legacyTokenKey);
    const auto text = preferences_.string(troupeIdKey);
    const auto id = text ? Uuid::parse(*text) : std::nullopt;
    if (!id) co_return std::nullopt;
    if (sessionCredentials_ && sessionCredentials_->troupeId == *id) co_return sessionCredentials_;
    auto token = co_await secrets_.read(tokenItemName);
    if (!token) {
        notice_ = unreadableNotice;
        co_return std::nullopt;
    }
    if (!*token || (*token)->empty()) co_return std::nullopt;
    co_return TroupePostgresCredentials{.troupeId = *id, .troupeToken = std::move(**token)};
}

Task<> TroupeCredentialStore::persist(TroupePostgresCredentials credentials) {
    preferences_.set(troupeIdKey, credentials.troupeId.toString());
    if (preferences_.contains(legacyTokenKey)) preferences_.remove(legacyTokenKey);
    const auto written = co_await secrets_.write(tokenItemName, credentials.troupeToken);
    if (written) {
        sessionCredentials_.reset();
        notice_.reset();
        co_return;
    }
    sessionCredentials_ = std::move(credentials);
    notice_ = keptForSessionNotice;
    printConsoleLine(ConsoleCategory::troupe, ConsoleLevel::warning,
                     "⚠️ The troupe link is kept for this session only: the secret service refused it (" +
                         written.error().message + ").");
}

Task<> TroupeCredentialStore::clear() {
    preferences_.remove(troupeIdKey);
    if (preferences_.contains(legacyTokenKey)) preferences_.remove(legacyTokenKey);
    sessionCredentials_.reset();
    notice_.reset();
    // A token the service will not remove cannot be used without the id, which is gone.
    (void)co_await secrets_.remove(tokenItemName);
}

}  // namespace tinkertent
