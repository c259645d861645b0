#pragma once
// Dates and times as the user's locale writes them, for texts a person reads (the chapter).
// The calendar fields come from the program's own local time, so the text names the same day
// as the file names do.

#include <QLocale>

#include <string>

#include "platform/foundation/Date.h"

namespace tinkertent::LocaleDateText {

// The date alone in the locale's long form ("Monday, January 6, 2025").
std::string fullDate(Date date, const QLocale& locale = QLocale::system());
// The time alone in the locale's short form ("9:15 AM").
std::string shortTime(Date date, const QLocale& locale = QLocale::system());

}  // namespace tinkertent::LocaleDateText
