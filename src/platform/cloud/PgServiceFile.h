#pragma once
// A connection service ("service=NAME" in a connection string, else the PGSERVICE variable), found
// and read the way libpq finds and reads it, so that the settings can be checked before libpq is
// asked to connect:
// - the user's file first: the one PGSERVICEFILE names (which must exist), else
//   ".pg_service.conf" in HOME (the account's home folder when HOME is unset or empty); a service
//   found there ends the search;
// - then "pg_service.conf" in PGSYSCONFDIR, else in the system folder of Debian's libpq;
// - in a file: blank lines and lines starting with "#" are skipped, white space around a line is
//   dropped, "[NAME]" opens the service's group and the next group ends it; inside it every line is
//   "keyword=value" with a keyword libpq knows, the first value of a keyword counting.
// What libpq would refuse (a line it cannot read, a nested "service", a missing definition) is
// refused here too, and so is a group that looks the service up in LDAP, which only a network
// lookup could answer. Failure texts name no value from the files.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Result.h"

namespace tinkertent {

namespace PgServiceFile {

using Environment = std::function<std::optional<std::string>(const char* name)>;
using Values = std::vector<std::pair<std::string, std::string>>;

// The keyword-value pairs of the service's group, in the file's order, first values only.
Result<Values> find(const std::string& name, const Environment& env);

}  // namespace PgServiceFile
}  // namespace tinkertent
