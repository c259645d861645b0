#pragma once
// Where the troupe server is: a base URL of scheme, host and port only (no path, no trailing
// slash); every request URL is the base URL followed by the operation's path.
//
// The production and staging servers are settings with no default (environment variable, then
// preference): TINKERTENT_TROUPE_SERVER / TinkertentTroupeServer and
// TINKERTENT_TROUPE_STAGING_SERVER / TinkertentTroupeStagingServer. Without one the endpoint is
// absent and the troupe server is not used. A base URL must be https, or http to this machine.

#include <optional>
#include <string>

#include "platform/foundation/Result.h"
#include "platform/foundation/Settings.h"

namespace tinkertent {

struct TroupePostgresEndpoint {
    static constexpr const char* productionVariable = "TINKERTENT_TROUPE_SERVER";
    static constexpr const char* productionPreferenceKey = "TinkertentTroupeServer";
    static constexpr const char* stagingVariable = "TINKERTENT_TROUPE_STAGING_SERVER";
    static constexpr const char* stagingPreferenceKey = "TinkertentTroupeStagingServer";

    std::string baseURL;

    bool operator==(const TroupePostgresEndpoint&) const = default;

    // Built once, on first use, from the settings; absent when unset or not a usable base URL.
    static const std::optional<TroupePostgresEndpoint>& production();
    static const std::optional<TroupePostgresEndpoint>& staging();

    // The endpoint of a base URL text ("https://troupe.example.org", a trailing "/" dropped);
    // fails for another scheme, plain http to another machine, a path, query, fragment or user.
    static Result<TroupePostgresEndpoint> fromText(const std::string& text);
    static std::optional<TroupePostgresEndpoint> fromSettings(const SettingSources& sources, const char* variable,
                                                              const char* preferenceKey);
};

}  // namespace tinkertent
