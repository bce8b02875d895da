#pragma once

#include "q7g/values/Matrix.h"

// A coordinate system in the plane. "From" maps local coordinates to the surrounding ones.
class MbPlacement {
 public:
  MbPlacement() = default;
  MbPlacement(const MbCartPoint& origin, const MbVector& axisX, bool left = false);

  const MbCartPoint& GetOrigin() const { return m_from.GetOrigin(); }
  const MbVector& GetAxisX() const { return m_from.GetRow(0); }
  const MbVector& GetAxisY() const { return m_from.GetRow(1); }
  const MbMatrix& GetMatrixFrom() const { return m_from; }

 private:
  MbMatrix m_from;
};

// A coordinate system in space. "From" maps local coordinates to the surrounding ones, "Into" the other way.
// It is orthonormal when made from directions; made from a matrix or transformed, it keeps scale, skew and mirror.
class MbPlacement3D {
 public:
  static const MbPlacement3D global;

  constexpr MbPlacement3D() = default;
  constexpr explicit MbPlacement3D(const MbMatrix3D& from) : m_from(from) {}
  constexpr explicit MbPlacement3D(const MbCartPoint3D& origin) : m_from(MbMatrix3D::Translation(ToVector(origin))) {}
  // Z is `axisZ` normalised, and X what is left of `axisX` at right angles to it. Where nothing is left, the global X
  // stands in for `axisX`, then the global Y; the global Z stands in for a null `axisZ`.
  MbPlacement3D(const MbCartPoint3D& origin, const MbVector3D& axisZ, const MbVector3D& axisX, bool left = false);
  MbPlacement3D(const MbCartPoint3D& origin, const MbVector3D& axisZ, bool left = false)
      : MbPlacement3D(origin, axisZ, {1, 0, 0}, left) {}

  void Init(const MbMatrix3D& from) { m_from = from; }
  void Init(const MbCartPoint3D& origin, const MbVector3D& axisZ, const MbVector3D& axisX, bool left = false) {
    *this = MbPlacement3D(origin, axisZ, axisX, left);
  }

  const MbCartPoint3D& GetOrigin() const { return m_from.GetOrigin(); }
  const MbVector3D& GetAxisX() const { return m_from.GetRow(0); }
  const MbVector3D& GetAxisY() const { return m_from.GetRow(1); }
  const MbVector3D& GetAxisZ() const { return m_from.GetRow(2); }
  // The unit vector along X x Y; the Z axis of an orthonormal, right-handed placement.
  MbVector3D GetNormal() const { return Cross(GetAxisX(), GetAxisY()).Normalized(); }
  bool IsLeft() const { return m_from.IsLeft(); }
  bool operator==(const MbPlacement3D&) const = default;

  const MbMatrix3D& GetMatrixFrom() const { return m_from; }
  MbMatrix3D GetMatrixInto() const { return m_from.Inverse(); }
  MbCartPoint3D GetPointFrom(const MbCartPoint3D& local) const { return local * m_from; }
  MbVector3D GetVectorFrom(const MbVector3D& local) const { return local * m_from; }
  MbCartPoint3D GetPointFrom(const MbCartPoint& local) const { return GetOrigin() + GetVectorFrom(ToVector(local)); }
  MbVector3D GetVectorFrom(const MbVector& local) const { return GetAxisX() * local.x + GetAxisY() * local.y; }
  MbCartPoint3D GetPointInto(const MbCartPoint3D& point) const { return ToPoint(GetVectorInto(point - GetOrigin())); }
  MbVector3D GetVectorInto(const MbVector3D& vector) const { return vector * GetMatrixInto(); }

  void SetOrigin(const MbCartPoint3D& origin) { m_from.SetOrigin(origin); }
  void Move(const MbVector3D& shift) { SetOrigin(GetOrigin() + shift); }
  void Rotate(const MbAxis3D& axis, double angle) { Transform(MbMatrix3D::Rotation(axis, angle)); }
  void Transform(const MbMatrix3D& matrix) { m_from = m_from * matrix; }
  // Scales the axes and leaves the origin.
  void Scale(double factor) { m_from.Scale(factor); }

 private:
  MbMatrix3D m_from;
};

inline MbPlacement3D operator*(const MbPlacement3D& placement, const MbMatrix3D& matrix) {
  return MbPlacement3D(placement.GetMatrixFrom() * matrix);
}
