#include "ExportSources.h"

namespace tinkertent {

std::vector<RecentLine> ExportSources::readRecentLines() const {
    return recentLines ? recentLines() : std::vector<RecentLine>{};
}

std::optional<std::string> ExportSources::readAttendedFleaID() const {
    return attendedFleaID ? attendedFleaID() : std::nullopt;
}

const DialogueChannelStore* ExportSources::readChannelStore() const { return channelStore ? channelStore() : nullptr; }

bool ExportSources::readEntryShown(const Uuid& entry) const { return !entryShown || entryShown(entry); }

std::string fleaNameOf(const FleaNamer& namer, const std::string& fleaID) { return namer ? namer(fleaID) : fleaID; }

SignatureMoment ExportSources::readLastSignature() const { return lastSignature ? lastSignature() : SignatureMoment{}; }

}  // namespace tinkertent
