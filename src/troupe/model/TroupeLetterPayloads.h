#pragma once
// Bodies of the letter and anniversary events: a letter written, read, acknowledged and shared,
// and an anniversary reached. Constructors store their values unchanged, except that a letter
// written without an id gets a fresh random one and a shared letter keeps only the first 120
// characters of its excerpt.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/Date.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeAnniversaryKind.h"

namespace tinkertent {

// "letter_written": no order of the period's ends is enforced.
struct TroupeLetterWritten {
    Uuid fleaId;
    Uuid letterId;
    std::string body;
    Date periodStart;
    Date periodEnd;
    std::optional<TroupeAnniversaryKind> anniversaryKind;

    TroupeLetterWritten() = default;
    TroupeLetterWritten(Uuid fleaId, Uuid letterId, std::string body, Date periodStart, Date periodEnd,
                        std::optional<TroupeAnniversaryKind> anniversaryKind);
    // With a fresh random letter id.
    TroupeLetterWritten(Uuid fleaId, std::string body, Date periodStart, Date periodEnd,
                        std::optional<TroupeAnniversaryKind> anniversaryKind);

    bool operator==(const TroupeLetterWritten&) const = default;
    std::size_t hash() const;

    static TroupeLetterWritten fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "letter_read": the reading device is the event's device.
struct TroupeLetterRead {
    Uuid letterId;

    bool operator==(const TroupeLetterRead&) const = default;
    std::size_t hash() const;

    static TroupeLetterRead fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "letter_acknowledged"
struct TroupeLetterAcknowledged {
    Uuid letterId;
    std::optional<Uuid> replyMessageId;

    bool operator==(const TroupeLetterAcknowledged&) const = default;
    std::size_t hash() const;

    static TroupeLetterAcknowledged fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "letter_shared"
struct TroupeLetterShared {
    // User-perceived characters (grapheme clusters) of the excerpt the constructor keeps.
    static constexpr std::size_t excerptCharacterLimit = 120;

    Uuid letterId;
    Uuid fleaId;
    std::string shareCode;
    std::string bodyExcerpt;

    TroupeLetterShared() = default;
    // Keeps the first 120 characters of the excerpt, never splitting one; no mark is added and
    // nothing is trimmed. Decoding keeps the excerpt whole.
    TroupeLetterShared(Uuid letterId, Uuid fleaId, std::string shareCode, std::string_view bodyExcerpt);

    bool operator==(const TroupeLetterShared&) const = default;
    std::size_t hash() const;

    static TroupeLetterShared fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "anniversary_triggered"
struct TroupeAnniversaryTriggered {
    Uuid fleaId;
    TroupeAnniversaryKind anniversaryKind = TroupeAnniversaryKind::oneYear;
    Date originalEventTs;

    bool operator==(const TroupeAnniversaryTriggered&) const = default;
    std::size_t hash() const;

    static TroupeAnniversaryTriggered fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(TroupeLetterWritten)
TINKERTENT_STD_HASH(TroupeLetterRead)
TINKERTENT_STD_HASH(TroupeLetterAcknowledged)
TINKERTENT_STD_HASH(TroupeLetterShared)
TINKERTENT_STD_HASH(TroupeAnniversaryTriggered)
