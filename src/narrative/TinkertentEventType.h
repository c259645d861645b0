#pragma once
// The kind of a narrated moment, with its snake_case wire string.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class TinkertentEventType {
    performanceSuccess,
    performanceMiss,
    nearSuccess,
    recovery,
    playerAttention,
    playerEncouragement,
    playerGift,
    socialSupport,
    socialRivalry,
    duetMoment,
    propEvent,
    strangeEvent,
    promotionEvent,
    nicknameEvent,
    quietPractice,
    returnEvent,
    signaturePerformed,
};

template <>
struct EnumNames<TinkertentEventType> {
    static constexpr std::array<std::pair<TinkertentEventType, std::string_view>, 17> table{{
        {TinkertentEventType::performanceSuccess, "performance_success"},
        {TinkertentEventType::performanceMiss, "performance_miss"},
        {TinkertentEventType::nearSuccess, "near_success"},
        {TinkertentEventType::recovery, "recovery"},
        {TinkertentEventType::playerAttention, "player_attention"},
        {TinkertentEventType::playerEncouragement, "player_encouragement"},
        {TinkertentEventType::playerGift, "player_gift"},
        {TinkertentEventType::socialSupport, "social_support"},
        {TinkertentEventType::socialRivalry, "social_rivalry"},
        {TinkertentEventType::duetMoment, "duet_moment"},
        {TinkertentEventType::propEvent, "prop_event"},
        {TinkertentEventType::strangeEvent, "strange_event"},
        {TinkertentEventType::promotionEvent, "promotion_event"},
        {TinkertentEventType::nicknameEvent, "nickname_event"},
        {TinkertentEventType::quietPractice, "quiet_practice"},
        {TinkertentEventType::returnEvent, "return_event"},
        {TinkertentEventType::signaturePerformed, "signature_performed"},
    }};
};

}  // namespace tinkertent
