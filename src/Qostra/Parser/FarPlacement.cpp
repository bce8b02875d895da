/*
 * Keeps geometry exact when its placement lies so far out that single precision would visibly
 * round the translation. CarriedByFloats rounds the translation, takes what the rounding lost and
 * turns it back through the inverse of the linear part into a shift, which callers add to their
 * points, for a mesh through Shifted. Matrices are row-major, so elements 3, 7 and 11 hold the
 * translation.
 */
#include "Qostra/Parser/FarPlacement.h"

#include <algorithm>
#include <cmath>

namespace Qostra {
namespace {

using Matrix = std::array<double, 16>;
using Vector = std::array<double, 3>;

constexpr double kFinestMillimetres = 0.1;
constexpr double kServesMillimetres = 1e-3;

// The largest error that rounding to a float can cause near the value: half the gap to the next
// float up. At 2,097,152 mm (2^21) that gap is 0.25, so the result is 0.125 and exceeds
// kFinestMillimetres; just below, it is 0.0625.
double HalfStepAt(double value) {
  const auto rounded = static_cast<float>(std::abs(value));
  return (std::nextafter(rounded, HUGE_VALF) - rounded) / 2;
}

double At(const Matrix& m, int row, int column) { return m[4 * row + column]; }

// The linear part applied to a vector.
Vector Turned(const Matrix& m, const Vector& v) {
  Vector turned;
  for (int row = 0; row < 3; ++row) turned[row] = At(m, row, 0) * v[0] + At(m, row, 1) * v[1] + At(m, row, 2) * v[2];
  return turned;
}

// The inverse of the linear part applied to a vector, by Cramer's rule; none when the part is singular.
std::optional<Vector> Unturned(const Matrix& m, const Vector& v) {
  const auto column = [&](int c) { return Vector{At(m, 0, c), At(m, 1, c), At(m, 2, c)}; };
  const auto determinant = [](const Vector& a, const Vector& b, const Vector& c) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
  };
  const Vector x = column(0), y = column(1), z = column(2);
  const double whole = determinant(x, y, z);
  // Rejects a zero, subnormal, infinite or NaN determinant, which would make the quotients
  // useless.
  if (!std::isnormal(whole)) return std::nullopt;
  return Vector{determinant(v, y, z) / whole, determinant(x, v, z) / whole, determinant(x, y, v) / whole};
}

bool HasPerspective(const Matrix& m) { return m[12] != 0 || m[13] != 0 || m[14] != 0 || m[15] != 1; }

float Moved(float coordinate, double by) { return static_cast<float>(double{coordinate} + by); }

void Shift(std::vector<ZEQ::Tessellation::Point>& points, const Vector& shift) {
  for (auto& [x, y, z] : points) {
    x = Moved(x, shift[0]);
    y = Moved(y, shift[1]);
    z = Moved(z, shift[2]);
  }
}

}  // namespace

bool IsFar(const Matrix& placement) {
  return std::ranges::any_of(std::array{3, 7, 11}, [&](int i) {
    return std::isfinite(placement[i]) && HalfStepAt(placement[i]) > kFinestMillimetres;
  });
}

std::optional<FloatPlacement> CarriedByFloats(const Matrix& placement) {
  if (!IsFar(placement) || HasPerspective(placement)) return std::nullopt;
  FloatPlacement carried{placement};
  Vector lost;
  for (int row = 0; row < 3; ++row) {
    double& translation = carried.placement[4 * row + 3];
    const double exact = translation;
    translation = static_cast<float>(exact);
    lost[row] = exact - translation;
  }
  // M(p + shift) + rounded equals Mp + exact when M applied to the shift gives what was lost. With
  // a scale of 1000, 3,000,000.1 rounds to 3,000,000, and the lost 0.1 mm becomes a shift of
  // 0.0001.
  const std::optional<Vector> shift = Unturned(placement, lost);
  if (!shift) return std::nullopt;
  carried.shift = *shift;
  return carried;
}

bool IsNegligible(const Matrix& placement, const Vector& shift) {
  // Measured per axis after the linear part; a NaN fails the comparison and so is not negligible.
  return std::ranges::all_of(Turned(placement, shift), [](double d) { return std::abs(d) <= kServesMillimetres; });
}

std::shared_ptr<ZEQ::Tessellation> Shifted(const ZEQ::Tessellation& mesh, const Vector& shift) {
  auto copy = std::make_shared<ZEQ::Tessellation>(mesh);
  copy->children.clear();
  Shift(copy->faceVertices, shift);
  Shift(copy->edgeVertices, shift);
  Shift(copy->pointVertices, shift);
  for (int axis = 0; axis < 3; ++axis) copy->origin[axis] -= shift[axis];
  return copy;
}

}  // namespace Qostra
