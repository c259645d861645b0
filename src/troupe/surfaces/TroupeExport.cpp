#include "TroupeExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "platform/foundation/EnumNames.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JsonWriter.h"
#include "troupe/model/TroupeEvent.h"
#include "troupe/model/TroupeJson.h"
#include "troupe/store/TroupeStore.h"
#include "troupe/surfaces/PrettyJson.h"

namespace tinkertent::TroupeExport {
namespace {

namespace fs = std::filesystem;

std::string lowerUuid(const Uuid& id) { return id.toLowerString(); }

nlohmann::json manifestJson(const TroupeStore& store, std::optional<Uuid> troupeId, std::int64_t eventCount,
                            Date now) {
    return {
        {"troupeId", troupeId ? nlohmann::json(lowerUuid(*troupeId)) : nlohmann::json(nullptr)},
        {"deviceId", lowerUuid(store.deviceId())},
        {"deviceKind", std::string(enumName(store.deviceKind()))},
        {"exportedAt", iso8601DateJson(now)},
        {"eventCount", eventCount},
    };
}

// The snapshot with its dates as numbers of seconds since 2001; an empty object when it has no
// JSON form.
nlohmann::json snapshotJson(const TroupeStore& store) {
    nlohmann::json j = store.snapshot().toJson(TroupeDateForm::referenceSeconds);
    if (!writeJson(j)) return nlohmann::json::object();
    return j;
}

ImportError importError(ImportError::Kind kind, std::string message = {}) { return {kind, std::move(message)}; }

// Keeps the current log file beside it under a name no earlier copy has, readable by its owner only.
Status<> keepLogAside(TroupeStore& store) {
    if (auto flushed = store.flush(); !flushed) return fail(flushed.error().message);
    std::error_code ec;
    if (!fs::exists(store.logFile(), ec)) return Ok{};
    std::ifstream in(store.logFile(), std::ios::binary);
    if (!in) return fail(describeErrno("cannot read " + store.logFile().string(), errno));
    const std::string base = keptLogPrefix + formatDate(SystemClock::shared().now(), "yyyyMMdd-HHmmss");
    fs::path target = store.directory() / (base + ".jsonl");
    for (int n = 2; fs::exists(target, ec); ++n) target = store.directory() / (base + "-" + std::to_string(n) + ".jsonl");
    AtomicFileWriter out(target);
    std::string& buffer = out.buffer();
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        buffer.append(chunk, static_cast<std::size_t>(in.gcount()));
        out.spill();
    }
    if (in.bad()) return fail("cannot read " + store.logFile().string());
    return out.commit();
}

}  // namespace

Manifest Manifest::fromJson(JsonValue v) {
    const JsonObjectReader r(v);
    return Manifest{.troupeId = r.optional<Uuid>("troupeId"),
                    .deviceId = r.required<Uuid>("deviceId"),
                    .deviceKind = r.required<std::string>("deviceKind"),
                    .exportedAt = troupejson::requiredDate(r, "exportedAt"),
                    .eventCount = r.required<std::int64_t>("eventCount")};
}

nlohmann::json Manifest::toJson() const {
    nlohmann::json j = {{"deviceId", lowerUuid(deviceId)},
                        {"deviceKind", deviceKind},
                        {"exportedAt", iso8601DateJson(exportedAt)},
                        {"eventCount", eventCount}};
    if (troupeId) j["troupeId"] = lowerUuid(*troupeId);
    return j;
}

// ----- export --------------------------------------------------------------------------------------

nlohmann::json payload(TroupeStore& store, std::optional<Uuid> troupeId) {
    nlohmann::json events = nlohmann::json::array();
    for (const auto& event : store.allLoggedEvents()) {
        nlohmann::json j = event.toJson();
        if (writeJson(j)) events.push_back(std::move(j));  // an event without a JSON form is left out
    }
    const auto count = static_cast<std::int64_t>(events.size());
    return {
        {"format", format},
        {"formatVersion", fleatroupeFormatVersion},
        {"schemaVersion", troupeSchemaVersion},
        {"manifest", manifestJson(store, troupeId, count, SystemClock::shared().now())},
        {"snapshot", snapshotJson(store)},
        {"events", std::move(events)},
    };
}

