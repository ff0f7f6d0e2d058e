#pragma once

#include <QDateTime>

// The embedded database keeps dates as day numbers: days since 1899-12-30 00:00,
// the fraction being the time of day, so that the server's date arithmetic
// (trunc(:DATA) + 0.9999) works unchanged. Times are local and naive, as on the server.
namespace Platform::DayNumber {

double fromDateTime(const QDateTime &dateTime);
double fromDate(QDate date);
QDateTime toDateTime(double dayNumber);

} // namespace Platform::DayNumber
