#pragma once
// The troupe bundle ("fleatroupe", format version 1): the whole local troupe (every event of the
// log, the folded snapshot and a manifest) in one pretty-printed JSON file with sorted keys, and
// back into a store, either adding the events it does not know (merge) or replacing the log.
//
// A bundle of a newer format, or holding events of a newer schema, is refused whole in both modes:
// this program would leave out or misread what it does not know, and a replace would lose it.
// Reading a bundle is guarded, as the file comes from outside. It goes through the file once, as a
// stream, so the text is never held whole and any bundle this program writes reads back: what is
// capped is the number of events (`maxEvents`) and the length of each (`maxEventBytes`), never the
// file's bytes, and the whole text must be JSON nested at most `maxNesting` arrays and objects deep.
// Every event of a bundle goes through the store's tests for a new event (clock window, schema
// version, kind of this device's events, JSON form), in both modes; events that fail them are not
// taken in or counted. A replace writes each id once, its first event in the log's order (the one
// the fold applies). A replace first keeps the old log aside, beside it in the store's folder, and
// refuses to go on when it cannot. Every refusal leaves the store as it was.
//
// Files are written atomically with mode 0600. A bundle's time (its manifest's, the kept log's
// name) is the store's clock's. What touches the store runs on its (main) thread; a long export or
// import can do the rest on a worker, which gets values taken from the store there, never the
// store: `exportSource` then `write(source)`, and `read`, `replaceTarget` and `prepareReplace`,
// then the store's `rewrite` (or its intake, to merge). Such work is watched (`Watch`): it says
// how far it has come and which file it is writing, and it can be told to stop, whereupon it
// removes what it has made and fails as stopped.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flea/CustomFlea.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeEvent.h"
#include "troupe/store/TroupeStore.h"

namespace tinkertent {

namespace TroupeExport {

inline constexpr const char* format = "fleatroupe";
inline constexpr std::int64_t fleatroupeFormatVersion = 1;
inline constexpr int maxNesting = 64;
// Far above any log this program keeps: a million events make a 270 MB log and a 400 MB bundle.
inline constexpr std::size_t maxEvents = 10'000'000;
inline constexpr std::size_t maxEventBytes = std::size_t{64} << 20;
// The old log kept aside by a replace: "events-before-import-<yyyyMMdd-HHmmss>.jsonl".
inline constexpr const char* keptLogPrefix = "events-before-import-";

struct Manifest {
    std::optional<Uuid> troupeId;
    Uuid deviceId;
    std::string deviceKind;
    Date exportedAt;
    std::int64_t eventCount = 0;

    bool operator==(const Manifest&) const = default;
    static Manifest fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

enum class ImportMode { merge, replace };

struct ExportError {
    std::string writeFailure;  // what stopped the write
    bool stopped = false;      // the export was told to stop (its watch), and wrote nothing
};

struct ImportError {
    enum class Kind {
        fileNotFound,  // message: the path
        readFailure,   // message: why it could not be read or parsed (also: too many events, too deep)
        malformed,     // message: "not a JSON object" or "events must be an array"
        notATroupeFile,
        keepAsideFailure,  // message: why the old log could not be kept before a replace
        newerVersion,      // message: which version is newer than this program knows
        stopped,           // the import was told to stop (its watch) before it changed anything
    };
    Kind kind = Kind::readFailure;
    std::string message;

