#include "Date.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace tinkertent {
namespace {

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// The civil date of a number of days since 1970-01-01 (proleptic Gregorian), for years that fit an int.
Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// The first and last whole seconds (Unix time) of the years 0000 to 9999.
constexpr double kFirstISOSecond = -62167219200.0;
constexpr double kLastISOSecond = 253402300799.0;

std::tm toTm(Date date, TimeZone zone) {
    // Whole seconds rounded down, so 09:15:00.750 is still 09:15:00.
    double unix = std::floor(date.unixSeconds());
    // Keep absurd instants (a damaged record) inside what the C library can break down.
    if (!std::isfinite(unix)) unix = 0;
    unix = std::clamp(unix, -1e12, 1e12);
    const std::time_t t = static_cast<std::time_t>(unix);
    std::tm tm{};
    if (zone == TimeZone::utc) {
        gmtime_r(&t, &tm);
    } else {
        localtime_r(&t, &tm);
    }
    return tm;
}

bool digits(std::string_view s, std::size_t pos, std::size_t count, int& out) {
    if (pos + count > s.size()) return false;
    int v = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

}  // namespace

std::optional<std::string> formatISO8601(Date date) {
    const double unix = std::floor(date.unixSeconds());
    if (!(unix >= kFirstISOSecond && unix <= kLastISOSecond)) return std::nullopt;  // NaN too
    const auto seconds = static_cast<std::int64_t>(unix);
    const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    const auto inDay = static_cast<int>(seconds - days * 86400);
    const Civil c = civilFromDays(days);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", c.year, c.month, c.day, inDay / 3600,
                  inDay / 60 % 60, inDay % 60);
    return std::string(buf);
}

std::optional<Date> parseISO8601(std::string_view s) {
    // yyyy-MM-ddTHH:mm:ss then Z or ±HH:MM
    int y, mo, d, h, mi, se;
    if (s.size() < 20) return std::nullopt;
    if (!digits(s, 0, 4, y) || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' || !digits(s, 8, 2, d) ||
        s[10] != 'T' || !digits(s, 11, 2, h) || s[13] != ':' || !digits(s, 14, 2, mi) || s[16] != ':' ||
        !digits(s, 17, 2, se)) {
        return std::nullopt;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || se > 59) {
        return std::nullopt;
    }
    int offsetSeconds = 0;
    const std::string_view zone = s.substr(19);
    if (zone == "Z") {
        offsetSeconds = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        int oh, om;
        if (!digits(zone, 1, 2, oh) || !digits(zone, 4, 2, om) || oh > 23 || om > 59) return std::nullopt;
        offsetSeconds = (oh * 3600 + om * 60) * (zone[0] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    const std::int64_t days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    const std::int64_t unix = days * 86400 + h * 3600 + mi * 60 + se - offsetSeconds;
    return Date::fromUnix(static_cast<double>(unix));
}

CalendarFields calendarFields(Date date, TimeZone zone) {
    const std::tm tm = toTm(date, zone);
    return CalendarFields{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,    tm.tm_hour,
                          tm.tm_min,         tm.tm_sec,     tm.tm_wday + 1};
}

Date dateFromFields(const CalendarFields& f, TimeZone zone) {
    if (zone == TimeZone::utc) {
        // Normalise month overflow first, then let day/hour/minute/second arithmetic roll over.
        std::int64_t y = f.year, m = f.month - 1;
        y += m >= 0 ? m / 12 : (m - 11) / 12;
        m = ((m % 12) + 12) % 12;
        const std::int64_t days = daysFromCivil(y, static_cast<unsigned>(m + 1), 1) + (f.day - 1);
        return Date::fromUnix(static_cast<double>(days * 86400 + f.hour * 3600 + f.minute * 60 + f.second));
    }
    std::tm tm{};
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    tm.tm_isdst = -1;
    return Date::fromUnix(static_cast<double>(std::mktime(&tm)));
}

std::string formatDate(Date date, std::string_view pattern, TimeZone zone) {
    const CalendarFields f = calendarFields(date, zone);
    std::string out;
    char buf[16];
    auto put = [&](int value, int width) {
        std::snprintf(buf, sizeof buf, "%0*d", width, value);
        out += buf;
    };
    for (std::size_t i = 0; i < pattern.size();) {
        const std::string_view rest = pattern.substr(i);
        if (rest.starts_with("yyyy")) {
            put(f.year, 4);
            i += 4;
        } else if (rest.starts_with("MM")) {
            put(f.month, 2);
            i += 2;
        } else if (rest.starts_with("dd")) {
            put(f.day, 2);
            i += 2;
        } else if (rest.starts_with("HH")) {
            put(f.hour, 2);
            i += 2;
        } else if (rest.starts_with("mm")) {
            put(f.minute, 2);
            i += 2;
        } else if (rest.starts_with("ss")) {
            put(f.second, 2);
            i += 2;
        } else {
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

std::string dayKey(Date date, TimeZone zone) { return formatDate(date, "yyyy-MM-dd", zone); }

int hourOfDay(Date date, TimeZone zone) { return calendarFields(date, zone).hour; }

Date startOfDay(Date date, TimeZone zone) {
    CalendarFields f = calendarFields(date, zone);
    f.hour = f.minute = f.second = 0;
    return dateFromFields(f, zone);
}

}  // namespace tinkertent
