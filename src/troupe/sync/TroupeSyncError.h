#pragma once
// Why the cloud database refused an operation, in the classes that decide how the sync engine
// reacts: soon worth retrying, not curable by retrying, no cloud database at all, no right to use
// it, or no room left in it.

#include <string>

namespace tinkertent {

struct TroupeSyncError {
    enum class Kind { transient, permanent, notAvailable, auth, quota };

    Kind kind = Kind::permanent;
    std::string message;  // transient and permanent only: the database's own description

    static TroupeSyncError transient(std::string m) { return {Kind::transient, std::move(m)}; }
    static TroupeSyncError permanent(std::string m) { return {Kind::permanent, std::move(m)}; }
    static TroupeSyncError notAvailable() { return {Kind::notAvailable, {}}; }
    static TroupeSyncError auth() { return {Kind::auth, {}}; }
    static TroupeSyncError quota() { return {Kind::quota, {}}; }

    bool operator==(const TroupeSyncError&) const = default;
};

}  // namespace tinkertent
