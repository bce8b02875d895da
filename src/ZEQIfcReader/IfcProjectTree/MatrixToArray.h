#pragma once

#include <array>

#include "q7g/values/Matrix.h"

namespace ifcapi {

// The matrix as hosts get it: row by row for a point written as a column, with the translation at 3, 7 and 11.
constexpr std::array<double, 16> MatrixToArray(const MbMatrix3D& matrix) {
  constexpr int kOrder = 4;
  std::array<double, 16> values{};
  for (int row = 0; row < kOrder; ++row) {
    for (int column = 0; column < kOrder; ++column) values[kOrder * row + column] = matrix.El(column, row);
  }
  return values;
}

}  // namespace ifcapi
