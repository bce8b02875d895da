/*
 * Builds, combines and inverts 4x4 matrices stored row by row. Nearly every result comes from
 * `MakeMatrix`, which fills a separate matrix before anything is assigned, so an operation may
 * read the matrix that it is about to replace. Whole matrices enter through `FromRows`, which also
 * derives the identity flag; the methods that edit entries in place must refresh the flag
 * themselves.
 */
#include "ZEQKernel/Transformation.h"

#include <algorithm>

#include "ZEQKernel/Diagnostics.h"
#include "ZEQKernel/Variant.h"

namespace ZEQ {
namespace {

using Matrix = Transformation::Matrix;

constexpr std::size_t kOrder = 4;
constexpr std::size_t kTranslationColumn = 3;

// For example, `At(1, 3)` is 7, the y translation.
constexpr std::size_t At(std::size_t row, std::size_t column) { return row * kOrder + column; }

template <class Entry>
Matrix MakeMatrix(Entry entry) {
  Matrix matrix;
  for (std::size_t row = 0; row < kOrder; ++row) {
    for (std::size_t column = 0; column < kOrder; ++column) matrix[At(row, column)] = entry(row, column);
  }
  return matrix;
}

Matrix Transposed(const Matrix& matrix) {
  return MakeMatrix([&](std::size_t row, std::size_t column) { return matrix[At(column, row)]; });
}

// The signed determinant of the 3x3 matrix that is left without the given row and column.
double Cofactor(const Matrix& matrix, std::size_t row, std::size_t column) {
  // Each comparison adds 1 from the removed row or column on. With `row` 1, the rows 0, 1, 2 of
  // the rest are the rows 0, 2, 3 of the matrix.
  const auto rest = [&](std::size_t r, std::size_t c) { return matrix[At(r + (r >= row), c + (c >= column))]; };
  const double determinant = rest(0, 0) * (rest(1, 1) * rest(2, 2) - rest(1, 2) * rest(2, 1)) -
                             rest(0, 1) * (rest(1, 0) * rest(2, 2) - rest(1, 2) * rest(2, 0)) +
                             rest(0, 2) * (rest(1, 0) * rest(2, 1) - rest(1, 1) * rest(2, 0));
  return (row + column) % 2 == 0 ? determinant : -determinant;
}

// The comparison is exact, so a matrix that differs from the identity by a rounding error is not
// flagged.
Transformation FromRows(const Matrix& matrix) { return {matrix, matrix == Transformation::kIdentity}; }

}  // namespace

void Transformation::MakeIdentity() { *this = {}; }

std::vector<double> Transformation::ToArray(bool transposed) const {
  const Matrix values = transposed ? Transposed(matrix) : matrix;
  return {values.begin(), values.end()};
}

bool Transformation::FromArray(const std::vector<double>& values, bool transposed) {
  // Resetting first is what leaves the identity behind when the size is wrong.
  MakeIdentity();
  Matrix copy;
  if (values.size() != copy.size()) return false;
  std::ranges::copy(values, copy.begin());
  return FromArray(copy, transposed);
}

bool Transformation::FromArray(const Matrix& values, bool transposed) {
  *this = FromRows(transposed ? Transposed(values) : values);
  return true;
}

Variant Transformation::AsVariant() const {
  const Matrix values = Transposed(matrix);
  return Variant::Array(values.data(), values.size());
}

bool Transformation::FromVariant(const Variant& value) {
  std::vector<double> values;
  // Anything but an array of numbers leaves `values` empty, so the size check in `FromArray` turns
  // it down.
  if (value.IsNumberArray(false)) {
    for (const Variant& number : value.RefArray()) values.push_back(number.AsDouble());
  }
  return FromArray(values, true);
}

void Transformation::FromMatrixMultiplication(const Transformation& left, const Transformation& right) {
  *this = FromRows(MakeMatrix([&](std::size_t row, std::size_t column) {
    double sum = 0;
    for (std::size_t k = 0; k < kOrder; ++k) sum += left.matrix[At(row, k)] * right.matrix[At(k, column)];
    return sum;
  }));
}

void Transformation::Premultiply(const Transformation& left) { FromMatrixMultiplication(left, *this); }

void Transformation::Multiply(const Transformation& right) { FromMatrixMultiplication(*this, right); }

void Transformation::MakeTransformationBetween(const Transformation& from, const Transformation& to) {
  // Inversion works in place, hence the copy. The product is to × from⁻¹, so applying `from` first
  // cancels the inverse and leaves `to`.
  Transformation inverse = from;
  inverse.InvertMatrix();
  FromMatrixMultiplication(to, inverse);
}

void Transformation::InvertMatrix() {
  const Matrix cofactors =
      MakeMatrix([&](std::size_t row, std::size_t column) { return Cofactor(matrix, row, column); });
  double determinant = 0;
  // Expands along the first column, reusing the cofactors that the inverse needs anyway.
  for (std::size_t row = 0; row < kOrder; ++row) determinant += matrix[At(row, 0)] * cofactors[At(row, 0)];
  if (determinant == 0) {
    ZEQ_CHECK_MSG(false, "A matrix is singular (not invertible), its determinant is zero");
    MakeIdentity();
    return;
  }
  const double scale = 1 / determinant;
  // The swapped indices transpose the cofactors, as the inverse requires. The flag can stay, since
  // only the identity has the identity as its inverse.
  matrix = MakeMatrix([&](std::size_t row, std::size_t column) { return cofactors[At(column, row)] * scale; });
}

void Transformation::SetPosition(const std::vector<double>& position) {
  for (const std::size_t row : {0, 1, 2}) matrix[At(row, kTranslationColumn)] = position[row];
  // A zero position can turn a pure translation back into the identity, so the flag may change
  // either way.
  isIdentity = matrix == kIdentity;
}

void Transformation::InvertXY() {
  // Column 3 is left out to keep the translation. With an identity linear part and the translation
  // (5, 0, 0), the point (1, 2, 3) goes to (4, -2, 3).
  for (const std::size_t row : {0, 1}) {
    for (const std::size_t column : {0, 1, 2}) matrix[At(row, column)] *= -1;
  }
  isIdentity = matrix == kIdentity;
}

}  // namespace ZEQ
