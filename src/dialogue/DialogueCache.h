#pragma once
// Generated dialogue lines, kept by a digest of what a line depends on, in memory and in the file
// "DialogueCache.json", so that a request answered before is answered again without generating.
//
// Rules:
// - The key (`makeCacheKey`) is "ttd:" + flea id + ":" + the first 12 bytes of the SHA-256 of the
//   canonical string, as 24 lower-case hex digits. It covers the flea, the voice card's style,
//   ambition, traits and superstitions, the recent memories' ids, the outcome kind and the
//   channel; never the seed, the love statistics or the card's name, pronouns or phrase hint.
// - Lookups move a key to the back of the eviction order; stores of a new key append it, a stored
//   key keeps its place. After a store the oldest keys go until 500 remain.
// - The file is read once, on the first call that needs it: entries 30 days old or older are
//   dropped, at most 2000 are kept (in file order). An entry that cannot be read is skipped and
//   the rest kept; a file that is no JSON object at all loads as empty. Either is reported once.
//   A file larger than `maxFileBytes`, far beyond what the cache writes, is never read: it loads
//   as empty, is reported, and is renamed aside (".damaged-" and the time) with what it holds.
// - Every store, invalidation and clear rewrites the whole file, atomically (temporary file,
//   fsync, rename), through the cache's background writer: the caller never waits for the disk.
//   A failed write keeps the old file, is reported once and is tried again with back-off.
// - A new line comes every second or so while the program runs, and the file is a cache, not a
//   log: once given a way to run work later (`batchSaves`), the rewrites asked for by stores
//   within 5 seconds of the last one become one, made when the 5 seconds end. An invalidation or
//   a clear rewrites at once. `flush` (at quit) and the destructor write what waits, so a kill
//   loses at most the last 5 seconds of lines.
// - A line whose text is empty or only white space is never kept: a store of one keeps nothing,
//   and a load drops one that an older version stored.
// - Without a file location the cache lives in memory only.
//
// Thread contract: the operations are meant for the main thread (they are quick map operations;
// the one file read happens inside the first of them), and `batchSaves`'s work runs there too;
// the writer thread only takes snapshots under the cache's lock.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "agent/AgentDialogueLine.h"
#include "agent/DialogueRequest.h"
#include "platform/foundation/BackgroundWriter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SaveThrottle.h"

namespace tinkertent {

class DialogueCache {
public:
    static constexpr std::size_t maxInMemoryEntries = 500;
    static constexpr std::size_t maxOnDiskEntries = 2000;
    // 500 entries of a few hundred bytes are written; a larger file is no cache of ours.
    static constexpr std::size_t maxFileBytes = std::size_t{16} << 20;
    static constexpr double onDiskTTLSeconds = 2592000;  // 30 days
    static constexpr std::string_view fileName = "DialogueCache.json";
    static constexpr double saveWindowSeconds = 5;

    // `diskURL` none: memory only. `report` receives the one-line warnings of a damaged file or a failed
    // save; without one they go to the console's dialogue category.
    explicit DialogueCache(std::optional<std::filesystem::path> diskURL, const Clock& clock = SystemClock::shared(),
                           ConsoleReporter report = {});
    ~DialogueCache();  // writes what is pending, also a rewrite that waits for its window
    DialogueCache(const DialogueCache&) = delete;
    DialogueCache& operator=(const DialogueCache&) = delete;

    // The file the agent host keeps: "DialogueCache.json" in the "Tinkertent" folder of the data
    // folder, which is created here (a failure to create it is ignored).
    static std::filesystem::path defaultLocation(const Paths& paths = Paths::current());

    std::optional<AgentDialogueLine> get(const std::string& key);
    void set(const std::string& key, AgentDialogueLine line);
    void invalidate(std::string_view fleaId);
    std::size_t count();
    void clearAll();

    static std::string makeCacheKey(const DialogueRequest& request);
    // The string the key digests: nine fields joined by "|", nothing escaped.
    static std::string canonicalString(const DialogueRequest& request);

    // Rewrites asked for by stores wait for the end of a `saveWindowSeconds` window, which `later`
    // closes; none: every change is written at once (the default). A rewrite that waits is asked
    // for now.
    void batchSaves(SaveThrottle::Later later);

    // Asks for a rewrite that waits, then waits until every write asked for so far is on disk, or
    // until a write has failed since the call, and says which.
    Status<> flush();

    const std::optional<std::filesystem::path>& diskURL() const { return diskURL_; }

private:
    struct Entry {
        AgentDialogueLine line;
        Date storedAt;
        std::list<std::string>::iterator order;  // the key's place in `insertionOrder_`
    };

    void ensureLoaded();
    void load();
    void saveToDiskBestEffort();  // asks the writer for a save of the current state
    Status<> writeSnapshot();     // on the writer: the state as it is now, to the file
    void report(const std::string& line) const;

    const std::optional<std::filesystem::path> diskURL_;
    const Clock& clock_;
    ConsoleReporter report_;

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> memory_;
    std::list<std::string> insertionOrder_;  // front is evicted first
    bool diskLoaded_ = false;

    // A job is a request for a save; one waiting request stands for any number of changes.
    struct SaveRequest {};
    SaveThrottle saves_{saveWindowSeconds, [this] { saveToDiskBestEffort(); }};
    BackgroundWriter<SaveRequest> writer_;  // last member: stopped first, while the state lives
};

}  // namespace tinkertent
