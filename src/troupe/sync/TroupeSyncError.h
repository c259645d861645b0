#pragma once
// Why the cloud database refused an operation, in the classes that decide how the sync engine
// reacts: soon worth retrying, not curable by retrying, no cloud database at all, no right to use
// it, no room left in it, the named database does not exist (worth retrying: it may be made), or
// the setting breaks a rule that only connecting could find out.

#include <string>

namespace tinkertent {

struct TroupeSyncError {
    enum class Kind { transient, permanent, notAvailable, auth, quota, missing, setting };

    Kind kind = Kind::permanent;
    std::string message;  // transient, permanent, missing and setting only: the description

    static TroupeSyncError transient(std::string m) { return {Kind::transient, std::move(m)}; }
    static TroupeSyncError permanent(std::string m) { return {Kind::permanent, std::move(m)}; }
    static TroupeSyncError notAvailable() { return {Kind::notAvailable, {}}; }
    static TroupeSyncError auth() { return {Kind::auth, {}}; }
    static TroupeSyncError quota() { return {Kind::quota, {}}; }
    static TroupeSyncError missing(std::string m) { return {Kind::missing, std::move(m)}; }
    static TroupeSyncError setting(std::string m) { return {Kind::setting, std::move(m)}; }

    bool operator==(const TroupeSyncError&) const = default;
};

}  // namespace tinkertent
