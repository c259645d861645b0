#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/foundation/Date.h"

using namespace tinkertent;

namespace {

// Runs the test body in a fixed local time zone.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (old_.empty()) unsetenv("TZ");
        else setenv("TZ", old_.c_str(), 1);
        tzset();
    }

private:
    std::string old_;
};

}  // namespace

TEST(Date, ReferenceDateIsTwoThousandOne) {
    EXPECT_EQ(formatISO8601(Date::fromReference(0)), "2001-01-01T00:00:00Z");
    EXPECT_EQ(Date::fromUnix(0).secondsSinceReference, -978307200.0);
    EXPECT_EQ(formatISO8601(Date::fromUnix(0)), "1970-01-01T00:00:00Z");
}

TEST(Date, WritingDropsTheFractionOfASecond) {
    const Date d = *parseISO8601("2025-01-31T09:15:00Z") + 0.75;
    EXPECT_EQ(formatISO8601(d), "2025-01-31T09:15:00Z");
    // Before 1970 the fraction is dropped towards the earlier second, too.
    EXPECT_EQ(formatISO8601(Date::fromUnix(-0.25)), "1969-12-31T23:59:59Z");
}

TEST(Date, OnlyDatesWithFourDigitYearsHaveText) {
    // Every text written reads back; past either end there is no text at all.
    const Date first = *parseISO8601("0000-01-01T00:00:00Z");
    const Date last = *parseISO8601("9999-12-31T23:59:59Z");
    const std::pair<Date, const char*> written[] = {
        {first, "0000-01-01T00:00:00Z"},
        {first + 0.5, "0000-01-01T00:00:00Z"},
        {last + 0.999, "9999-12-31T23:59:59Z"},
        {*parseISO8601("2000-02-29T12:00:00Z"), "2000-02-29T12:00:00Z"},
        {*parseISO8601("1600-03-01T00:00:00Z") - 1, "1600-02-29T23:59:59Z"},
    };
    for (const auto& [date, text] : written) {
        EXPECT_EQ(formatISO8601(date), text);
        EXPECT_EQ(parseISO8601(text)->secondsSinceReference, std::floor(date.secondsSinceReference)) << text;
    }
    for (Date none : {first - 0.001, last + 1, Date::fromReference(1e12), Date::fromReference(-1e300),
                      Date::fromReference(std::nan("")), Date::fromReference(HUGE_VAL)}) {
        EXPECT_EQ(formatISO8601(none), std::nullopt) << none.secondsSinceReference;
    }
}

TEST(Date, ReadsOnlyTheInternetDateTimeForm) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"2025-01-31T09:15:00Z", 1738314900.0},
        {"2024-02-29T23:59:59Z", 1709251199.0},
        {"2025-01-31T11:15:00+02:00", 1738314900.0},
        {"2025-01-31T04:45:00-04:30", 1738314900.0},
        {"2025-01-31T09:15:00.000Z", std::nullopt},
        {"2025-01-31T09:15:00", std::nullopt},
        {"2025-01-31 09:15:00Z", std::nullopt},
        {"2025-02-29T00:00:00Z", std::nullopt},
        {"2025-13-01T00:00:00Z", std::nullopt},
        {"2025-01-31T24:00:00Z", std::nullopt},
        {"2025-01-31T09:15:00z", std::nullopt},
        {"2025-1-31T09:15:00Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, unix] : cases) {
        const auto d = parseISO8601(text);
        ASSERT_EQ(d.has_value(), unix.has_value()) << text;
        if (d) {
            EXPECT_EQ(d->unixSeconds(), *unix) << text;
        }
    }
}

TEST(Date, LocalCalendarFollowsTheTimeZone) {
    ScopedTimeZone tz("America/New_York");
    const Date d = *parseISO8601("2025-03-01T03:30:05Z");  // 22:30:05 the day before in New York
    EXPECT_EQ(dayKey(d), "2025-02-28");
    EXPECT_EQ(hourOfDay(d), 22);
    EXPECT_EQ(formatDate(d, "yyyy-MM-dd-HHmmss"), "2025-02-28-223005");
    EXPECT_EQ(formatDate(d, "yyyyMMdd-HHmmss", TimeZone::utc), "20250301-033005");
    EXPECT_EQ(formatISO8601(startOfDay(d)), "2025-02-28T05:00:00Z");
    EXPECT_EQ(calendarFields(d).weekday, 6);  // a Friday
}

TEST(Date, FieldsRoundTripInUtc) {
    CalendarFields f{2024, 14, 1, 0, 0, 0};  // month 14 rolls into the next year
    EXPECT_EQ(formatISO8601(dateFromFields(f, TimeZone::utc)), "2025-02-01T00:00:00Z");
}
