#include "TroupeWatchBridge.h"

#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Saturating.h"
#include "troupe/model/TroupeJson.h"
#include "troupe/store/TroupeStore.h"
#include "troupe/surfaces/TroupeAttention.h"
#include "troupe/surfaces/TroupeNumbers.h"

namespace tinkertent::TroupeWatchBridge {

Summary Summary::fromJson(JsonValue v) {
    const JsonObjectReader r(v);
    return Summary{
        .troupeId = r.optional<Uuid>("troupeId"),
        .updatedAt = troupejson::requiredDate(r, "updatedAt"),
        .headlineFleaName = r.optional<std::string>("headlineFleaName"),
        .headlineFleaXP = r.optional<std::int64_t>("headlineFleaXP"),
        .headlineFleaAct = r.optional<std::string>("headlineFleaAct"),
        .headlineFleaCurrentAct = r.optional<std::string>("headlineFleaCurrentAct"),
        .headlineFleaLineage = r.optional<std::string>("headlineFleaLineage"),
        .activeFleaCount = r.required<std::int64_t>("activeFleaCount"),
        .totalUnlockedNodes = r.required<std::int64_t>("totalUnlockedNodes"),
        .totalKeystrokes = r.required<std::int64_t>("totalKeystrokes"),
        .totalClicks = r.required<std::int64_t>("totalClicks"),
        .pendingMilestoneCount = r.required<std::int64_t>("pendingMilestoneCount"),
        .lastEventAt = troupejson::optionalDate(r, "lastEventAt"),
        .unreadLetterCount = r.required<std::int64_t>("unreadLetterCount"),
    };
}

nlohmann::json Summary::toJson() const {
    // nlohmann::json keeps its keys sorted, which is the stored order.
    nlohmann::json j = {
        {"updatedAt", troupejson::date(updatedAt)},
        {"activeFleaCount", activeFleaCount},
        {"totalUnlockedNodes", totalUnlockedNodes},
        {"totalKeystrokes", totalKeystrokes},
        {"totalClicks", totalClicks},
        {"pendingMilestoneCount", pendingMilestoneCount},
        {"unreadLetterCount", unreadLetterCount},
    };
    troupejson::putOptional(j, "troupeId", troupeId);
    troupejson::putOptional(j, "headlineFleaName", headlineFleaName);
    troupejson::putOptional(j, "headlineFleaXP", headlineFleaXP);
    troupejson::putOptional(j, "headlineFleaAct", headlineFleaAct);
    troupejson::putOptional(j, "headlineFleaCurrentAct", headlineFleaCurrentAct);
    troupejson::putOptional(j, "headlineFleaLineage", headlineFleaLineage);
    troupejson::putOptional(j, "lastEventAt", lastEventAt);
    return j;
}

Summary makeSummary(const TroupeSnapshot& snapshot, const Uuid& deviceId, std::optional<Uuid> troupeId, Date now) {
    const std::vector<TroupeFlea> fleas = snapshot.activeFleas();
    const TroupeFlea* headline = nullptr;
    std::int64_t unlocked = 0;
    for (const auto& flea : fleas) {
        if (headline == nullptr || flea.xp > headline->xp) headline = &flea;
        unlocked = saturatingAdd(unlocked, static_cast<std::int64_t>(flea.unlockedNodeIds.size()));
    }
    Summary s{
        .troupeId = troupeId,
        .updatedAt = now,
        .activeFleaCount = static_cast<std::int64_t>(fleas.size()),
        .totalUnlockedNodes = unlocked,
        .totalKeystrokes = truncatedInt64(snapshot.stats.keystrokes),
        .totalClicks = truncatedInt64(snapshot.stats.clicks),
        .pendingMilestoneCount =
            static_cast<std::int64_t>(TroupeAttention::pendingCrossDeviceMilestones(snapshot, deviceId).size()),
        .lastEventAt = snapshot.lastEventTs,
        .unreadLetterCount = static_cast<std::int64_t>(snapshot.unreadLetters(deviceId).size()),
    };
    if (headline != nullptr) {
        s.headlineFleaName = headline->name;
        s.headlineFleaXP = headline->xp;
        s.headlineFleaAct = headline->discoveredAct;
        s.headlineFleaCurrentAct = headline->currentActName;
        s.headlineFleaLineage = headline->actLineageLabel;
    }
    return s;
}

void writeSummary(const Summary& summary, Preferences& into) {
    auto text = writeJson(summary.toJson());
    if (!text) return;  // the earlier summary stays
    into.set(summaryKey, Bytes(text->begin(), text->end()));
}

void writeCurrentSummary(TroupeStore& store, std::optional<Uuid> troupeId, Preferences& into) {
    writeSummary(makeSummary(store.snapshot(), store.deviceId(), troupeId), into);
}

std::optional<Summary> currentSummary(const Preferences& from) {
    const auto bytes = from.data(summaryKey);
    if (!bytes) return std::nullopt;
    auto decoded = decodeJson<Summary>(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!decoded) return std::nullopt;
    return std::move(decoded).value();
}

void clear(Preferences& from) { from.remove(summaryKey); }

}  // namespace tinkertent::TroupeWatchBridge
