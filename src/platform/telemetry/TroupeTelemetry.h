#pragma once
// The one catalogue of usage-event names for the cross-device troupe and the flea chat. Senders
// take their name from here and hand it to Telemetry::track; nobody spells a name twice.

#include <array>
#include <string_view>

namespace tinkertent::TroupeTelemetry {

inline constexpr std::string_view pairAttempted = "troupe_pair_attempted";
inline constexpr std::string_view pairSucceeded = "troupe_pair_succeeded";
inline constexpr std::string_view pairFailed = "troupe_pair_failed";
inline constexpr std::string_view pushSucceeded = "troupe_push_succeeded";
inline constexpr std::string_view pushFailed = "troupe_push_failed";
inline constexpr std::string_view pullSucceeded = "troupe_pull_succeeded";
inline constexpr std::string_view pullFailed = "troupe_pull_failed";
inline constexpr std::string_view arrivalFired = "troupe_arrival_fired";
inline constexpr std::string_view drowsyApplied = "troupe_drowsy_applied";
inline constexpr std::string_view milestoneToastShown = "troupe_milestone_toast_shown";
inline constexpr std::string_view dualWriteToggled = "troupe_dual_write_toggled";
inline constexpr std::string_view unlinkSelf = "troupe_unlink_self";
inline constexpr std::string_view revokeDevice = "troupe_revoke_device";
inline constexpr std::string_view deleteCloudCopy = "troupe_delete_cloud_copy";
inline constexpr std::string_view exportBundleBuilt = "troupe_export_bundle";
inline constexpr std::string_view importBundleApplied = "troupe_import_bundle";
inline constexpr std::string_view lettersResponseSent = "troupe_letters_response_sent";
inline constexpr std::string_view lettersResponseFallbackUsed = "troupe_letters_response_fallback_used";
inline constexpr std::string_view lettersGenerated = "troupe_letters_generated";
inline constexpr std::string_view lettersRead = "troupe_letters_read";
inline constexpr std::string_view lettersAcknowledged = "troupe_letters_acknowledged";
inline constexpr std::string_view lettersReportSubmitted = "troupe_letters_report_submitted";
inline constexpr std::string_view conversationOpened = "troupe_conversation_opened";
inline constexpr std::string_view conversationUserMessageSent = "troupe_conversation_user_message_sent";
inline constexpr std::string_view conversationSafetyFlagged = "troupe_conversation_safety_flagged";
inline constexpr std::string_view conversationKillSwitchActive = "troupe_conversation_kill_switch_active";
inline constexpr std::string_view lifetimeCardViewed = "troupe_lifetime_card_viewed";
inline constexpr std::string_view anniversaryFired = "troupe_anniversary_fired";
inline constexpr std::string_view lettersShared = "troupe_letters_shared";
inline constexpr std::string_view lettersShareViewed = "troupe_letters_share_viewed";
inline constexpr std::string_view spatialShareCardCaptured = "troupe_spatial_share_card_captured";
inline constexpr std::string_view spatialShareCardShared = "troupe_spatial_share_card_shared";
inline constexpr std::string_view attributionResolved = "troupe_attribution_resolved";
inline constexpr std::string_view shareAttributionLanded = "troupe_share_attribution_landed";
inline constexpr std::string_view waitlistSignedUp = "troupe_waitlist_signed_up";

// Every name above, in the catalogue's order.
inline constexpr std::array<std::string_view, 35> allKnownEvents{
    pairAttempted,
    pairSucceeded,
    pairFailed,
    pushSucceeded,
    pushFailed,
    pullSucceeded,
    pullFailed,
    arrivalFired,
    drowsyApplied,
    milestoneToastShown,
    dualWriteToggled,
    unlinkSelf,
    revokeDevice,
    deleteCloudCopy,
    exportBundleBuilt,
    importBundleApplied,
    lettersResponseSent,
    lettersResponseFallbackUsed,
    lettersGenerated,
    lettersRead,
    lettersAcknowledged,
    lettersReportSubmitted,
    conversationOpened,
    conversationUserMessageSent,
    conversationSafetyFlagged,
    conversationKillSwitchActive,
    lifetimeCardViewed,
    anniversaryFired,
    lettersShared,
    lettersShareViewed,
    spatialShareCardCaptured,
    spatialShareCardShared,
    attributionResolved,
    shareAttributionLanded,
    waitlistSignedUp,
};

}  // namespace tinkertent::TroupeTelemetry
