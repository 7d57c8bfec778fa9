#include "platform/platform.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace praxo {

std::string Platform::waitKey() {
    refresh();
    for (;;) {
        if (auto k = keyboard.readKey(-1)) return *k;
    }
}

std::string LocalDay::isoDate() const {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

namespace {

// Local midnight at the start of the given date; mktime normalises a day past the month's end
// and finds the offset in force then (a change to or from summer time included).
double localMidnight(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_isdst = -1;
    return static_cast<double>(std::mktime(&t));
}

}  // namespace

LocalDay localDay(double utcSeconds) {
    // Outside what time_t and the calendar can hold, the epoch's day stands in: a damaged
    // clock or record must not stop the program.
    if (!std::isfinite(utcSeconds) || std::fabs(utcSeconds) > 1e13) utcSeconds = 0;
    const auto whole = static_cast<std::time_t>(std::floor(utcSeconds));
    std::tm local{};
    ::localtime_r(&whole, &local);
    LocalDay d;
    d.year = local.tm_year + 1900;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.startUtc = localMidnight(d.year, d.month, d.day);
    d.endUtc = localMidnight(d.year, d.month, d.day + 1);
    return d;
}

}  // namespace praxo
