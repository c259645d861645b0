#pragma once
// What a troupe event says: one case per event kind, each holding that kind's body. The small bodies
// (experience, the most common event, among them) are held in place; the larger ones are shared
// immutable values, so an event stays small (a long log holds a million of them) and cheap to copy.
//
// JSON: {"kind": <wire string of the case's kind>, "body": <the body's object>}. The kind comes from
// the case alone. Reading requires both keys; an unknown kind fails, and the body is read as the
// record of the named kind (its other keys dropped).
//
// Each body type belongs to one event kind (`troupeEventKindOf<Body>`, the table below), so a
// writer never names a kind: an event's envelope takes the kind of its payload. Readers switch on
// the case with `visit` or `get<Body>()`; `caseKind()` gives the payload's kind, which an envelope
// decoded from elsewhere may contradict.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/foundation/Date.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeCheckpointPayload.h"
#include "troupe/model/TroupeEventKind.h"
#include "troupe/model/TroupeExperiencePayloads.h"
#include "troupe/model/TroupeFleaPayloads.h"
#include "troupe/model/TroupeLegacyPayloads.h"
#include "troupe/model/TroupeLetterPayloads.h"
#include "troupe/model/TroupeMessagePayloads.h"
#include "troupe/model/TroupeSettingPayloads.h"
#include "troupe/model/TroupeSpatialPayloads.h"
#include "troupe/model/TroupeStatPayloads.h"

namespace tinkertent {

// The event kind of each body type: the one table that ties them (checked against the order of the
// cases below when the payload is compiled).
template <class Body>
struct TroupeBodyKind;  // defined for the body types only
#define TT_BODY_KIND(Body, Kind) \
    template <>                  \
    struct TroupeBodyKind<Body> : std::integral_constant<TroupeEventKind, TroupeEventKind::Kind> {};
TT_BODY_KIND(TroupeFleaCreated, fleaCreated)
TT_BODY_KIND(TroupeFleaRenamed, fleaRenamed)
TT_BODY_KIND(TroupeFleaRecustomized, fleaRecustomized)
TT_BODY_KIND(TroupeFleaDeleted, fleaDeleted)
TT_BODY_KIND(TroupeXPEarned, xpEarned)
TT_BODY_KIND(TroupeNodeUnlocked, nodeUnlocked)
TT_BODY_KIND(TroupeActAssigned, actAssigned)
TT_BODY_KIND(TroupeCumulativeStatTick, cumulativeStatTick)
TT_BODY_KIND(TroupeMilestoneEarned, milestoneEarned)
TT_BODY_KIND(TroupeMilestoneAcknowledged, milestoneAcknowledged)
TT_BODY_KIND(TroupeSurpriseEventFired, surpriseEventFired)
TT_BODY_KIND(TroupeSettingChanged, settingChanged)
TT_BODY_KIND(TroupeDeviceSessionStart, deviceSessionStart)
TT_BODY_KIND(TroupeDeviceSessionEnd, deviceSessionEnd)
TT_BODY_KIND(TroupeLegacyStateSnapshot, legacyStateSnapshot)
TT_BODY_KIND(TroupeCheckpointPayload, checkpoint)
TT_BODY_KIND(TroupeFleaMessageFromUser, fleaMessageFromUser)
TT_BODY_KIND(TroupeFleaMessageFromFlea, fleaMessageFromFlea)
TT_BODY_KIND(TroupeLetterWritten, letterWritten)
TT_BODY_KIND(TroupeLetterRead, letterRead)
TT_BODY_KIND(TroupeLetterAcknowledged, letterAcknowledged)
TT_BODY_KIND(TroupeConversationStarted, conversationStarted)
TT_BODY_KIND(TroupeAnniversaryTriggered, anniversaryTriggered)
TT_BODY_KIND(TroupeFleaSpatialAnchorSet, fleaSpatialAnchorSet)
TT_BODY_KIND(TroupeFleaSpatialAnchorCleared, fleaSpatialAnchorCleared)
TT_BODY_KIND(TroupeSpatialRoomRegistered, spatialRoomRegistered)
TT_BODY_KIND(TroupeLetterShared, letterShared)
#undef TT_BODY_KIND

template <class Body>
inline constexpr TroupeEventKind troupeEventKindOf = TroupeBodyKind<Body>::value;

// An immutable body held behind a shared pointer; compared by value.
template <class T>
class TroupeSharedBody {
public:
    explicit TroupeSharedBody(T body) : body_(std::make_shared<const T>(std::move(body))) {}
    const T& get() const { return *body_; }
    bool operator==(const TroupeSharedBody& o) const { return *body_ == *o.body_; }

private:
    std::shared_ptr<const T> body_;
};

class TroupePayload {
public:
    // The cases, in the order of TroupeEventKind: alternative i is the body of kind i.
    using Storage = std::variant<TroupeSharedBody<TroupeFleaCreated>,            // fleaCreated
                                 TroupeFleaRenamed,                              // fleaRenamed
                                 TroupeSharedBody<TroupeFleaRecustomized>,       // fleaRecustomized
                                 TroupeFleaDeleted,                              // fleaDeleted
                                 TroupeXPEarned,                                 // xpEarned
                                 TroupeSharedBody<TroupeNodeUnlocked>,           // nodeUnlocked
                                 TroupeActAssigned,                              // actAssigned
                                 TroupeCumulativeStatTick,                       // cumulativeStatTick
                                 TroupeMilestoneEarned,                          // milestoneEarned
                                 TroupeMilestoneAcknowledged,                    // milestoneAcknowledged
                                 TroupeSurpriseEventFired,                       // surpriseEventFired
                                 TroupeSharedBody<TroupeSettingChanged>,         // settingChanged
                                 TroupeDeviceSessionStart,                       // deviceSessionStart
                                 TroupeDeviceSessionEnd,                         // deviceSessionEnd
                                 TroupeSharedBody<TroupeLegacyStateSnapshot>,    // legacyStateSnapshot
                                 TroupeCheckpointPayload,                        // checkpoint
                                 TroupeSharedBody<TroupeFleaMessageFromUser>,    // fleaMessageFromUser
                                 TroupeSharedBody<TroupeFleaMessageFromFlea>,    // fleaMessageFromFlea
                                 TroupeSharedBody<TroupeLetterWritten>,          // letterWritten
                                 TroupeLetterRead,                               // letterRead
                                 TroupeLetterAcknowledged,                       // letterAcknowledged
                                 TroupeConversationStarted,                      // conversationStarted
                                 TroupeAnniversaryTriggered,                     // anniversaryTriggered
                                 TroupeSharedBody<TroupeFleaSpatialAnchorSet>,   // fleaSpatialAnchorSet
                                 TroupeFleaSpatialAnchorCleared,                 // fleaSpatialAnchorCleared
                                 TroupeSharedBody<TroupeSpatialRoomRegistered>,  // spatialRoomRegistered
                                 TroupeSharedBody<TroupeLetterShared>>;          // letterShared

private:
    template <class T, class V = Storage>
    struct Holds;
    template <class T, class... Ts>
    struct Holds<T, std::variant<Ts...>> : std::bool_constant<(std::is_same_v<T, Ts> || ...)> {};
    template <class T>
    static constexpr bool holds = Holds<T>::value;

public:
    // True for the body type of a case (every kind has its own body type).
    template <class Body>
    static constexpr bool isBody = holds<Body> || holds<TroupeSharedBody<Body>>;

