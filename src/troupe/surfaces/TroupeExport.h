#pragma once
// The troupe bundle ("fleatroupe", format version 1): the whole local troupe (every event of the
// log, the folded snapshot and a manifest) in one pretty-printed JSON file with sorted keys, and
// back into a store, either adding the events it does not know (merge) or replacing the log.
//
// Reading a bundle is guarded, as the file comes from outside: a file over 64 MiB, or nested
// deeper than `maxNesting` arrays and objects, is refused before it is parsed. Every event of a
// bundle goes through the store's tests for a new event (clock window, schema version, kind of
// this device's events, JSON form), in both modes; events that fail them are not taken in or
// counted. A replace writes each id once, its first event in the log's order (the one the fold
// applies). A replace first keeps the old log aside, beside it in the store's folder, and refuses
// to go on when it cannot. Every refusal leaves the store as it was.
//
// Files are written atomically with mode 0600. All of it runs on the store's (main) thread.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

class TroupeStore;

namespace TroupeExport {

inline constexpr const char* format = "fleatroupe";
inline constexpr std::int64_t fleatroupeFormatVersion = 1;
inline constexpr std::uintmax_t maxFileBytes = 64ull << 20;
inline constexpr int maxNesting = 64;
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
};

struct ImportError {
    enum class Kind {
        fileNotFound,    // message: the path
        readFailure,     // message: why it could not be read or parsed (also: too large, too deep)
        malformed,       // message: "not a JSON object" or "events must be an array"
        notATroupeFile,
        keepAsideFailure,  // message: why the old log could not be kept before a replace
    };
    Kind kind = Kind::readFailure;
    std::string message;

    bool operator==(const ImportError&) const = default;
};

// A parsed bundle: the file's text and its top-level object, read in place.
class Bundle {
public:
    // Parses text already read: refused when larger than `maxFileBytes` or nested too deeply.
    static Result<Bundle, ImportError> parse(std::string text);

    Bundle(Bundle&&) noexcept;
    Bundle& operator=(Bundle&&) noexcept;
    ~Bundle();

    JsonValue root() const { return root_; }

private:
    Bundle();
    std::unique_ptr<std::string> text_;
    std::unique_ptr<JsonParser> parser_;
    JsonValue root_;
};

// The bundle as one JSON value (kept in memory whole; `write` streams instead).
nlohmann::json payload(TroupeStore& store, std::optional<Uuid> troupeId);
Result<Ok, ExportError> write(TroupeStore& store, const std::filesystem::path& file, std::optional<Uuid> troupeId);

Result<Bundle, ImportError> read(const std::filesystem::path& file);
// The number of events taken in.
Result<std::int64_t, ImportError> applyPayload(const Bundle& bundle, TroupeStore& store, ImportMode mode);
Result<std::int64_t, ImportError> importFromURL(const std::filesystem::path& file, TroupeStore& store, ImportMode mode);

// The deepest nesting of arrays and objects in JSON text (strings are skipped), stopping early
// once it passes `limit`.
int nestingDepth(std::string_view text, int limit);

}  // namespace TroupeExport
}  // namespace tinkertent