    bool operator==(const ImportError&) const = default;
};

// What an import takes from a bundle, read from its file: whether its "format" is "fleatroupe",
// whether its "events" is an array of objects only, those of its elements that decode as troupe
// events, in order, and the versions it claims (its "formatVersion" and "schemaVersion" when they
// are numbers, and the newest "schemaVersion" of its events, whether or not they decode). Other
// members are checked as JSON and not kept.
struct Bundle {
    bool isTroupeFormat = false;
    bool eventsAreObjects = false;
    std::vector<TroupeEvent> events;
    std::optional<double> formatVersion;
    std::optional<double> schemaVersion;
    std::optional<double> newestEventVersion;
};

struct ReadLimits {
    std::size_t maxEvents = TroupeExport::maxEvents;
    std::size_t maxEventBytes = TroupeExport::maxEventBytes;
};

// How far a long export or import has come, from 0 to 1; called on the thread doing the work.
using Progress = std::function<void(double share)>;

// The file a job is writing: its temporary file until it is renamed over its target, then the
// target alone; both empty once the temporary file is removed.
struct Writing {
    std::filesystem::path temporary;
    std::filesystem::path target;
};

// What a long export or import is watched by, from the thread doing the work (each may be empty).
// `stopped` is asked between steps. `writing` is told of each file the job writes: as its
// temporary file is made, just before it is renamed, and once it is renamed or removed; false
// from it, or true from `stopped`, and the job stops: it removes its temporary file (and a kept
// log it made: the replace is not made) and fails as stopped.
struct Watch {
    Progress progress;
    std::function<bool()> stopped;
    std::function<bool(const Writing&)> writing;

    void report(double share) const {
        if (progress) progress(share);
    }
    bool stops() const { return stopped && stopped(); }
    bool goesOnWriting(const Writing& file) const { return !writing || writing(file); }
};

// What an export takes from the store, on its thread: quick, as the log is settled and named,
// not read (the snapshot is encoded here).
struct ExportSource {
    std::filesystem::path logFile;
    std::vector<std::string> unwrittenLines;  // lines of the log the disk has refused so far
    std::string snapshot;                     // its JSON text, dates as numbers
    Uuid deviceId;
    std::string deviceKind;
    std::optional<Uuid> troupeId;
    Date exportedAt;  // by the store's clock
};
ExportSource exportSource(TroupeStore& store, std::optional<Uuid> troupeId);

// The bundle as one JSON value (kept in memory whole; `write` streams instead).
nlohmann::json payload(TroupeStore& store, std::optional<Uuid> troupeId);
Result<Ok, ExportError> write(TroupeStore& store, const std::filesystem::path& file, std::optional<Uuid> troupeId);
// The same from a source taken before, on any thread, the log read as the bundle is written;
// the number of events written.
Result<std::int64_t, ExportError> write(const ExportSource& source, const std::filesystem::path& file,
                                        const Watch& watch = {});

Result<Bundle, ImportError> read(const std::filesystem::path& file, ReadLimits limits = {}, const Watch& watch = {});
// The number of events taken in.
Result<std::int64_t, ImportError> applyPayload(Bundle bundle, TroupeStore& store, ImportMode mode);
// What a bundle must be before anything changes: a troupe file, of no version newer than this
// program knows (its format, its schema, any of its events), whose events are an array.
Status<ImportError> check(const Bundle& bundle);
// What a replace takes from the store, on its thread once its log is settled (`flush`): the
// store's tests for a new event, where its log lies, and the time the old log is kept aside at.
struct ReplaceTarget {
    TroupeStore::Admission admission;
    std::filesystem::path logFile;
    std::filesystem::path directory;
};
ReplaceTarget replaceTarget(const TroupeStore& store);
// The work of a replace before the store takes it in, on any thread: the checked bundle's events
// that pass the store's tests, the rewrite prepared, then the old log kept aside.
Result<TroupeStore::PreparedRewrite, ImportError> prepareReplace(Bundle bundle, const ReplaceTarget& target,
                                                                 const Watch& watch = {});
Result<std::int64_t, ImportError> importFromURL(const std::filesystem::path& file, TroupeStore& store, ImportMode mode);

// The names of the roster's fleas that a bundle of this troupe leaves out: those its snapshot does
// not hold alive (the log never recorded them, or recorded their deletion), in roster order.
std::vector<std::string> fleasOutsideLog(const std::vector<CustomFlea>& roster, const TroupeSnapshot& troupe);

}  // namespace TroupeExport
}  // namespace tinkertent
