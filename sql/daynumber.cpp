#include "daynumber.h"

#include <array>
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
    // A local date-time costs a time-zone lookup to build (the C library reads the zone
    // file again), and a list's rows share a handful of days: the last few built are kept.
    // Dates apart from moments, so that a list's times never push out a box's production date.
    struct Built
    {
        double dayNumber = std::numeric_limits<double>::quiet_NaN();
        QDateTime dateTime;
    };
    constexpr int kKept = 32;
    thread_local std::array<Built, kKept> dates;
    thread_local std::array<Built, kKept> moments;
    thread_local int nextDate = 0;
    thread_local int nextMoment = 0;
    const double days = std::floor(dayNumber);
    const bool wholeDay = days == dayNumber;
    auto &kept = wholeDay ? dates : moments;
    for (const Built &built : kept) {
        if (built.dayNumber == dayNumber)
            return built.dateTime;
    }
    // Round to the millisecond so that 0.9999 of a day reads back as 23:59:51.360.
    qint64 msecs = std::llround((dayNumber - days) * kMsecsPerDay);
    qint64 wholeDays = qint64(days);
    if (msecs >= qint64(kMsecsPerDay)) {
        msecs -= qint64(kMsecsPerDay);
        ++wholeDays;
    }
    int &next = wholeDay ? nextDate : nextMoment;
    Built &built = kept[next];
    next = (next + 1) % kKept;
    built.dateTime = QDateTime(QDate::fromJulianDay(wholeDays + kEpochJulianDay),
                               QTime::fromMSecsSinceStartOfDay(int(msecs)));
    built.dayNumber = dayNumber;
    return built.dateTime;
}

} // namespace Platform::DayNumber
