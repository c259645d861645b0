#include "TroupeMessagePayloads.h"

#include "troupe/model/TroupeJson.h"

namespace tinkertent {

// ----- TroupeFleaMessageFromUser --------------------------------------------------------------------

TroupeFleaMessageFromUser::TroupeFleaMessageFromUser(Uuid fleaId, Uuid messageId, std::string body,
                                                     std::optional<Uuid> conversationId)
    : fleaId(fleaId), messageId(messageId), body(std::move(body)), conversationId(conversationId) {}

TroupeFleaMessageFromUser::TroupeFleaMessageFromUser(Uuid fleaId, std::string body, std::optional<Uuid> conversationId)
    : TroupeFleaMessageFromUser(fleaId, Uuid::random(), std::move(body), conversationId) {}

std::size_t TroupeFleaMessageFromUser::hash() const { return hashing::fields(fleaId, messageId, body, conversationId); }

TroupeFleaMessageFromUser TroupeFleaMessageFromUser::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeFleaMessageFromUser b;
    b.fleaId = r.required<Uuid>("fleaId");
    b.messageId = r.required<Uuid>("messageId");
    b.body = r.required<std::string>("body");
    b.conversationId = r.optional<Uuid>("conversationId");
    return b;
}

nlohmann::json TroupeFleaMessageFromUser::toJson() const {
    nlohmann::json j;
    j["fleaId"] = troupejson::uuid(fleaId);
    j["messageId"] = troupejson::uuid(messageId);
    j["body"] = body;
    troupejson::putOptional(j, "conversationId", conversationId);
    return j;
}

// ----- TroupeFleaMessageFromFlea --------------------------------------------------------------------

TroupeFleaMessageFromFlea::TroupeFleaMessageFromFlea(Uuid fleaId, Uuid messageId, std::string body,
                                                     std::optional<Uuid> inReplyTo, TroupeMessageSource modelTier,
                                                     std::optional<Uuid> conversationId)
    : fleaId(fleaId),
      messageId(messageId),
      body(std::move(body)),
      inReplyTo(inReplyTo),
      modelTier(modelTier),
      conversationId(conversationId) {}

TroupeFleaMessageFromFlea::TroupeFleaMessageFromFlea(Uuid fleaId, std::string body, std::optional<Uuid> inReplyTo,
                                                     TroupeMessageSource modelTier, std::optional<Uuid> conversationId)
    : TroupeFleaMessageFromFlea(fleaId, Uuid::random(), std::move(body), inReplyTo, modelTier, conversationId) {}

std::size_t TroupeFleaMessageFromFlea::hash() const {
    return hashing::fields(fleaId, messageId, body, inReplyTo, modelTier, conversationId);
}

TroupeFleaMessageFromFlea TroupeFleaMessageFromFlea::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeFleaMessageFromFlea b;
    b.fleaId = r.required<Uuid>("fleaId");
    b.messageId = r.required<Uuid>("messageId");
    b.body = r.required<std::string>("body");
    b.inReplyTo = r.optional<Uuid>("inReplyTo");
    b.modelTier = r.required<TroupeMessageSource>("modelTier");
    b.conversationId = r.optional<Uuid>("conversationId");
    return b;
}

nlohmann::json TroupeFleaMessageFromFlea::toJson() const {
    nlohmann::json j;
    j["fleaId"] = troupejson::uuid(fleaId);
    j["messageId"] = troupejson::uuid(messageId);
    j["body"] = body;
    troupejson::putOptional(j, "inReplyTo", inReplyTo);
    j["modelTier"] = enumJson(modelTier);
    troupejson::putOptional(j, "conversationId", conversationId);
    return j;
}

// ----- TroupeConversationStarted --------------------------------------------------------------------

std::size_t TroupeConversationStarted::hash() const { return hashing::fields(fleaId, conversationId); }

TroupeConversationStarted TroupeConversationStarted::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeConversationStarted b;
    b.fleaId = r.required<Uuid>("fleaId");
    b.conversationId = r.required<Uuid>("conversationId");
    return b;
}

nlohmann::json TroupeConversationStarted::toJson() const {
    return {{"fleaId", troupejson::uuid(fleaId)}, {"conversationId", troupejson::uuid(conversationId)}};
}

}  // namespace tinkertent
