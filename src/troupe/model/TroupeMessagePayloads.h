#pragma once
// Bodies of the conversation events: a message from the user to a flea, a message from a flea,
// and a conversation started. Constructors store their values unchanged; the message constructors
// without a message id make a fresh random one.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeMessageSource.h"

namespace tinkertent {

// "flea_message_from_user"
struct TroupeFleaMessageFromUser {
    Uuid fleaId;
    Uuid messageId;
    std::string body;
    std::optional<Uuid> conversationId;

    TroupeFleaMessageFromUser() = default;
    TroupeFleaMessageFromUser(Uuid fleaId, Uuid messageId, std::string body, std::optional<Uuid> conversationId);
    // With a fresh random message id.
    TroupeFleaMessageFromUser(Uuid fleaId, std::string body, std::optional<Uuid> conversationId);

    bool operator==(const TroupeFleaMessageFromUser&) const = default;
    std::size_t hash() const;

    static TroupeFleaMessageFromUser fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "flea_message_from_flea"
struct TroupeFleaMessageFromFlea {
    Uuid fleaId;
    Uuid messageId;
    std::string body;
    std::optional<Uuid> inReplyTo;
    TroupeMessageSource modelTier = TroupeMessageSource::foundation;
    std::optional<Uuid> conversationId;

    TroupeFleaMessageFromFlea() = default;
    TroupeFleaMessageFromFlea(Uuid fleaId, Uuid messageId, std::string body, std::optional<Uuid> inReplyTo,
                              TroupeMessageSource modelTier, std::optional<Uuid> conversationId);
    // With a fresh random message id.
    TroupeFleaMessageFromFlea(Uuid fleaId, std::string body, std::optional<Uuid> inReplyTo,
                              TroupeMessageSource modelTier, std::optional<Uuid> conversationId);

    bool operator==(const TroupeFleaMessageFromFlea&) const = default;
    std::size_t hash() const;

    static TroupeFleaMessageFromFlea fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "conversation_started"
struct TroupeConversationStarted {
    Uuid fleaId;
    Uuid conversationId;

    bool operator==(const TroupeConversationStarted&) const = default;
    std::size_t hash() const;

    static TroupeConversationStarted fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(TroupeFleaMessageFromUser)
TINKERTENT_STD_HASH(TroupeFleaMessageFromFlea)
TINKERTENT_STD_HASH(TroupeConversationStarted)
