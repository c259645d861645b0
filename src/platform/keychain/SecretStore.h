#pragma once
// The user's secret store: named secrets kept by the desktop's secret service (through
// QtKeychain), never in a file of ours.
//
// Every operation is a QCoro task on the main thread. A store that refuses or is missing answers
// with an error; none of them falls back to plain text (QtKeychain's insecure fallback is off).
// The secret itself never appears in an error text or a log line.

#include <optional>
#include <string>

#include "platform/foundation/Result.h"
#include "platform/foundation/Task.h"

namespace tinkertent {

struct SecretStoreError {
    enum class Kind {
        unavailable,  // no secret service runs, or it cannot be used on this desktop
        denied,       // the service or the user refused
        failed,       // anything else
    };
    Kind kind = Kind::failed;
    std::string message;  // the service's description, for the console and the user

    bool operator==(const SecretStoreError&) const = default;
};

class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The secret under `name`; none when nothing is stored under it.
    virtual Task<Result<std::optional<std::string>, SecretStoreError>> read(std::string name) = 0;
    // Stores the secret under `name`, replacing what was there.
    virtual Task<Status<SecretStoreError>> write(std::string name, std::string secret) = 0;
    // Removes the secret; removing a name that holds nothing succeeds.
    virtual Task<Status<SecretStoreError>> remove(std::string name) = 0;
};

}  // namespace tinkertent
