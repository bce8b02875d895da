#pragma once

#include <cmath>

namespace base {

// Exact equality under which NaN equals NaN, so that any data equals itself.
inline bool IsSameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace base
