#pragma once
// The closed list of troupe event kinds, each with its snake_case wire string.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class TroupeEventKind {
    fleaCreated,
    fleaRenamed,
    fleaRecustomized,
    fleaDeleted,
    xpEarned,
    nodeUnlocked,
    actAssigned,
    cumulativeStatTick,
    milestoneEarned,
    milestoneAcknowledged,
    surpriseEventFired,
    settingChanged,
    deviceSessionStart,
    deviceSessionEnd,
    legacyStateSnapshot,
    checkpoint,
    fleaMessageFromUser,
    fleaMessageFromFlea,
    letterWritten,
    letterRead,
    letterAcknowledged,
    conversationStarted,
    anniversaryTriggered,
    fleaSpatialAnchorSet,
    fleaSpatialAnchorCleared,
    spatialRoomRegistered,
    letterShared,
};

template <>
struct EnumNames<TroupeEventKind> {
    static constexpr std::array<std::pair<TroupeEventKind, std::string_view>, 27> table{{
        {TroupeEventKind::fleaCreated, "flea_created"},
        {TroupeEventKind::fleaRenamed, "flea_renamed"},
        {TroupeEventKind::fleaRecustomized, "flea_recustomized"},
        {TroupeEventKind::fleaDeleted, "flea_deleted"},
        {TroupeEventKind::xpEarned, "xp_earned"},
        {TroupeEventKind::nodeUnlocked, "node_unlocked"},
        {TroupeEventKind::actAssigned, "act_assigned"},
        {TroupeEventKind::cumulativeStatTick, "cumulative_stat_tick"},
        {TroupeEventKind::milestoneEarned, "milestone_earned"},
        {TroupeEventKind::milestoneAcknowledged, "milestone_acknowledged"},
        {TroupeEventKind::surpriseEventFired, "surprise_event_fired"},
        {TroupeEventKind::settingChanged, "setting_changed"},
        {TroupeEventKind::deviceSessionStart, "device_session_start"},
        {TroupeEventKind::deviceSessionEnd, "device_session_end"},
        {TroupeEventKind::legacyStateSnapshot, "legacy_state_snapshot"},
        {TroupeEventKind::checkpoint, "checkpoint"},
        {TroupeEventKind::fleaMessageFromUser, "flea_message_from_user"},
        {TroupeEventKind::fleaMessageFromFlea, "flea_message_from_flea"},
        {TroupeEventKind::letterWritten, "letter_written"},
        {TroupeEventKind::letterRead, "letter_read"},
        {TroupeEventKind::letterAcknowledged, "letter_acknowledged"},
        {TroupeEventKind::conversationStarted, "conversation_started"},
        {TroupeEventKind::anniversaryTriggered, "anniversary_triggered"},
        {TroupeEventKind::fleaSpatialAnchorSet, "flea_spatial_anchor_set"},
        {TroupeEventKind::fleaSpatialAnchorCleared, "flea_spatial_anchor_cleared"},
        {TroupeEventKind::spatialRoomRegistered, "spatial_room_registered"},
        {TroupeEventKind::letterShared, "letter_shared"},
    }};
};

}  // namespace tinkertent
