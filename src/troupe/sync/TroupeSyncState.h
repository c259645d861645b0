#pragma once
// What the sync engine is doing, for the user interface: an error with its text, idle, syncing,
// or paused because the database cannot be used: it refused the login or a right, none is named,
// or another database now stands behind the setting.

#include <string>

namespace tinkertent {

struct TroupeSyncState {
    enum class Case { error, idle, syncing, pausedNoDatabaseAccess };

    Case value = Case::idle;
    std::string message;  // the error's text; empty otherwise

    static TroupeSyncState error(std::string m) { return {Case::error, std::move(m)}; }
    static TroupeSyncState idle() { return {Case::idle, {}}; }
    static TroupeSyncState syncing() { return {Case::syncing, {}}; }
    static TroupeSyncState pausedNoDatabaseAccess() { return {Case::pausedNoDatabaseAccess, {}}; }

    bool operator==(const TroupeSyncState&) const = default;

    // The case's name; for an error, the name and the text: error("quota exceeded"). Diagnostics
    // bundles carry this text, so the paused case keeps the name it has always been written with.
    std::string text() const {
        switch (value) {
            case Case::error: return "error(\"" + message + "\")";
            case Case::idle: return "idle";
            case Case::syncing: return "syncing";
            case Case::pausedNoDatabaseAccess: return "pausedNoICloud";
        }
        return "idle";
    }
};

}  // namespace tinkertent
