#pragma once
// Where the cloud database is, and the rules a connection to it must follow.
//
// The setting is a connection string (key=value pairs or a postgresql:// URI), read from the
// environment variable TINKERTENT_TROUPE_DATABASE, else the preference TinkertentTroupeDatabase;
// there is no default, and without one the cloud database is not used.
//
// Before anything connects, the setting is resolved as libpq resolves it, each keyword from the
// first source that gives it a value: the string itself (an empty value counts as none), then the
// connection service it or PGSERVICE names (PgServiceFile), then libpq's variables (PGHOST,
// PGHOSTADDR, PGPORT, PGUSER, PGDATABASE, PGSSLMODE). Everything resolved is handed to libpq
// explicitly, so nothing it looks up again can move a checked connection elsewhere.
//
// Rules, on what was resolved:
// - a host that is not this machine (not a Unix socket, not a loopback address or "localhost";
//   for each entry of a host list, its hostaddr when given, else its host) must be reached over
//   TLS with the server's certificate checked against its name: the mode is set to verify-full
//   when neither the string nor its service names one (PGSSLMODE does not weaken it), and a
//   weaker mode they name is refused; a host name that turns out to be another machine when it is
//   looked up is refused then, before libpq connects (PgConnection);
// - the setting is at most maxSettingCharacters long: a longer one is refused, never cut;
// - the password (from the setting, its service, or the one libpq finds itself) never appears in
//   a log line, an error text or a description: `redact` removes it from any text before it
//   leaves this layer.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Result.h"
#include "platform/foundation/Settings.h"

namespace tinkertent {

struct PgConnectionSettings {
    static constexpr const char* environmentVariable = "TINKERTENT_TROUPE_DATABASE";
    static constexpr const char* preferenceKey = "TinkertentTroupeDatabase";
    static constexpr std::size_t maxSettingCharacters = 4096;

    using Environment = std::function<std::optional<std::string>(const char* name)>;

    // libpq keywords and values, as they are passed to the connection.
    std::vector<std::pair<std::string, std::string>> parameters;
    // "user@host:port/database", for diagnostics; never holds the password.
    std::string description;
    // Every host is this machine (a Unix socket or a loopback address).
    bool local = true;

    // Connections are made over TLS with the server's certificate checked against its name.
    bool verifiesServer() const { return value("sslmode") == "verify-full"; }

    // The setting's text: the environment variable, else the preference; none when neither is
    // set or both are blank.
    static std::optional<std::string> resolve(const SettingSources& sources = SettingSources::process());

    // Resolves a connection string and checks it against the rules above. `env` stands for the
    // process's environment. The failure text names the rule that was broken and quotes nothing
    // from the string.
    static Result<PgConnectionSettings> parse(const std::string& text, const Environment& env = {});

    // The value of a keyword, if the settings hold it.
    std::optional<std::string> value(const std::string& keyword) const;

    // `text` with every occurrence of the password replaced by "***".
    std::string redact(std::string text) const;

private:
    std::string password_;
};

// True for "localhost", 127.0.0.0/8, ::1 and Unix socket paths (absolute, or "@" for the
// abstract namespace).
bool pgHostIsLocal(const std::string& host);

// The parts of one of libpq's comma-separated lists ("host", "hostaddr"), empty ones kept in their
// places: "a,,b" has three parts and "" has one, the empty part.
std::vector<std::string> pgSplitList(const std::string& text);

}  // namespace tinkertent
