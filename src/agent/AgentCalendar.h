#pragma once
// The calendar operations the agent records need, in the user's zone or UTC: whether two instants
// share a day, and the start of a day some days away. A day the calendar cannot compute (an
// offset beyond a million days) gives none.

#include <cstdint>
#include <optional>

#include "platform/foundation/Date.h"

namespace tinkertent::agentcalendar {

inline constexpr std::int64_t maxDayOffset = 1'000'000;

inline bool isSameDay(Date a, Date b, TimeZone calendar) { return startOfDay(a, calendar) == startOfDay(b, calendar); }

// Midnight of the day `days` calendar days after the one holding `date`.
inline std::optional<Date> startOfDayAdding(Date date, std::int64_t days, TimeZone calendar) {
    if (days > maxDayOffset || days < -maxDayOffset) return std::nullopt;
    CalendarFields f = calendarFields(date, calendar);
    f.day += static_cast<int>(days);
    f.hour = f.minute = f.second = 0;
    return dateFromFields(f, calendar);
}

}  // namespace tinkertent::agentcalendar
