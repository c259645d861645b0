#pragma once
// Which events still wait to be pushed to the cloud database, kept in a small journal beside the
// troupe log so that events queued but not pushed before quitting are pushed at the next start.
//
// One line per change: "+<event id>" when an event is queued, "-<event id>" when it has been
// pushed. Replaying the lines gives the waiting ids in the order they were queued; a torn or
// unreadable line is skipped. The file is emptied whenever nothing waits, and compacted when
// it is read at start. Appends go straight to the file (O_APPEND, one write per change, no
// fsync); `flush` makes them durable, for quitting. A write that fails is reported to the caller
// (its text names no path); the next append starts on a fresh line, so a torn line costs only
// itself.
//
// Main thread only.

#include <filesystem>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

class TroupePushMark {
public:
    explicit TroupePushMark(std::filesystem::path file);

    // The waiting ids, in the order they were queued; rewrites the file with only those.
    std::vector<Uuid> load();

    // A failed add breaks the promise for those ids: they are not pushed after a restart.
    Status<> add(const std::vector<Uuid>& ids);
    // A failed remove or clear only means those ids are pushed again after a restart.
    Status<> remove(const std::vector<Uuid>& ids);
    Status<> clear();
    Status<> flush();

    std::size_t waitingCount() const { return waiting_; }
    const std::filesystem::path& file() const { return file_; }

private:
    Status<> append(char sign, const std::vector<Uuid>& ids);
    void reopen();

    std::filesystem::path file_;
    UniqueFd fd_;
    int openError_ = 0;  // errno of the last failed open
    bool torn_ = false;  // the last append may have ended mid-line
    std::size_t waiting_ = 0;
};

}  // namespace tinkertent
