#include "daynumber.h"

#include <cmath>
#include <limits>

namespace Platform::DayNumber {

namespace {
constexpr qint64 kEpochJulianDay = 2415019; // 1899-12-30
constexpr double kMsecsPerDay = 86400000.0;
} // namespace

double fromDate(QDate date)
{
    return double(date.toJulianDay() - kEpochJulianDay);
}

double fromDateTime(const QDateTime &dateTime)
{
    return fromDate(dateTime.date()) + dateTime.time().msecsSinceStartOfDay() / kMsecsPerDay;
}

QDateTime toDateTime(double dayNumber)
{
    // A local date-time costs a time-zone lookup to build, and a list's rows mostly
    // share their day: the last one built is kept.
    thread_local double lastDayNumber = std::numeric_limits<double>::quiet_NaN();
    thread_local QDateTime last;
    if (dayNumber == lastDayNumber)
        return last;
    const double days = std::floor(dayNumber);
    // Round to the millisecond so that 0.9999 of a day reads back as 23:59:51.360.
    qint64 msecs = std::llround((dayNumber - days) * kMsecsPerDay);
    qint64 wholeDays = qint64(days);
    if (msecs >= qint64(kMsecsPerDay)) {
        msecs -= qint64(kMsecsPerDay);
        ++wholeDays;
    }
    last = QDateTime(QDate::fromJulianDay(wholeDays + kEpochJulianDay), QTime::fromMSecsSinceStartOfDay(int(msecs)));
    lastDayNumber = dayNumber;
    return last;
}

} // namespace Platform::DayNumber
