/*
 * Builds and evaluates a tensor-product B-spline surface, rational when it carries weights. Create
 * rejects input that does not fit together, clamps the knots and only then decides which
 * directions are closed. Points and derivatives both come from Evaluate, which blends the control
 * points that act on one knot span and divides by the blended weight. Clamp, BordersMeet and
 * Evaluate all rely on the same point order, one row along v after another. Transformed works on a
 * copy, so a finished surface stays as it is.
 */
#include "q7g/surfaces/SplineSurface.h"

#include "q7g/curves/ControlNet.h"
#include "q7g/curves/Sampling.h"

namespace {

using Net = q7g::ControlNet<3>;

// Swaps the rows and columns of a flat net in which each point takes Net::kStride doubles. Two
// rows of three points, 0 1 2 and 3 4 5, become 0 3 1 4 2 5. `rows` must not be zero and must
// divide the number of points.
std::vector<double> Transposed(const std::vector<double>& net, size_t rows) {
  const size_t columns = net.size() / Net::kStride / rows;
  std::vector<double> transposed;
  transposed.reserve(net.size());
  for (size_t column = 0; column < columns; ++column) {
    for (size_t row = 0; row < rows; ++row) {
      const auto point = net.begin() + (row * columns + column) * Net::kStride;
      transposed.insert(transposed.end(), point, point + Net::kStride);
    }
  }
  return transposed;
}

// A weighted sum of control points.
struct Blend {
  MbVector3D sum;
  double weight = 0;

  // The weight is blended by the same factor as the sum, so that dividing one by the other at the
  // end gives the rational point.
  void Add(const Blend& other, double factor) {
    sum += other.sum * factor;
    weight += other.weight * factor;
  }
};

}  // namespace

// Checks nothing and leaves both directions open; Create does the checks before and sets m_closed
// afterwards.
MbSplineSurface::MbSplineSurface(MbKnots uKnots, MbKnots vKnots, std::vector<MbCartPoint3D> points,
                                 std::vector<double> weights)
    : MbSurface(kType),
      m_knots{std::move(uKnots), std::move(vKnots)},
      m_points(std::move(points)),
      m_weights(std::move(weights)) {}

SPtr<MbSplineSurface> MbSplineSurface::Create(MbKnots uKnots, MbKnots vKnots, std::vector<MbCartPoint3D> points,
                                              std::vector<double> weights) {
  Net net{std::move(points), std::move(weights)};
  const auto isValid = [](const MbKnots& knots) {
    // The size is tested first, since a count of points makes sense only with more knots than the
    // degree.
    return knots.values.size() > knots.degree && knots.IsValidFor(knots.PointCount());
  };
  if (!isValid(uKnots) || !isValid(vKnots) || !net.IsValid()) return nullptr;
  if (net.points.size() != uKnots.PointCount() * vKnots.PointCount()) return nullptr;
  // Weights that are all equal cancel in the quotient, so the surface is not rational.
  net.DropEqualWeights();
  const SPtr<MbSplineSurface> surface(
      new MbSplineSurface(std::move(uKnots), std::move(vKnots), std::move(net.points), std::move(net.weights)));
  // Clamping must come before the borders are compared: only with clamped knots do the outermost
  // control points define the borders.
  surface->Clamp();
  for (const int axis : {kU, kV}) surface->m_closed[axis] = surface->BordersMeet(axis);
  return surface;
}

void MbSplineSurface::Clamp() {
  // Clamped input keeps its exact points and weights, without a round trip through homogeneous
  // coordinates.
  if (m_knots[kU].IsClamped() && m_knots[kV].IsClamped()) return;
  std::vector<double> homogeneous = Net{m_points, m_weights}.ToHomogeneous();
  // The first pass restricts u, with a whole row along v as the unit. The transposition then puts
  // v first for the second pass, and the second transposition restores the order. PointCount is
  // read again after Restrict, which may change it.
  for (MbKnots& knots : m_knots) {
    knots.Restrict(knots.Min(), knots.Max(), homogeneous, homogeneous.size() / knots.PointCount());
    homogeneous = Transposed(homogeneous, knots.PointCount());
  }
  Net net = Net::FromHomogeneous(homogeneous);
  m_points = std::move(net.points);
  m_weights = std::move(net.weights);
}

