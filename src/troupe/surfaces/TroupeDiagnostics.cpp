#include "TroupeDiagnostics.h"

#include <algorithm>

#include "platform/foundation/EnumNames.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"
#include "troupe/model/TroupeEvent.h"
#include "troupe/model/TroupeJson.h"
#include "troupe/store/TroupeStore.h"
#include "troupe/surfaces/PrettyJson.h"
#include "troupe/sync/TroupeSync.h"

namespace tinkertent::TroupeDiagnostics {
namespace {

// Keys whose text values are words a person wrote.
bool isWrittenText(const std::string& key) { return key == "body" || key == "bodyExcerpt"; }

void redact(nlohmann::json& value, const std::filesystem::path& home) {
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (member.is_string() && isWrittenText(key)) {
                member = static_cast<std::int64_t>(text::characterCount(member.get_ref<const std::string&>()));
            } else {
                redact(member, home);
            }
        }
    } else if (value.is_array()) {
        for (auto& element : value) redact(element, home);
    } else if (value.is_string()) {
        value = withHomeAsTilde(value.get<std::string>(), home);
    }
}

nlohmann::json optionalDate(const std::optional<Date>& d) { return d ? iso8601DateJson(*d) : nlohmann::json(nullptr); }

}  // namespace

SyncStateBlob SyncStateBlob::fromJson(JsonValue v) {
    const JsonObjectReader r(v);
    return {.lastPullTs = troupejson::optionalDate(r, "lastPullTs"),
            .lastPushTs = troupejson::optionalDate(r, "lastPushTs"),
            .pendingPushCount = r.required<std::int64_t>("pendingPushCount"),
            .stateDescription = r.required<std::string>("stateDescription")};
}

nlohmann::json SyncStateBlob::toJson() const {
    nlohmann::json j = {{"pendingPushCount", pendingPushCount}, {"stateDescription", stateDescription}};
    troupejson::putOptional(j, "lastPullTs", lastPullTs);
    troupejson::putOptional(j, "lastPushTs", lastPushTs);
    return j;
}

std::string stateDescription(const std::string& stateText, bool isError, const std::string& errorMessage) {
    if (!isError) return stateText;
    // The engine's error texts are "transient: <database text>", "missing database: <database
    // text>", "quota exceeded" or the database's text alone; only the class leaves this machine.
    std::string code = "permanent";
    if (errorMessage.starts_with("transient:")) code = "transient";
    else if (errorMessage.starts_with(TroupeSync::missingDatabaseText)) code = "missing database";
    else if (errorMessage == "quota exceeded") code = "quota exceeded";
    return "error(\"" + code + "\")";
}

nlohmann::json buildPayload(TroupeStore& s, const TroupeSync* sync, std::optional<Uuid> troupeId,
                            std::int64_t lastEventsLimit, std::optional<std::filesystem::path> home) {
    const std::filesystem::path homeFolder = home ? *home : Paths::current().home;

    const auto events = s.allLoggedEvents();
    const std::size_t keep = static_cast<std::size_t>(
        std::clamp<std::int64_t>(lastEventsLimit, 0, static_cast<std::int64_t>(events.size())));
    nlohmann::json lastEvents = nlohmann::json::array();
    for (auto it = events.end() - static_cast<std::ptrdiff_t>(keep); it != events.end(); ++it) {
        nlohmann::json j = it->toJson();
        if (!writeJson(j)) continue;  // an event without a JSON form is left out
        redact(j, homeFolder);
        lastEvents.push_back(std::move(j));
    }
    nlohmann::json snapshot = s.snapshot().toJson();
    if (!writeJson(snapshot)) snapshot = nlohmann::json::object();
    redact(snapshot, homeFolder);

    const std::string directory = withHomeAsTilde(s.directory().string(), homeFolder);
    nlohmann::json manifest = {
        {"format", format},
        {"formatVersion", formatVersion},
        {"schemaVersion", troupeSchemaVersion},
        {"exportedAt", iso8601DateJson(SystemClock::shared().now())},
        {"deviceId", s.deviceId().toLowerString()},
        {"deviceKind", std::string(enumName(s.deviceKind()))},
        {"directory", directory},
        {"redactions", {"troupe_token", "home_folder", "message_and_letter_bodies", "database_error_text"}},
    };
    if (troupeId) manifest["troupeId"] = troupeId->toLowerString();

    nlohmann::json bundle = {
        {"manifest", std::move(manifest)}, {"snapshot", std::move(snapshot)}, {"lastEvents", std::move(lastEvents)}};
    if (sync != nullptr) {
        const TroupeSyncState& state = sync->state();
        bundle["syncState"] = {
            {"lastPullTs", optionalDate(sync->lastPullTs())},
            {"lastPushTs", optionalDate(sync->lastPushTs())},
            {"pendingPushCount", sync->pendingPushCount()},
            {"stateDescription",
             stateDescription(state.text(), state.value == TroupeSyncState::Case::error, state.message)},
        };
    }
    return bundle;
}

Result<Ok, WriteError> write(const std::filesystem::path& file, TroupeStore& store, const TroupeSync* sync,
                             std::optional<Uuid> troupeId, std::int64_t lastEventsLimit,
                             std::optional<std::filesystem::path> home) {
    auto text = writeJson(buildPayload(store, sync, troupeId, lastEventsLimit, std::move(home)));
    if (!text) return fail(WriteError{text.error().message});
    if (auto written = writeFileAtomically(file, PrettyJson::of(*text) + "\n"); !written) {
        return fail(WriteError{written.error().message});
    }
    return Ok{};
}

}  // namespace tinkertent::TroupeDiagnostics