    // Builds the case of the body's type.
    template <class Body>
    requires isBody<std::decay_t<Body>> TroupePayload(Body&& body) : value_(wrap(std::forward<Body>(body))) {}

    // One constructor per case, named like it: record cases take their record, the small cases the
    // body's fields.
    static TroupePayload fleaCreated(TroupeFleaCreated b) { return TroupePayload(std::move(b)); }
    static TroupePayload fleaRenamed(Uuid fleaId, std::string newName) {
        return TroupeFleaRenamed{fleaId, std::move(newName)};
    }
    static TroupePayload fleaRecustomized(TroupeFleaRecustomized b) { return TroupePayload(std::move(b)); }
    static TroupePayload fleaDeleted(Uuid fleaId) { return TroupeFleaDeleted{fleaId}; }
    static TroupePayload xpEarned(std::optional<Uuid> fleaId, std::int64_t amount, TroupeXPSource source) {
        return TroupeXPEarned{fleaId, amount, source};
    }
    static TroupePayload nodeUnlocked(Uuid fleaId, std::string actKey, std::string nodeId, std::int64_t xpCost) {
        return TroupeNodeUnlocked{fleaId, std::move(actKey), std::move(nodeId), xpCost};
    }
    static TroupePayload actAssigned(Uuid fleaId, std::string actKey) {
        return TroupeActAssigned{fleaId, std::move(actKey)};
    }
    static TroupePayload cumulativeStatTick(TroupeCumulativeStat stat, double delta) {
        return TroupeCumulativeStatTick{stat, delta};
    }
    static TroupePayload milestoneEarned(std::string milestoneId) {
        return TroupeMilestoneEarned{std::move(milestoneId)};
    }
    static TroupePayload milestoneAcknowledged(std::string milestoneId, Uuid ackDeviceId) {
        return TroupeMilestoneAcknowledged{std::move(milestoneId), ackDeviceId};
    }
    static TroupePayload surpriseEventFired(std::string eventKind) {
        return TroupeSurpriseEventFired{std::move(eventKind)};
    }
    static TroupePayload settingChanged(std::string key, TroupeSettingValue value) {
        return TroupeSettingChanged{std::move(key), std::move(value)};
    }
    static TroupePayload deviceSessionStart(TroupeDeviceKind deviceKind, std::optional<std::string> deviceName) {
        return TroupeDeviceSessionStart{deviceKind, std::move(deviceName)};
    }
    static TroupePayload deviceSessionEnd(double durationSeconds) { return TroupeDeviceSessionEnd{durationSeconds}; }
    static TroupePayload legacyStateSnapshot(TroupeLegacyStateSnapshot b) { return TroupePayload(std::move(b)); }
    static TroupePayload checkpoint(TroupeCheckpointPayload b) { return TroupePayload(std::move(b)); }
    static TroupePayload fleaMessageFromUser(TroupeFleaMessageFromUser b) { return TroupePayload(std::move(b)); }
    static TroupePayload fleaMessageFromFlea(TroupeFleaMessageFromFlea b) { return TroupePayload(std::move(b)); }
    static TroupePayload letterWritten(TroupeLetterWritten b) { return TroupePayload(std::move(b)); }
    static TroupePayload letterRead(Uuid letterId) { return TroupeLetterRead{letterId}; }
    static TroupePayload letterAcknowledged(Uuid letterId, std::optional<Uuid> replyMessageId) {
        return TroupeLetterAcknowledged{letterId, replyMessageId};
    }
    static TroupePayload conversationStarted(Uuid fleaId, Uuid conversationId) {
        return TroupeConversationStarted{fleaId, conversationId};
    }
    static TroupePayload anniversaryTriggered(Uuid fleaId, TroupeAnniversaryKind anniversaryKind,
                                              Date originalEventTs) {
        return TroupeAnniversaryTriggered{fleaId, anniversaryKind, originalEventTs};
    }
    static TroupePayload fleaSpatialAnchorSet(TroupeFleaSpatialAnchorSet b) { return TroupePayload(std::move(b)); }
    static TroupePayload fleaSpatialAnchorCleared(TroupeFleaSpatialAnchorCleared b) {
        return TroupePayload(std::move(b));
    }
    static TroupePayload spatialRoomRegistered(TroupeSpatialRoomRegistered b) { return TroupePayload(std::move(b)); }
    static TroupePayload letterShared(TroupeLetterShared b) { return TroupePayload(std::move(b)); }

