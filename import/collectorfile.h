#pragma once

#include <QString>

namespace Import {

// The largest collector file the import reads: both routes read it whole, the text
// route into memory three times over (bytes, text, lines). A day's collector holds
// a few megabytes; this is twenty times the 100,000-record file.
inline constexpr qint64 kLargestCollectorFileBytes = 64 * 1024 * 1024;

// Why the file cannot be imported, in the operator's words; empty when it can. Only
// a regular file (or a link to one) is read: a named pipe would block the screen in
// its opening, a device would be read without end.
QString collectorFileProblem(const QString &fileName);

} // namespace Import
