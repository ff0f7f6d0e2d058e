#pragma once

// The collector import's two routes, in records per second.

#include <QString>

namespace Bench {

// Records per second of each route on the plant's boxes, over and over: the text
// route with the demo's layout by box (the box number, the reading time, the
// weight; each record closes the box's addressing and opens an imported one), the
// binary route with the demo's binary layout through CONVXPF.
void importFiles(const QString &plantName, int textRecords, int binaryRecords);

} // namespace Bench