    // The body when the payload is the case of that body type, else null.
    template <class Body>
    requires isBody<Body>
    const Body* get() const {
        if constexpr (holds<TroupeSharedBody<Body>>) {
            const auto* shared = std::get_if<TroupeSharedBody<Body>>(&value_);
            return shared ? &shared->get() : nullptr;
        } else {
            return std::get_if<Body>(&value_);
        }
    }

    // Calls f with the body of the case (as `const Body&`) and returns its result.
    template <class F>
    decltype(auto) visit(F&& f) const {
        return std::visit([&f](const auto& held) -> decltype(auto) { return f(unwrap(held)); }, value_);
    }

    // The kind whose body this payload holds.
    TroupeEventKind caseKind() const { return static_cast<TroupeEventKind>(value_.index()); }

    // Copying, moving, destroying and comparing are compiled once, in TroupePayload.cpp: the
    // variant's code for every case would otherwise be generated again in each file that holds
    // events.
    TroupePayload(const TroupePayload&);
    TroupePayload(TroupePayload&&) noexcept;
    TroupePayload& operator=(const TroupePayload&);
    TroupePayload& operator=(TroupePayload&&) noexcept;
    ~TroupePayload();

    // Same case and equal bodies; different cases are never equal.
    bool operator==(const TroupePayload&) const;
    std::size_t hash() const;

    static TroupePayload fromJson(JsonValue v);
    nlohmann::json toJson() const;

private:
    explicit TroupePayload(Storage v) : value_(std::move(v)) {}

    template <class Body>
    static Storage wrap(Body&& body) {
        using B = std::decay_t<Body>;
        if constexpr (holds<TroupeSharedBody<B>>) {
            return Storage(TroupeSharedBody<B>(std::forward<Body>(body)));
        } else {
            return Storage(std::forward<Body>(body));
        }
    }
    template <class T>
    static const T& unwrap(const T& held) {
        return held;
    }
    template <class T>
    static const T& unwrap(const TroupeSharedBody<T>& held) {
        return held.get();
    }

    Storage value_;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(TroupePayload)
