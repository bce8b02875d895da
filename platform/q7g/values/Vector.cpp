/*
 * Holds the turns and matrix transforms of vectors and points, which need the full matrix and axis
 * types.
 */
#include "q7g/values/Vector.h"

#include "q7g/values/Matrix.h"

void MbVector::Transform(const MbMatrix& matrix) { *this = *this * matrix; }
void MbCartPoint::Transform(const MbMatrix& matrix) { *this = *this * matrix; }
void MbVector3D::Transform(const MbMatrix3D& matrix) { *this = *this * matrix; }
void MbCartPoint3D::Transform(const MbMatrix3D& matrix) { *this = *this * matrix; }

MbVector3D MbVector3D::Perpendicular() const {
  // Keeps the larger of x and z in the result, so it is null only if the vector itself nearly is:
  // (0, 0, 2) gives (0, 1, 0).
  const MbVector3D across = std::abs(x) > std::abs(z) ? MbVector3D(-y, x, 0) : MbVector3D(0, z, -y);
  return across.Length() < Math::kNullLength ? MbVector3D(1, 0, 0) : across.Normalized();
}

void MbVector3D::Rotate(const MbAxis3D& axis, double angle) {
  // The part along the axis stays and the rest turns; the projection is right only for a unit
  // `direction`.
  const MbVector3D along = axis.direction * Dot(*this, axis.direction);
  *this = along + (*this - along) * std::cos(angle) + Cross(axis.direction, *this) * std::sin(angle);
}

void MbCartPoint3D::Rotate(const MbAxis3D& axis, double angle) {
  MbVector3D arm = *this - axis.origin;
  arm.Rotate(axis, angle);
  *this = axis.origin + arm;
}
