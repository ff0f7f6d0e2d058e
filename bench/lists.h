#pragma once

// Opening a chamber's addressing list on the large plant, until its first rows are drawn.

#include "bench/plants.h"

namespace Bench {

// The list's measurements on the plant, `runs` runs each, and the whole chamber's plan.
void measureLists(const Plant &plant, int runs);

} // namespace Bench
