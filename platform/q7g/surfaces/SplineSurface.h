#pragma once

#include "q7g/curves/Knots.h"
#include "q7g/surfaces/Surface.h"

// A B-spline surface, rational when it has weights. Its knots are always clamped; a direction is closed when its two
// borders meet. Control point (i along u, j along v) is entry i * (count along v) + j.
class MbSplineSurface final : public MbSurface {
 public:
  static constexpr MbeSurfaceType kType = MbeSurfaceType::Spline;

  // Null unless the knots are valid and fit the points, and the weights are none, or a positive one for each point.
  // Knots that are not clamped, as those of a periodic surface, are clamped to their range.
  static SPtr<MbSplineSurface> Create(MbKnots uKnots, MbKnots vKnots, std::vector<MbCartPoint3D> points,
                                      std::vector<double> weights = {});

  const MbKnots& GetKnots(int axis) const { return m_knots[axis]; }
  const std::vector<MbCartPoint3D>& GetPoints() const { return m_points; }
  // Empty unless the surface is rational.
  const std::vector<double>& GetWeights() const { return m_weights; }

  MbRect GetRange() const override;
  double GetPeriod(int axis) const override { return m_closed[axis] ? m_knots[axis].Max() - m_knots[axis].Min() : 0; }
  MbCartPoint3D PointOn(const MbCartPoint& uv) const override { return Evaluate(uv, nullptr); }
  Derivatives DerivativesOn(const MbCartPoint& uv) const override;
  SPtr<MbSurface> Transformed(const MbMatrix3D& matrix) const override;

 private:
  MbSplineSurface(MbKnots uKnots, MbKnots vKnots, std::vector<MbCartPoint3D> points, std::vector<double> weights);
  std::vector<double> GetSeeds(int axis) const override;
  void Clamp();
  bool BordersMeet(int axis) const;
  MbCartPoint3D Evaluate(const MbCartPoint& uv, Derivatives* derivatives) const;

  MbKnots m_knots[2];
  std::vector<MbCartPoint3D> m_points;
  std::vector<double> m_weights;
  bool m_closed[2] = {};
};