Result<Ok, ExportError> write(TroupeStore& store, const fs::path& file, std::optional<Uuid> troupeId) {
    const auto events = store.allLoggedEvents();
    AtomicFileWriter out(file);
    PrettyJson pretty;
    std::string compact;
    // The members in the order of their sorted keys: events, format, formatVersion, manifest,
    // schemaVersion, snapshot.
    pretty.feed(R"({"events":[)", out.buffer());
    std::int64_t count = 0;
    for (const auto& event : events) {
        compact.clear();
        if (count > 0) compact += ',';
        if (!appendJson(compact, event.toJson())) continue;
        ++count;
        pretty.feed(compact, out.buffer());
        out.spill();
    }
    auto manifest = writeJson(manifestJson(store, troupeId, count, SystemClock::shared().now()));
    auto snapshot = writeJson(snapshotJson(store));
    if (!manifest || !snapshot) return fail(ExportError{(manifest ? snapshot : manifest).error().message});
    pretty.feed(R"(],"format":"fleatroupe","formatVersion":)" + std::to_string(fleatroupeFormatVersion) +
                    R"(,"manifest":)" + *manifest + R"(,"schemaVersion":)" + std::to_string(troupeSchemaVersion) +
                    R"(,"snapshot":)" + *snapshot + "}",
                out.buffer());
    pretty.finish(out.buffer());
    out.buffer() += '\n';
    if (auto committed = out.commit(); !committed) return fail(ExportError{committed.error().message});
    return Ok{};
}

// ----- import --------------------------------------------------------------------------------------

int nestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > deepest && (deepest = depth) > limit) return deepest;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

Bundle::Bundle() = default;
Bundle::Bundle(Bundle&&) noexcept = default;
Bundle& Bundle::operator=(Bundle&&) noexcept = default;
Bundle::~Bundle() = default;

Result<Bundle, ImportError> Bundle::parse(std::string text) {
    if (text.size() > maxFileBytes) {
        return fail(importError(ImportError::Kind::readFailure, "the file is larger than 64 MiB"));
    }
    if (nestingDepth(text, maxNesting) > maxNesting) {
        return fail(importError(ImportError::Kind::readFailure,
                                "the file nests more than " + std::to_string(maxNesting) + " levels deep"));
    }
    Bundle bundle;
    bundle.text_ = std::make_unique<std::string>(std::move(text));
    bundle.parser_ = std::make_unique<JsonParser>();
    auto root = bundle.parser_->parse(*bundle.text_);
    if (!root) return fail(importError(ImportError::Kind::readFailure, root.error().message));
    if (!root->isObject()) return fail(importError(ImportError::Kind::malformed, "not a JSON object"));
    bundle.root_ = *root;
    return bundle;
}

Result<Bundle, ImportError> read(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return fail(importError(ImportError::Kind::fileNotFound, file.string()));
    // Non-blocking, so choosing a pipe or a device fails at the regular-file test below instead of
    // waiting on the main thread for a writer that never comes.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0) {
        return fail(importError(ImportError::Kind::readFailure, describeErrno("cannot read " + file.string(), errno)));
    }
    if (!S_ISREG(st.st_mode)) return fail(importError(ImportError::Kind::readFailure, "not a regular file"));
    if (static_cast<std::uintmax_t>(st.st_size) > maxFileBytes) {
        return fail(importError(ImportError::Kind::readFailure, "the file is larger than 64 MiB"));
    }
    // Read at most one byte past the limit, however the file grows meanwhile.
    std::string text;
    text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            return fail(
                importError(ImportError::Kind::readFailure, describeErrno("cannot read " + file.string(), errno)));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (got == text.size() && text.size() <= maxFileBytes) text.resize(std::min<std::size_t>(text.size() * 2, maxFileBytes + 1));
    }
    text.resize(got);
    return Bundle::parse(std::move(text));
}

Result<std::int64_t, ImportError> applyPayload(const Bundle& bundle, TroupeStore& store, ImportMode mode) {
    const JsonValue root = bundle.root();
    const auto formatValue = root.find("format");
    const auto formatText = formatValue ? formatValue->getString() : std::nullopt;
    if (!formatText || *formatText != format) return fail(importError(ImportError::Kind::notATroupeFile));
    const auto eventsValue = root.find("events");
    bool allObjects = eventsValue && eventsValue->isArray();
    if (allObjects) eventsValue->forEachElement([&](JsonValue e) { allObjects = allObjects && e.isObject(); });
    if (!allObjects) return fail(importError(ImportError::Kind::malformed, "events must be an array"));

    std::vector<TroupeEvent> events;
    events.reserve(eventsValue->size());
    eventsValue->forEachElement([&](JsonValue e) {
        try {
            events.push_back(TroupeEvent::fromJson(e));
        } catch (const JsonDecodeError&) {
            // An element that is not a troupe event is skipped.
        }
    });

    if (mode == ImportMode::merge) {
        std::int64_t taken = 0;
        for (const auto& event : events) {
            if (store.appendIfNew(event)) ++taken;
        }
        return taken;
    }
    std::erase_if(events, [&](const TroupeEvent& e) { return !store.admits(e).ok(); });
    if (auto kept = keepLogAside(store); !kept) {
        return fail(importError(ImportError::Kind::keepAsideFailure, kept.error().message));
    }
    return static_cast<std::int64_t>(store.rewrite(std::move(events)));
}

Result<std::int64_t, ImportError> importFromURL(const fs::path& file, TroupeStore& store, ImportMode mode) {
    auto bundle = read(file);
    if (!bundle) return fail(bundle.error());
    return applyPayload(*bundle, store, mode);
}

}  // namespace tinkertent::TroupeExport
