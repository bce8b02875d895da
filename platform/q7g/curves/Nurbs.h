#pragma once

#include <span>

#include "q7g/curves/Curve.h"
#include "q7g/curves/Knots.h"

// A B-spline curve, rational when it has weights. Its knots are always clamped; it is closed when its ends meet.
template <int Dim>
class MbNurbsT final : public MbCurveT<Dim> {
 public:
  Q7G_CURVE_TYPES(Nurbs);

  // Null unless the knots are valid for the points and the weights are none, or a positive one for each point.
  // Knots that are not clamped, as those of a periodic curve, are clamped to their range.
  static SPtr<MbNurbsT> Create(MbKnots knots, std::vector<Point> points, std::vector<double> weights = {});
  // The cubic spline, or one of lower degree for few points, on evenly spaced knots; null for fewer than two points.
  static SPtr<MbNurbsT> FromControlPoints(std::vector<Point> points, bool closed);
  // The splines one after another, with parameters from 0. Each starts where the one before it ends.
  static SPtr<MbNurbsT> Join(std::span<const SPtr<MbNurbsT>> parts);

  size_t GetDegree() const { return m_knots.degree; }
  const MbKnots& GetKnots() const { return m_knots; }
  const std::vector<Point>& GetPoints() const { return m_points; }
  // Empty unless the curve is rational.
  const std::vector<double>& GetWeights() const { return m_weights; }
  // The same curve with its parameters stretched to another range. Precondition: tMin < tMax.
  SPtr<MbNurbsT> WithRange(double tMin, double tMax) const;

  double GetTMin() const override { return m_knots.Min(); }
  double GetTMax() const override { return m_knots.Max(); }
  bool IsClosed() const override { return Coincide(m_points.front(), m_points.back(), Math::metricPrecision); }
  Point PointOn(double t) const override;
  Vector FirstDer(double t) const override;
  Ptr Transformed(const Matrix& matrix) const override;
  Ptr Reversed() const override;
  std::vector<double> GetBreaks() const override;
  SPtr<MbNurbsT> NurbsCurve() const override { return StaticCast<MbNurbsT>(this->Share()); }
  std::vector<double> Sample(const MbStepData& step) const override;

 private:
  MbNurbsT(MbKnots knots, std::vector<Point> points, std::vector<double> weights);
  Ptr Part(double t1, double t2) const override;
  SPtr<MbNurbsT> Restricted(double from, double to) const;
  double Weight(size_t index) const { return m_weights.empty() ? 1 : m_weights[index]; }

  MbKnots m_knots;
  std::vector<Point> m_points;
  std::vector<double> m_weights;
};

extern template class MbNurbsT<2>;
extern template class MbNurbsT<3>;
using MbNurbs = MbNurbsT<2>;
using MbNurbs3D = MbNurbsT<3>;
