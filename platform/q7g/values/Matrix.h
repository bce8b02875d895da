#pragma once

#include "q7g/values/Vector.h"

class MbPlacement3D;

// An affine map of the plane for row vectors: two axis rows, then the translation. The default is the identity.
class MbMatrix {
 public:
  constexpr MbMatrix() = default;
  constexpr MbMatrix(const MbCartPoint& origin, const MbVector& axisX, const MbVector& axisY)
      : m_axes{axisX, axisY}, m_origin(origin) {}
  static constexpr MbMatrix Translation(const MbVector& shift) { return {ToPoint(shift), {1, 0}, {0, 1}}; }

  constexpr const MbVector& GetRow(int axis) const { return m_axes[axis]; }
  constexpr const MbCartPoint& GetOrigin() const { return m_origin; }
  void SetRow(int axis, const MbVector& row) { m_axes[axis] = row; }
  void SetOrigin(const MbCartPoint& origin) { m_origin = origin; }

  // These scale the axis rows and leave the translation.
  void ScaleX(double factor) { m_axes[0] *= factor; }
  void ScaleY(double factor) { m_axes[1] *= factor; }
  void Scale(double factor) {
    for (MbVector& axis : m_axes) axis *= factor;
  }

  double Determinant() const { return Cross(m_axes[0], m_axes[1]); }
  bool IsLeft() const { return Determinant() < 0; }
  // Keeps angles: a motion, a mirror or a uniform scale.
  bool IsSimilarity() const;
  bool operator==(const MbMatrix&) const = default;

 private:
  MbVector m_axes[2] = {{1, 0}, {0, 1}};
  MbCartPoint m_origin;
};

constexpr MbVector operator*(const MbVector& v, const MbMatrix& m) { return m.GetRow(0) * v.x + m.GetRow(1) * v.y; }
constexpr MbCartPoint operator*(const MbCartPoint& p, const MbMatrix& m) { return m.GetOrigin() + ToVector(p) * m; }
constexpr MbMatrix operator*(const MbMatrix& first, const MbMatrix& then) {
  return {first.GetOrigin() * then, first.GetRow(0) * then, first.GetRow(1) * then};
}

// An affine map of space for row vectors: three axis rows, then the translation. The default is the identity.
// `point * matrix` maps a point, and in `a * b` the map `a` acts first.
class MbMatrix3D {
 public:
  constexpr MbMatrix3D() = default;
  constexpr MbMatrix3D(const MbCartPoint3D& origin, const MbVector3D& axisX, const MbVector3D& axisY,
                       const MbVector3D& axisZ)
      : m_axes{axisX, axisY, axisZ}, m_origin(origin) {}
  static constexpr MbMatrix3D Translation(const MbVector3D& shift) {
    return {ToPoint(shift), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  }
  static constexpr MbMatrix3D Scaling(double x, double y, double z) { return {{}, {x, 0, 0}, {0, y, 0}, {0, 0, z}}; }
  static MbMatrix3D Rotation(const MbAxis3D& axis, double angle);

  // The product in which `b` acts first. Either may be this matrix.
  void Init(const MbMatrix3D& a, const MbMatrix3D& b);
  // From the placement's local coordinates to the surrounding ones.
  void Init(const MbPlacement3D& placement);

  // An element of the 4 by 4 form, whose last column is (0, 0, 0, 1).
  constexpr double El(int row, int column) const {
    if (column == 3) return row == 3 ? 1 : 0;
    return row == 3 ? m_origin[column] : m_axes[row][column];
  }
  constexpr const MbVector3D& GetRow(int axis) const { return m_axes[axis]; }
  constexpr const MbCartPoint3D& GetOrigin() const { return m_origin; }
  void SetRow(int axis, const MbVector3D& row) { m_axes[axis] = row; }
  void SetOrigin(const MbCartPoint3D& origin) { m_origin = origin; }

  // These scale the axis rows and leave the translation.
  void ScaleX(double factor) { m_axes[0] *= factor; }
  void ScaleY(double factor) { m_axes[1] *= factor; }
  void ScaleZ(double factor) { m_axes[2] *= factor; }
  void Scale(double factor) {
    for (MbVector3D& axis : m_axes) axis *= factor;
  }

  double Determinant() const { return Dot(Cross(m_axes[0], m_axes[1]), m_axes[2]); }
  bool IsLeft() const { return Determinant() < 0; }
  // Flattens space, or holds a value that is not finite.
  bool IsSingular() const;
  // Keeps angles: a motion, a mirror or a uniform scale.
  bool IsSimilarity() const;
  // The identity within `eps` in every element.
  bool IsSingleEps(double eps) const;
  // No vector grows by more than this; for axes at right angles it is the length of the longest.
  double MaxScale() const;
  bool operator==(const MbMatrix3D&) const = default;

  // The inverse. A singular matrix gives the identity, and `Div` then returns false.
  MbMatrix3D Inverse() const;
  bool Div(MbMatrix3D& inverse) const;

  // The unit normal of a mapped surface, on the image of the side to which `normal` points, under a mirror too.
  MbVector3D TransformNormal(const MbVector3D& normal) const;

 private:
  MbVector3D m_axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  MbCartPoint3D m_origin;
};

constexpr MbVector3D operator*(const MbVector3D& v, const MbMatrix3D& m) {
  return m.GetRow(0) * v.x + m.GetRow(1) * v.y + m.GetRow(2) * v.z;
}
constexpr MbCartPoint3D operator*(const MbCartPoint3D& p, const MbMatrix3D& m) {
  return m.GetOrigin() + ToVector(p) * m;
}
constexpr MbMatrix3D operator*(const MbMatrix3D& first, const MbMatrix3D& then) {
  return {first.GetOrigin() * then, first.GetRow(0) * then, first.GetRow(1) * then, first.GetRow(2) * then};
}
