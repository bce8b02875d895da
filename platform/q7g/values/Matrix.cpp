/*
 * Classifies, composes and inverts affine maps held as axis rows plus a translation. Shape tests
 * compare squared lengths and dot products of the rows, with tolerances relative to the matrix's
 * own size. Inversion and normal mapping share one cofactor matrix, and inversion divides by the
 * determinant only after the singularity test passes.
 */
#include "q7g/values/Matrix.h"

#include <algorithm>

#include "q7g/values/Placement.h"

namespace {

constexpr double kSimilarityTolerance = 1e-9;
constexpr double kSingularityTolerance = 1e-14;

template <class Vector>
bool AreSquareSides(const Vector& a, const Vector& b) {
  // Relative to the squared length, so scale does not matter; zero sides fail, since 0 < 0 is
  // false.
  const double tolerance = kSimilarityTolerance * a.Length2();
  return std::abs(a.Length2() - b.Length2()) < tolerance && std::abs(Dot(a, b)) < tolerance;
}

MbMatrix3D Cofactors(const MbMatrix3D& m) {
  return {{}, Cross(m.GetRow(1), m.GetRow(2)), Cross(m.GetRow(2), m.GetRow(0)), Cross(m.GetRow(0), m.GetRow(1))};
}

}  // namespace

bool MbMatrix::IsSimilarity() const { return AreSquareSides(m_axes[0], m_axes[1]); }

MbMatrix3D MbMatrix3D::Rotation(const MbAxis3D& axis, double angle) {
  MbMatrix3D rotation;
  for (MbVector3D& row : rotation.m_axes) row.Rotate(axis, angle);
  rotation.m_origin.Rotate(axis, angle);
  return rotation;
}

void MbMatrix3D::Init(const MbMatrix3D& a, const MbMatrix3D& b) { *this = b * a; }

void MbMatrix3D::Init(const MbPlacement3D& placement) { *this = placement.GetMatrixFrom(); }

bool MbMatrix3D::IsSingular() const {
  const double boxVolume = m_axes[0].Length() * m_axes[1].Length() * m_axes[2].Length();
  // The negated comparison also catches NaN and a zero axis.
  return !(std::abs(Determinant()) > kSingularityTolerance * boxVolume) || !IsFinite(m_origin);
}

bool MbMatrix3D::IsSimilarity() const {
  return AreSquareSides(m_axes[0], m_axes[1]) && AreSquareSides(m_axes[1], m_axes[2]) &&
         AreSquareSides(m_axes[2], m_axes[0]);
}

bool MbMatrix3D::IsSingleEps(double eps) const {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (!(std::abs(El(row, column) - (row == column ? 1 : 0)) <= eps)) return false;
    }
  }
  return true;
}

double MbMatrix3D::MaxScale() const {
  double bound = 0;
  for (const MbVector3D& axis : m_axes) {
    // The largest absolute row sum of the axes' dot products bounds the squared stretch: rows x,
    // x, z give 2, hence √2.
    bound = std::max(bound,
                     std::abs(Dot(axis, m_axes[0])) + std::abs(Dot(axis, m_axes[1])) + std::abs(Dot(axis, m_axes[2])));
  }
  return std::sqrt(bound);
}

MbMatrix3D MbMatrix3D::Inverse() const {
  MbMatrix3D inverse;
  Div(inverse);
  return inverse;
}

bool MbMatrix3D::Div(MbMatrix3D& inverse) const {
  if (IsSingular()) {
    inverse = {};
    return false;
  }
  const MbMatrix3D cofactors = Cofactors(*this);
  const double determinant = Determinant();
  MbMatrix3D result;
  for (int row = 0; row < 3; ++row) {
    // Row and column swap because the inverse is the transposed cofactors over the determinant.
    for (int column = 0; column < 3; ++column) result.m_axes[row][column] = cofactors.El(column, row) / determinant;
  }
  result.m_origin = ToPoint(-ToVector(m_origin) * result);
  // Assigned last, so `inverse` may be this matrix.
  inverse = result;
  return true;
}

MbVector3D MbMatrix3D::TransformNormal(const MbVector3D& normal) const {
  const MbVector3D mapped = (normal * Cofactors(*this)).Normalized();
  // Cofactors carry the determinant's sign: mirroring x leaves normal (1, 0, 0) unchanged, so it
  // is negated to (-1, 0, 0).
  return IsLeft() ? -mapped : mapped;
}
