#pragma once
// One narrated moment: its kind, the flea it is about and who else took part, the act, how it
// went (six result metrics) and in what circumstances (fifteen context values).
//
// The builders (`make`) clamp: the metrics and the seven 0-to-1 context values to [0, 1] (a
// negative value or NaN becomes 0), `attentionLingerSeconds` to 0 and up, `recurrenceCount` to 0
// and up. Fields stay plain and writable; reading JSON takes the numbers as they stand.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "narrative/FleaReference.h"
#include "narrative/FleaTrait.h"
#include "narrative/TinkertentEventType.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

// How the moment went, each in [0, 1].
struct FleaEventResultMetrics {
    double precision = 0.5;
    double daring = 0.5;
    double charm = 0.5;
    double heart = 0.5;
    double novelty = 0.5;
    double recovery = 0.5;

    static FleaEventResultMetrics make(const FleaEventResultMetrics& values);  // clamps each value

    static FleaEventResultMetrics fromJson(JsonValue v);  // all six keys required
    nlohmann::ordered_json toJson() const;
    bool operator==(const FleaEventResultMetrics&) const = default;
};

// The circumstances of the moment.
struct FleaEventContext {
    double tentWarmth = 0.6;
    double backstageBuzz = 0.5;
    double houseTrust = 0.5;
    double wonder = 0.4;
    double playerAttention = 0.5;
    double relationshipRelevance = 0.4;
    double troupeReaction = 0.4;
    std::int64_t recurrenceCount = 0;
    bool playerPinned = false;
    std::optional<TinkertentEventType> previousEventType{};
    double attentionLingerSeconds = 0;  // no upper bound
    bool riskyTrickPending = false;
    bool supporterIsRival = false;
    std::set<FleaTrait> primaryFleaTraits{};
    bool isFirstAttemptOnAct = false;

    static FleaEventContext make(FleaEventContext values);  // clamps the numbers

    bool hasTrait(FleaTrait t) const { return primaryFleaTraits.count(t) != 0; }

    // The first nine keys are required; the last six may be absent ("previousEventType" is left
    // out when none).
    static FleaEventContext fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
    bool operator==(const FleaEventContext&) const = default;
};

struct TinkertentEventRecord {
    Uuid id{};
    Date occurredAt{};
    TinkertentEventType type = TinkertentEventType::performanceSuccess;
    FleaReference primaryFlea{};
    std::vector<FleaReference> involvedFleas{};
    std::string act{};  // act key, such as "tightrope"
    FleaEventResultMetrics rawResult{};
    FleaEventContext context{};
    std::string fact{};  // when not empty, a memory of the moment takes it as its summary

    struct Init {
        std::optional<Uuid> id{};          // none: a new random UUID
        std::optional<Date> occurredAt{};  // none: now
        TinkertentEventType type = TinkertentEventType::performanceSuccess;
        FleaReference primaryFlea{};
        std::vector<FleaReference> involvedFleas{};
        std::string act{};
        FleaEventResultMetrics rawResult{};  // stored as given: build it with make() to clamp
        FleaEventContext context{};
        std::string fact{};
    };
    static TinkertentEventRecord make(Init init, const Clock& clock = SystemClock::shared());

    static TinkertentEventRecord fromJson(JsonValue v);  // every key required
    nlohmann::ordered_json toJson() const;
    bool operator==(const TinkertentEventRecord&) const = default;
};

}  // namespace tinkertent
