#pragma once

#include <array>
#include <vector>

namespace ZEQ {

class Variant;

// A 4x4 matrix that acts on the column (x, y, z, 1). "Transposed" arrays list it column by column.
struct Transformation {
  using Matrix = std::array<double, 16>;

  static constexpr Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // Row by row: the translation stands at 3, 7 and 11.
  Matrix matrix = kIdentity;
  // Kept in step with `matrix` by every operation below.
  bool isIdentity = true;

  void MakeIdentity();

  std::vector<double> ToArray(bool transposed) const;
  // Anything but 16 values gives false and leaves the identity.
  bool FromArray(const std::vector<double>& values, bool transposed);
  bool FromArray(const Matrix& values, bool transposed);

  // An array of 16 numbers, transposed.
  Variant AsVariant() const;
  bool FromVariant(const Variant& value);

  // Becomes left × right, which applies `right` first. Either may be this transformation.
  void FromMatrixMultiplication(const Transformation& left, const Transformation& right);
  void Premultiply(const Transformation& left);
  void Multiply(const Transformation& right);

  // Becomes the transformation that, applied after `from`, gives `to`.
  void MakeTransformationBetween(const Transformation& from, const Transformation& to);

  // A singular matrix is reported as a failed check and becomes the identity.
  void InvertMatrix();

  // `position` must hold three values.
  void SetPosition(const std::vector<double>& position);

  // A half turn about the z axis between the linear part and the translation.
  void InvertXY();
};

}  // namespace ZEQ