bool MbSplineSurface::BordersMeet(int axis) const {
  // Files round the knots and points of a periodic surface.
  constexpr double kGapPerSize = 1e-6;
  MbCube box;
  for (const MbCartPoint3D& point : m_points) box.Add(point);
  const double widestGap = std::max(Math::metricPrecision, kGapPerSize * box.GetDiagonal());
  const size_t strides[] = {m_knots[kV].PointCount(), 1};
  // The distance in m_points from a control point on one border to its partner on the other. With
  // 4 points along u and 3 along v it is 9 for u, pairing 0 with 9, 1 with 10 and 2 with 11; for v
  // it is 2, pairing 0 with 2, 3 with 5 and so on.
  const size_t across = (m_knots[axis].PointCount() - 1) * strides[axis];
  for (size_t i = 0; i < m_knots[1 - axis].PointCount(); ++i) {
    const size_t first = i * strides[1 - axis];
    if (!Coincide(m_points[first], m_points[first + across], widestGap)) return false;
  }
  return true;
}

MbRect MbSplineSurface::GetRange() const {
  return {{m_knots[kU].Min(), m_knots[kV].Min()}, {m_knots[kU].Max(), m_knots[kV].Max()}};
}

MbSurface::Derivatives MbSplineSurface::DerivativesOn(const MbCartPoint& uv) const {
  Derivatives derivatives;
  Evaluate(uv, &derivatives);
  return derivatives;
}

// Sums run relative to a control point, which keeps their precision far from the origin.
MbCartPoint3D MbSplineSurface::Evaluate(const MbCartPoint& uv, Derivatives* derivatives) const {
  const auto basisOn = [&](int axis) {
    const MbKnots& knots = m_knots[axis];
    return knots.BasisAt(q7g::IntoRange(uv[axis], knots.Min(), knots.Max(), m_closed[axis]));
  };
  const MbKnots::Basis u = basisOn(kU);
  const MbKnots::Basis v = basisOn(kV);
  const size_t rowLength = m_knots[kV].PointCount();
  const size_t first = u.first * rowLength + v.first;
  Blend value, slopeU, slopeV;
  // Only degree + 1 control points in each direction act on a knot span, so a bicubic surface
  // blends 16.
  for (size_t i = 0; i <= m_knots[kU].degree; ++i) {
    Blend row, rowSlope;
    for (size_t j = 0; j <= m_knots[kV].degree; ++j) {
      const size_t index = first + i * rowLength + j;
      const double weight = m_weights.empty() ? 1 : m_weights[index];
      const Blend point{(m_points[index] - m_points[first]) * weight, weight};
      row.Add(point, v.value[j]);
      rowSlope.Add(point, v.derivative[j]);
    }
    value.Add(row, u.value[i]);
    slopeU.Add(row, u.derivative[i]);
    slopeV.Add(rowSlope, u.value[i]);
  }
  // The weights are positive and the basis values sum to 1, so the divisor is not zero. The
  // derivatives below follow the quotient rule; the reference point is constant and drops out of
  // them.
  const MbVector3D arm = value.sum / value.weight;
  if (derivatives) {
    *derivatives = {(slopeU.sum - arm * slopeU.weight) / value.weight,
                    (slopeV.sum - arm * slopeV.weight) / value.weight};
  }
  return m_points[first] + arm;
}

SPtr<MbSurface> MbSplineSurface::Transformed(const MbMatrix3D& matrix) const {
  auto surface = MakeSPtr<MbSplineSurface>(*this);
  // An affine map of a spline needs only its control points mapped; knots, weights and closed
  // directions carry over with the copy.
  for (MbCartPoint3D& point : surface->m_points) point = point * matrix;
  return surface;
}

// Between neighbouring distinct knots the surface is a single polynomial or rational piece, so
// smoothness can break only at these values.
std::vector<double> MbSplineSurface::GetSeeds(int axis) const { return m_knots[axis].Distinct(); }
