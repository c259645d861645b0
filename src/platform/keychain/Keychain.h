#pragma once
// The secret store of the desktop session: the Secret Service on D-Bus, reached through
// QtKeychain. Items belong to the service "tinkertent" and are named by the caller.
//
// A job that gets no answer within `timeout` fails as `unavailable` (a session bus without a
// secret service can leave a request unanswered for a long time).

#include <chrono>
#include <string>

#include "platform/keychain/SecretStore.h"

namespace tinkertent {

class Keychain final : public SecretStore {
public:
    static constexpr const char* defaultService = "tinkertent";

    explicit Keychain(std::string service = defaultService,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20));

    // The process-wide store of the "tinkertent" service.
    static Keychain& shared();

    Task<Result<std::optional<std::string>, SecretStoreError>> read(std::string name) override;
    Task<Status<SecretStoreError>> write(std::string name, std::string secret) override;
    Task<Status<SecretStoreError>> remove(std::string name) override;

private:
    std::string service_;
    std::chrono::milliseconds timeout_;
};

}  // namespace tinkertent
