#pragma once

namespace ZEQ {

// Two values that differ by less than this count as equal.
inline constexpr double Equal = 1e-8;

// A size counts only above this.
inline constexpr double Less = 1e-8;

}  // namespace ZEQ
