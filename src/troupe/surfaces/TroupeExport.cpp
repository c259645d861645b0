#include "TroupeExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>

#include "platform/foundation/EnumNames.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JsonStreamScanner.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/PaddedFileReader.h"
#include "troupe/model/TroupeEvent.h"
#include "troupe/model/TroupeJson.h"
#include "troupe/store/TroupeStore.h"
#include "troupe/surfaces/PrettyJson.h"

namespace tinkertent::TroupeExport {
namespace {

namespace fs = std::filesystem;

std::string lowerUuid(const Uuid& id) { return id.toLowerString(); }

nlohmann::json manifestJson(const Uuid& deviceId, const std::string& deviceKind, std::optional<Uuid> troupeId,
                            std::int64_t eventCount, Date now) {
    return {
        {"troupeId", troupeId ? nlohmann::json(lowerUuid(*troupeId)) : nlohmann::json(nullptr)},
        {"deviceId", lowerUuid(deviceId)},
        {"deviceKind", deviceKind},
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

// A version as a person reads it: 2, not 2.000000; a huge or odd one still short.
std::string numberText(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<std::int64_t>(v));
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// A file written atomically under a watch, which hears of it as its temporary file is made,
// just before the rename and once it is renamed or removed, and can stop it at each of these and
// whenever it is asked: the temporary file is removed then, and a file renamed already with it.
// The watch hears that the temporary file is gone just before it goes: while it hears of one, that
// file is gone only if it was renamed.
class WatchedFile {
public:
    WatchedFile(fs::path target, const Watch& watch) : watch_(watch), target_(std::move(target)) {
        out_.emplace(target_);
        // A temporary file that could not be made is none to watch: the commit fails.
        std::error_code ec;
        if (fs::symlink_status(out_->temporary(), ec).type() == fs::file_type::regular &&
            !watch_.goesOnWriting({out_->temporary(), target_})) {
            stop();
        }
    }
    ~WatchedFile() {
        if (out_) drop();
    }
    WatchedFile(const WatchedFile&) = delete;
    WatchedFile& operator=(const WatchedFile&) = delete;

    AtomicFileWriter& out() { return *out_; }
    bool stopped() {
        if (!stopped_ && watch_.stops()) stop();
        return stopped_;
    }
    Status<> commit() {
        if (stopped() || !watch_.goesOnWriting({out_->temporary(), target_})) {
            stop();
            return fail("stopped");
        }
        Status<> status = out_->commit();
        if (!status) {
            drop();
            return status;
        }
        out_.reset();
        if (!watch_.goesOnWriting({{}, target_})) {
            (void)watch_.goesOnWriting({});
            ::unlink(target_.c_str());
            stopped_ = true;
            return fail("stopped");
        }
        return Ok{};
    }

private:
    // The temporary file goes with its writer.
    void drop() {
        (void)watch_.goesOnWriting({});
        out_.reset();
    }
    void stop() {
        stopped_ = true;
        drop();
    }

    const Watch& watch_;
    fs::path target_;
    std::optional<AtomicFileWriter> out_;
    bool stopped_ = false;
};

// Keeps the log file (settled by its store) beside it under a name no earlier copy has, readable
// by its owner only.
Status<ImportError> keepLogAside(const ReplaceTarget& store, const Watch& watch) {
    const auto failure = [](std::string message) {
        return fail(importError(ImportError::Kind::keepAsideFailure, std::move(message)));
    };
    std::error_code ec;
    if (!fs::exists(store.logFile, ec)) return Ok{};
    std::ifstream in(store.logFile, std::ios::binary);
    if (!in) return failure(describeErrno("cannot read " + store.logFile.string(), errno));
    const std::string base = keptLogPrefix + formatDate(store.admission.now, "yyyyMMdd-HHmmss");
    fs::path target = store.directory / (base + ".jsonl");
    for (int n = 2; fs::exists(target, ec); ++n) target = store.directory / (base + "-" + std::to_string(n) + ".jsonl");
    WatchedFile kept(target, watch);
    if (kept.stopped()) return fail(importError(ImportError::Kind::stopped));
    std::string& buffer = kept.out().buffer();
    char chunk[1 << 16];
    while (!kept.stopped() && (in.read(chunk, sizeof chunk) || in.gcount() > 0)) {
        buffer.append(chunk, static_cast<std::size_t>(in.gcount()));
        kept.out().spill();
    }
    if (kept.stopped()) return fail(importError(ImportError::Kind::stopped));
    if (in.bad()) return failure("cannot read " + store.logFile.string());
    auto committed = kept.commit();
    if (kept.stopped()) return fail(importError(ImportError::Kind::stopped));
    if (!committed) return failure(committed.error().message);
    return Ok{};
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
        {"manifest", manifestJson(store.deviceId(), std::string(enumName(store.deviceKind())), troupeId, count,
                                  store.clock().now())},
        {"snapshot", snapshotJson(store)},
        {"events", std::move(events)},
    };
}

ExportSource exportSource(TroupeStore& store, std::optional<Uuid> troupeId) {
    ExportSource source{.logFile = store.logFile(),
                        .unwrittenLines = store.settleLog(),
                        .snapshot = {},
                        .deviceId = store.deviceId(),
                        .deviceKind = std::string(enumName(store.deviceKind())),
                        .troupeId = troupeId,
                        .exportedAt = store.clock().now()};
    source.snapshot = writeJson(snapshotJson(store)).valueOr("{}");
    return source;
}

Result<Ok, ExportError> write(TroupeStore& store, const fs::path& file, std::optional<Uuid> troupeId) {
    auto written = write(exportSource(store, troupeId), file);
    if (!written) return fail(written.error());
    return Ok{};
}

Result<std::int64_t, ExportError> write(const ExportSource& source, const fs::path& file, const Watch& watch) {
    const auto stopped = [] { return fail(ExportError{"stopped", true}); };
    WatchedFile bundle(file, watch);
    if (bundle.stopped()) return stopped();
    AtomicFileWriter& out = bundle.out();
    PrettyJson pretty;
    // The members in the order of their sorted keys: events, format, formatVersion, manifest,
    // schemaVersion, snapshot.
    pretty.feed(R"({"events":[)", out.buffer());
    std::int64_t count = 0;
    // Each event as the log holds it: the store wrote its line in the bundle's form (keys sorted,
    // dates as ISO 8601 text), and only lines that read as events are taken.
    TroupeStore::readLog(
        source.logFile, source.unwrittenLines,
        [&](TroupeEvent&&, std::string_view line) {
            if (count > 0) pretty.feed(",", out.buffer());
            ++count;
            pretty.feed(line, out.buffer());
            out.spill();
        },
        watch.progress, [&] { return bundle.stopped(); });
    if (bundle.stopped()) return stopped();
    auto manifest =
        writeJson(manifestJson(source.deviceId, source.deviceKind, source.troupeId, count, source.exportedAt));
    if (!manifest) return fail(ExportError{manifest.error().message});
    pretty.feed(R"(],"format":"fleatroupe","formatVersion":)" + std::to_string(fleatroupeFormatVersion) +
                    R"(,"manifest":)" + *manifest + R"(,"schemaVersion":)" + std::to_string(troupeSchemaVersion) +
                    R"(,"snapshot":)" + source.snapshot + "}",
                out.buffer());
    pretty.finish(out.buffer());
    out.buffer() += '\n';
    if (auto committed = bundle.commit(); !committed) {
        if (bundle.stopped()) return stopped();
        return fail(ExportError{committed.error().message});
    }
    return count;
}

// ----- import --------------------------------------------------------------------------------------

namespace {

// A text as the scanner hands it over (raw, escapes and all), decoded.
std::optional<std::string> decodedText(std::string_view raw) {
    if (raw.find('\\') == std::string_view::npos) return std::string(raw);
    JsonParser parser;
    auto value = parser.parse("\"" + std::string(raw) + "\"");
    if (!value) return std::nullopt;
    auto text = value->getString();
    return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

// Takes from the scanned document what an import needs: the format's text, and the elements of
// "events" (a member of the top-level object, the first of that name), each parsed where it lies
// in the reader's buffer as soon as it ends.
class BundleListener final : public JsonStreamScanner::Listener {
public:
    explicit BundleListener(const ReadLimits& limits) : limits_(limits) {}

    void valueBegins(JsonStreamScanner::Kind kind, int depth, std::uint64_t offset) override {
        using Kind = JsonStreamScanner::Kind;
        if (depth == 0) {
            topIsObject = kind == Kind::object;
        } else if (depth == 1) {
            inEvents_ = member_ == Member::events && kind == Kind::array;
            if (member_ == Member::events) bundle.eventsAreObjects = inEvents_;
            formatComing_ = member_ == Member::format && kind == Kind::string;
            // A version is kept where it lies until it ends, like an event.
            versionComing_ = (member_ == Member::formatVersion || member_ == Member::schemaVersion) &&
                             kind == Kind::number && !problem;
            if (versionComing_) {
                capturing = true;
                captureStart = offset;
            }
        } else if (depth == 2 && inEvents_) {
            if (++elements_ > limits_.maxEvents) {
                stop("the file holds more than " + std::to_string(limits_.maxEvents) + " events");
            }
            if (kind != Kind::object) bundle.eventsAreObjects = false;
            capturing = kind == Kind::object && !problem;
            captureStart = offset;
        }
    }

    void valueEnds(int depth, std::uint64_t offset) override {
        if (depth == 1) {
            if (versionComing_ && capturing) {
                capturing = false;
                const auto number = numberAt(text.substr(captureStart - textStart, offset - captureStart));
                if (member_ == Member::formatVersion) bundle.formatVersion = number;
                if (member_ == Member::schemaVersion) bundle.schemaVersion = number;
            }
            versionComing_ = false;
            inEvents_ = false;
            formatComing_ = false;
            member_ = Member::other;
        } else if (depth == 2 && capturing) {
            capturing = false;
            const std::uint64_t length = offset - captureStart;
            if (length > limits_.maxEventBytes) return stop(tooLarge());
            const std::string_view element = text.substr(captureStart - textStart, length);
            auto root = parser_.parsePadded(element.data(), element.size());
            if (!root) return;
            // Looked at whether or not the event reads: a newer one may well not.
            if (auto version = root->find("schemaVersion")) {
                if (auto v = version->getDouble();
                    v && (!bundle.newestEventVersion || *v > *bundle.newestEventVersion)) {
                    bundle.newestEventVersion = v;
                }
            }
            try {
                bundle.events.push_back(TroupeEvent::fromJson(*root));
            } catch (const JsonDecodeError&) {
                // An element that is not a troupe event is skipped.
            }
        }
    }

    void key(int depth, std::string_view raw, bool cut) override {
        if (depth != 1) return;
        const auto name = cut ? std::nullopt : decodedText(raw);
        member_ = Member::other;
        // Of members with one name the first counts.
        if (name == "events" && !seenEvents_) {
            seenEvents_ = true;
            member_ = Member::events;
        } else if (name == "format" && !seenFormat_) {
            seenFormat_ = true;
            member_ = Member::format;
        } else if (name == "formatVersion" && !seenFormatVersion_) {
            seenFormatVersion_ = true;
            member_ = Member::formatVersion;
        } else if (name == "schemaVersion" && !seenSchemaVersion_) {
            seenSchemaVersion_ = true;
            member_ = Member::schemaVersion;
        }
    }

    void stringValue(int depth, std::string_view raw, bool cut) override {
        if (depth == 1 && formatComing_) bundle.isTroupeFormat = !cut && decodedText(raw) == format;
    }

    void stop(std::string why) {
        if (!problem) problem = std::move(why);
        capturing = false;
    }
    std::string tooLarge() const {
        return "an event in the file is larger than " + std::to_string(limits_.maxEventBytes >> 20) + " MiB";
    }

    Bundle bundle;
    bool topIsObject = false;
    std::optional<std::string> problem;
    bool capturing = false;
    std::uint64_t captureStart = 0;
    // The reader's bytes while a piece is scanned, and their offset in the file.
    std::string_view text;
    std::uint64_t textStart = 0;

private:
    enum class Member { other, events, format, formatVersion, schemaVersion };

    // A JSON number's text as a number.
    std::optional<double> numberAt(std::string_view raw) {
        auto value = parser_.parse(std::string(raw));
        return value ? value->getDouble() : std::nullopt;
    }

    const ReadLimits& limits_;
    JsonParser parser_;
    Member member_ = Member::other;
    bool seenEvents_ = false;
    bool seenFormat_ = false;
    bool seenFormatVersion_ = false;
    bool seenSchemaVersion_ = false;
    bool inEvents_ = false;
    bool formatComing_ = false;
    bool versionComing_ = false;
    std::size_t elements_ = 0;
};

}  // namespace

Result<Bundle, ImportError> read(const fs::path& file, ReadLimits limits, const Watch& watch) {
    const auto readFailure = [](std::string message) {
        return fail(importError(ImportError::Kind::readFailure, std::move(message)));
    };
    std::error_code ec;
    if (!fs::exists(file, ec)) return fail(importError(ImportError::Kind::fileNotFound, file.string()));
    // Non-blocking, so choosing a pipe or a device fails at the regular-file test below instead of
    // waiting on the main thread for a writer that never comes.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0)
        return readFailure(describeErrno("cannot read " + file.string(), errno));
    if (!S_ISREG(st.st_mode)) return readFailure("not a regular file");

    BundleListener listener(limits);
    // Room for the events a file of this size can hold (a pretty event is longer than 200 bytes);
    // what is not filled costs only address space.
    listener.bundle.events.reserve(
        std::min<std::size_t>(static_cast<std::size_t>(st.st_size) / 200 + 16, limits.maxEvents));
    JsonStreamScanner scanner(listener, {.maxDepth = maxNesting, .captureDepth = 1, .captureBytes = 64});
    PaddedFileReader reader(std::move(fd));
    std::uint64_t scanned = 0;
    while (!listener.problem && reader.readMore()) {
        listener.text = reader.available();
        if (!scanner.feed(listener.text.substr(scanned - listener.textStart))) break;
        scanned = listener.textStart + listener.text.size();
        // Only the event being read stays in the buffer.
        const std::uint64_t keepFrom = listener.capturing ? listener.captureStart : scanned;
        if (scanned - keepFrom > limits.maxEventBytes) listener.stop(listener.tooLarge());
        reader.consume(static_cast<std::size_t>(keepFrom - listener.textStart));
        listener.textStart = keepFrom;
        if (st.st_size > 0) watch.report(std::min(1.0, static_cast<double>(scanned) / static_cast<double>(st.st_size)));
        if (watch.stops()) return fail(importError(ImportError::Kind::stopped));
    }
    if (reader.error()) return readFailure(*reader.error() + " " + file.string());
    if (scanner.tooDeep())
        return readFailure("the file nests more than " + std::to_string(maxNesting) + " levels deep");
    if (listener.problem) return readFailure(*listener.problem);
    if (!scanner.finish()) return readFailure(*scanner.error());
    if (!listener.topIsObject) return fail(importError(ImportError::Kind::malformed, "not a JSON object"));
    return std::move(listener.bundle);
}

Status<ImportError> check(const Bundle& bundle) {
    if (!bundle.isTroupeFormat) return fail(importError(ImportError::Kind::notATroupeFile));
    // Newer than this program knows: what it would leave out or misread could be lost by a replace.
    const auto newer = [](const std::optional<double>& version, std::int64_t known, const char* what) {
        return version && *version > static_cast<double>(known)
                   ? std::optional(importError(ImportError::Kind::newerVersion,
                                               std::string(what) + " " + numberText(*version) +
                                                   ", and this version reads up to " + std::to_string(known)))
                   : std::nullopt;
    };
    for (const auto& refused :
         {newer(bundle.formatVersion, fleatroupeFormatVersion, "its bundle format is version"),
          newer(bundle.schemaVersion, troupeSchemaVersion, "its event schema is version"),
          newer(bundle.newestEventVersion, troupeSchemaVersion, "it holds events of schema version")}) {
        if (refused) return fail(*refused);
    }
    if (!bundle.eventsAreObjects) return fail(importError(ImportError::Kind::malformed, "events must be an array"));
    return Ok{};
}

ReplaceTarget replaceTarget(const TroupeStore& store) {
    return ReplaceTarget{.admission = store.admission(), .logFile = store.logFile(), .directory = store.directory()};
}

Result<TroupeStore::PreparedRewrite, ImportError> prepareReplace(Bundle bundle, const ReplaceTarget& target,
                                                                 const Watch& watch) {
    if (auto checked = check(bundle); !checked) return fail(checked.error());
    std::vector<TroupeEvent>& events = bundle.events;
    std::erase_if(events, [&](const TroupeEvent& e) { return !target.admission.check(e).ok(); });
    if (watch.stops()) return fail(importError(ImportError::Kind::stopped));
    TroupeStore::PreparedRewrite prepared = TroupeStore::prepareRewrite(std::move(events));
    // The old log is kept last, so that a replace stopped before it makes no copy.
    if (auto kept = keepLogAside(target, watch); !kept) return fail(kept.error());
    return prepared;
}

Result<std::int64_t, ImportError> applyPayload(Bundle bundle, TroupeStore& store, ImportMode mode) {
    if (auto checked = check(bundle); !checked) return fail(checked.error());
    if (mode == ImportMode::merge) {
        std::int64_t taken = 0;
        for (const auto& event : bundle.events) {
            if (store.appendIfNew(event)) ++taken;
        }
        return taken;
    }
    if (auto settled = store.flush(); !settled) {
        return fail(importError(ImportError::Kind::keepAsideFailure, settled.error().message));
    }
    auto prepared = prepareReplace(std::move(bundle), replaceTarget(store));
    if (!prepared) return fail(prepared.error());
    return static_cast<std::int64_t>(store.rewrite(std::move(prepared.value())));
}

Result<std::int64_t, ImportError> importFromURL(const fs::path& file, TroupeStore& store, ImportMode mode) {
    auto bundle = read(file);
    if (!bundle) return fail(bundle.error());
    return applyPayload(std::move(bundle.value()), store, mode);
}

std::vector<std::string> fleasOutsideLog(const std::vector<CustomFlea>& roster, const TroupeSnapshot& troupe) {
    std::vector<std::string> names;
    for (const CustomFlea& flea : roster) {
        const auto known = troupe.fleas.find(flea.id);
        if (known == troupe.fleas.end() || known->second.tombstoned) names.push_back(flea.name);
    }
    return names;
}

}  // namespace tinkertent::TroupeExport
