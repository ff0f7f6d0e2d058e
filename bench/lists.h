#pragma once

// Opening a chamber's addressing list on the large plant, until its first rows are drawn.

#include <QString>

namespace Bench {

// The list's measurements on the plant in folder, `runs` runs each, and the whole
// chamber's plan.
void measureLists(const QString &folder, int runs);

} // namespace Bench
