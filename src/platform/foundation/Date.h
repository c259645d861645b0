#pragma once
// An instant in time, kept as seconds since 2001-01-01T00:00:00Z (the reference date the stored
// records use), with the text forms the program reads and writes.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tinkertent {

struct Date {
    // Seconds between 1970-01-01 and 2001-01-01, both at 00:00:00 UTC.
    static constexpr double kReferenceToUnix = 978307200.0;

    double secondsSinceReference = 0;

    static constexpr Date fromReference(double seconds) { return Date{seconds}; }
    static constexpr Date fromUnix(double seconds) { return Date{seconds - kReferenceToUnix}; }
    constexpr double unixSeconds() const { return secondsSinceReference + kReferenceToUnix; }

    constexpr Date operator+(double seconds) const { return Date{secondsSinceReference + seconds}; }
    constexpr Date operator-(double seconds) const { return Date{secondsSinceReference - seconds}; }
    constexpr double operator-(Date other) const { return secondsSinceReference - other.secondsSinceReference; }
    constexpr auto operator<=>(const Date&) const = default;
};

// ISO 8601 internet date-time in UTC, whole seconds, "Z": 2025-01-31T09:15:00Z.
// A fraction of a second is dropped (rounded down) in writing. The form holds four-digit years
// only, so a date before 0000-01-01T00:00:00Z or after 9999-12-31T23:59:59Z, or one that is not
// finite, has no text: nothing is written that parseISO8601 could not read back.
std::optional<std::string> formatISO8601(Date date);

// Reads exactly the internet date-time form with whole seconds and a zone designator ("Z" or
// a numeric offset such as +02:00). Fractional seconds, a missing zone or any other text fail.
std::optional<Date> parseISO8601(std::string_view text);

// Broken-down calendar fields in one time zone.
struct CalendarFields {
    int year = 2001;
    int month = 1;  // 1 ... 12
    int day = 1;    // 1 ... 31
    int hour = 0;   // 0 ... 23
    int minute = 0;
    int second = 0;
    int weekday = 1;  // 1 = Sunday ... 7 = Saturday
};

enum class TimeZone { local, utc };

CalendarFields calendarFields(Date date, TimeZone zone = TimeZone::local);

// The instant of a calendar moment in the given zone (fields out of range roll over, as in mktime).
Date dateFromFields(const CalendarFields& fields, TimeZone zone = TimeZone::local);

// Formats with a date pattern of the tokens yyyy, MM, dd, HH, mm, ss; any other character is
// copied as it stands. Example: formatDate(d, "yyyy-MM-dd-HHmmss").
std::string formatDate(Date date, std::string_view pattern, TimeZone zone = TimeZone::local);

// The local day key "yyyy-MM-dd".
std::string dayKey(Date date, TimeZone zone = TimeZone::local);

// Hour of the day, 0 ... 23, in the given zone.
int hourOfDay(Date date, TimeZone zone = TimeZone::local);

// Midnight at the start of the day that holds the date.
Date startOfDay(Date date, TimeZone zone = TimeZone::local);

}  // namespace tinkertent
