#include "LocaleDateText.h"

#include <QDate>
#include <QTime>

namespace tinkertent::LocaleDateText {

std::string fullDate(Date date, const QLocale& locale) {
    const CalendarFields f = calendarFields(date);
    return locale.toString(QDate(f.year, f.month, f.day), QLocale::LongFormat).toStdString();
}

std::string shortTime(Date date, const QLocale& locale) {
    const CalendarFields f = calendarFields(date);
    return locale.toString(QTime(f.hour, f.minute, f.second), QLocale::ShortFormat).toStdString();
}

}  // namespace tinkertent::LocaleDateText
