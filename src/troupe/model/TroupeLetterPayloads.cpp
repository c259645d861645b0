#include "TroupeLetterPayloads.h"

#include "platform/foundation/Text.h"
#include "troupe/model/TroupeJson.h"

namespace tinkertent {

// ----- TroupeLetterWritten --------------------------------------------------------------------------

TroupeLetterWritten::TroupeLetterWritten(Uuid fleaId, Uuid letterId, std::string body, Date periodStart, Date periodEnd,
                                         std::optional<TroupeAnniversaryKind> anniversaryKind)
    : fleaId(fleaId),
      letterId(letterId),
      body(std::move(body)),
      periodStart(periodStart),
      periodEnd(periodEnd),
      anniversaryKind(anniversaryKind) {}

TroupeLetterWritten::TroupeLetterWritten(Uuid fleaId, std::string body, Date periodStart, Date periodEnd,
                                         std::optional<TroupeAnniversaryKind> anniversaryKind)
    : TroupeLetterWritten(fleaId, Uuid::random(), std::move(body), periodStart, periodEnd, anniversaryKind) {}

std::size_t TroupeLetterWritten::hash() const {
    return hashing::fields(fleaId, letterId, body, periodStart, periodEnd, anniversaryKind);
}

TroupeLetterWritten TroupeLetterWritten::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeLetterWritten b;
    b.fleaId = r.required<Uuid>("fleaId");
    b.letterId = r.required<Uuid>("letterId");
    b.body = r.required<std::string>("body");
    b.periodStart = troupejson::requiredDate(r, "periodStart");
    b.periodEnd = troupejson::requiredDate(r, "periodEnd");
    b.anniversaryKind = r.optional<TroupeAnniversaryKind>("anniversaryKind");
    return b;
}

nlohmann::json TroupeLetterWritten::toJson() const {
    nlohmann::json j;
    j["fleaId"] = troupejson::uuid(fleaId);
    j["letterId"] = troupejson::uuid(letterId);
    j["body"] = body;
    j["periodStart"] = troupejson::date(periodStart);
    j["periodEnd"] = troupejson::date(periodEnd);
    if (anniversaryKind) j["anniversaryKind"] = enumJson(*anniversaryKind);
    return j;
}

// ----- TroupeLetterRead and TroupeLetterAcknowledged --------------------------------------------------

std::size_t TroupeLetterRead::hash() const { return hashing::fields(letterId); }

TroupeLetterRead TroupeLetterRead::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<Uuid>("letterId")};
}

nlohmann::json TroupeLetterRead::toJson() const { return {{"letterId", troupejson::uuid(letterId)}}; }

std::size_t TroupeLetterAcknowledged::hash() const { return hashing::fields(letterId, replyMessageId); }

TroupeLetterAcknowledged TroupeLetterAcknowledged::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeLetterAcknowledged b;
    b.letterId = r.required<Uuid>("letterId");
    b.replyMessageId = r.optional<Uuid>("replyMessageId");
    return b;
}

nlohmann::json TroupeLetterAcknowledged::toJson() const {
    nlohmann::json j;
    j["letterId"] = troupejson::uuid(letterId);
    troupejson::putOptional(j, "replyMessageId", replyMessageId);
    return j;
}

// ----- TroupeLetterShared ---------------------------------------------------------------------------

TroupeLetterShared::TroupeLetterShared(Uuid letterId, Uuid fleaId, std::string shareCode, std::string_view bodyExcerpt)
    : letterId(letterId),
      fleaId(fleaId),
      shareCode(std::move(shareCode)),
      bodyExcerpt(text::prefix(bodyExcerpt, excerptCharacterLimit)) {}

std::size_t TroupeLetterShared::hash() const { return hashing::fields(letterId, fleaId, shareCode, bodyExcerpt); }

TroupeLetterShared TroupeLetterShared::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeLetterShared b;
    b.letterId = r.required<Uuid>("letterId");
    b.fleaId = r.required<Uuid>("fleaId");
    b.shareCode = r.required<std::string>("shareCode");
    b.bodyExcerpt = r.required<std::string>("bodyExcerpt");
    return b;
}

nlohmann::json TroupeLetterShared::toJson() const {
    return {{"letterId", troupejson::uuid(letterId)},
            {"fleaId", troupejson::uuid(fleaId)},
            {"shareCode", shareCode},
            {"bodyExcerpt", bodyExcerpt}};
}

// ----- TroupeAnniversaryTriggered -------------------------------------------------------------------

std::size_t TroupeAnniversaryTriggered::hash() const {
    return hashing::fields(fleaId, anniversaryKind, originalEventTs);
}

TroupeAnniversaryTriggered TroupeAnniversaryTriggered::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeAnniversaryTriggered b;
    b.fleaId = r.required<Uuid>("fleaId");
    b.anniversaryKind = r.required<TroupeAnniversaryKind>("anniversaryKind");
    b.originalEventTs = troupejson::requiredDate(r, "originalEventTs");
    return b;
}

nlohmann::json TroupeAnniversaryTriggered::toJson() const {
    return {{"fleaId", troupejson::uuid(fleaId)},
            {"anniversaryKind", enumJson(anniversaryKind)},
            {"originalEventTs", troupejson::date(originalEventTs)}};
}

}  // namespace tinkertent
