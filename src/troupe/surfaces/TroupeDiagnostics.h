#pragma once
// The troupe diagnostics bundle ("tinkertent-troupe-diagnostics", format version 1): one JSON
// document for support when sharing between devices misbehaves: a manifest, the folded snapshot,
// the last events of the local log and, when a sync engine is given, its state.
//
// What it never holds, whoever reads it:
// - the troupe server's token (the manifest names it among the redactions);
// - the user's home folder: a path inside it is written from "~";
// - what the user and the fleas wrote: every message and letter body (and a shared letter's
//   excerpt) is replaced by its length in characters;
// - a database's own error text: a sync error is written as its class only ("transient",
//   "missing database", "permanent", "quota exceeded").
// The file is written atomically and only its owner may read it (mode 0600).
//
// Runs on the store's (main) thread.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

class TroupeStore;
class TroupeSync;

namespace TroupeDiagnostics {

inline constexpr const char* format = "tinkertent-troupe-diagnostics";
inline constexpr std::int64_t formatVersion = 1;
inline constexpr std::int64_t defaultEventsLimit = 200;

struct WriteError {
    std::string writeFailure;
};

struct SyncStateBlob {
    std::optional<Date> lastPullTs;
    std::optional<Date> lastPushTs;
    std::int64_t pendingPushCount = 0;
    std::string stateDescription;

    bool operator==(const SyncStateBlob&) const = default;
    static SyncStateBlob fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// `home`: the folder written as "~" (the user's home by default).
nlohmann::json buildPayload(TroupeStore& store, const TroupeSync* sync = nullptr,
                            std::optional<Uuid> troupeId = std::nullopt,
                            std::int64_t lastEventsLimit = defaultEventsLimit,
                            std::optional<std::filesystem::path> home = std::nullopt);
Result<Ok, WriteError> write(const std::filesystem::path& file, TroupeStore& store, const TroupeSync* sync = nullptr,
                             std::optional<Uuid> troupeId = std::nullopt,
                             std::int64_t lastEventsLimit = defaultEventsLimit,
                             std::optional<std::filesystem::path> home = std::nullopt);

// A sync state as the bundle writes it: an error by its class only.
std::string stateDescription(const std::string& stateText, bool isError, const std::string& errorMessage);

}  // namespace TroupeDiagnostics
}  // namespace tinkertent
