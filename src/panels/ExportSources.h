#pragma once
// What the exports read of the running program: the agent host's ring of spoken lines, its
// spotlit flea and channel store, and the signature toast's remembered moment. The program's root
// keeps the set it fills from the agent host; tests build their own. Every read happens on the
// main thread, where the host also writes.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/RecentLine.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

class DialogueChannelStore;

// The toast's last signature moment; an empty `flea` when no toast has been shown.
struct SignatureMoment {
    std::string flea;
    AgentAction action = AgentAction::perform_signature;
    std::string line;
    bool operator==(const SignatureMoment&) const = default;
};

// Names a flea for a person: the feeds key fleas by id (a resident's name, a custom flea's UUID
// text), and a person reads the name. Empty: the id itself.
using FleaNamer = std::function<std::string(const std::string& fleaID)>;
std::string fleaNameOf(const FleaNamer& namer, const std::string& fleaID);

struct ExportSources {
    // The ring, oldest first (at most 50 lines).
    std::function<std::vector<RecentLine>()> recentLines;
    std::function<std::optional<std::string>()> attendedFleaID;
    // The host's channel store; null when there is none (no diary then).
    std::function<const DialogueChannelStore*()> channelStore;
    // Whether an entry of that store may be shown (a diary line written while the fleas' lines
    // were held back may not); none: every one.
    std::function<bool(const Uuid& entry)> entryShown;
    std::function<SignatureMoment()> lastSignature;
    FleaNamer fleaName;

    // Each missing source reads as empty.
    std::vector<RecentLine> readRecentLines() const;
    std::optional<std::string> readAttendedFleaID() const;
    const DialogueChannelStore* readChannelStore() const;
    bool readEntryShown(const Uuid& entry) const;
    SignatureMoment readLastSignature() const;
    std::string readFleaName(const std::string& fleaID) const { return fleaNameOf(fleaName, fleaID); }
};

}  // namespace tinkertent
