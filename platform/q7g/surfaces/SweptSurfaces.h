#pragma once

#include "q7g/curves/Curve.h"
#include "q7g/surfaces/Surface.h"

// curve(u) + v * direction. The range of v is 0 to 1, but the surface goes on beyond it.
class MbExtrusionSurface final : public MbSurface {
 public:
  static constexpr MbeSurfaceType kType = MbeSurfaceType::Extrusion;

  MbExtrusionSurface(SPtr<MbCurve3D> curve, const MbVector3D& direction);

  const SPtr<MbCurve3D>& GetCurve() const { return m_curve; }
  const MbVector3D& GetDirection() const { return m_direction; }

  MbRect GetRange() const override { return {{m_curve->GetTMin(), 0}, {m_curve->GetTMax(), 1}}; }
  double GetPeriod(int axis) const override { return axis == kU && m_curve->IsClosed() ? m_curve->GetSpan() : 0; }
  std::vector<Pole> GetPoles() const override { return {}; }
  MbCartPoint3D PointOn(const MbCartPoint& uv) const override { return m_curve->PointOn(uv.x) + m_direction * uv.y; }
  Derivatives DerivativesOn(const MbCartPoint& uv) const override { return {m_curve->FirstDer(uv.x), m_direction}; }
  MbCube GetBox(const MbRect& area) const override;
  // Along u, the samples of the curve.
  std::vector<double> Sample(int axis, const MbRect& area, const MbStepData& step) const override;
  SPtr<MbSurface> Transformed(const MbMatrix3D& matrix) const override;

 private:
  MbCartPoint Project(const MbCartPoint3D& point, const std::optional<MbCartPoint>& guess) const override;

  SPtr<MbCurve3D> m_curve;
  MbVector3D m_direction;
  // The curve as seen along the direction.
  SPtr<MbCurve3D> m_shadow;
};

// curve(v) turned by u about the axis, for u from 0 to the angle, and then mapped by the matrix.
// The matrix is the identity unless the surface went through a transformation that does not keep angles.
class MbRevolutionSurface final : public MbSurface {
 public:
  static constexpr MbeSurfaceType kType = MbeSurfaceType::Revolution;

  // Precondition: a positive angle.
  MbRevolutionSurface(SPtr<MbCurve3D> curve, const MbAxis3D& axis, double angle = Math::kTwoPi,
                      const MbMatrix3D& matrix = {});

  const SPtr<MbCurve3D>& GetCurve() const { return m_curve; }
  const MbAxis3D& GetAxis() const { return m_axis; }
  double GetAngle() const { return m_angle; }
  const MbMatrix3D& GetMatrix() const { return m_matrix; }

  MbRect GetRange() const override { return {{0, m_curve->GetTMin()}, {m_angle, m_curve->GetTMax()}}; }
  double GetPeriod(int axis) const override;
  MbCartPoint3D PointOn(const MbCartPoint& uv) const override;
  Derivatives DerivativesOn(const MbCartPoint& uv) const override;
  // Along u in equal steps, along v the samples of the curve.
  std::vector<double> Sample(int axis, const MbRect& area, const MbStepData& step) const override;
  SPtr<MbSurface> Transformed(const MbMatrix3D& matrix) const override;

 private:
  MbCartPoint Project(const MbCartPoint3D& point, const std::optional<MbCartPoint>& guess) const override;
  std::vector<double> GetSeeds(int axis) const override;
  MbVector3D ArmOf(const MbCartPoint3D& point) const;

  SPtr<MbCurve3D> m_curve;
  MbAxis3D m_axis;
  double m_angle;
  MbMatrix3D m_matrix;
  // The unit vector from the axis towards the curve, when the curve lies in one half-plane of the axis.
  std::optional<MbVector3D> m_side;
};

// Straight lines from the first curve (v = 0) to the second (v = 1). u runs from 0 to 1 over the range of each.
class MbRuledSurface final : public MbSurface {
 public:
  static constexpr MbeSurfaceType kType = MbeSurfaceType::Ruled;

  MbRuledSurface(SPtr<MbCurve3D> first, SPtr<MbCurve3D> second)
      : MbSurface(kType), m_first(std::move(first)), m_second(std::move(second)) {}

  const SPtr<MbCurve3D>& GetFirstCurve() const { return m_first; }
  const SPtr<MbCurve3D>& GetSecondCurve() const { return m_second; }

  MbRect GetRange() const override { return {{0, 0}, {1, 1}}; }
  double GetPeriod(int axis) const override { return axis == kU && m_first->IsClosed() && m_second->IsClosed(); }
  MbCartPoint3D PointOn(const MbCartPoint& uv) const override;
  Derivatives DerivativesOn(const MbCartPoint& uv) const override;
  SPtr<MbSurface> Transformed(const MbMatrix3D& matrix) const override;

 private:
  std::vector<double> GetSeeds(int axis) const override;

  SPtr<MbCurve3D> m_first;
  SPtr<MbCurve3D> m_second;
};

class MbPlacement3D;

// The outer or the inner part of a torus whose tube passes through its axis, with the normals that the torus's own
// parameters give it: in a right-handed placement, outward on the outer part and inward on the inner one.
// Precondition: an orthonormal placement, and 0 <= major < minor.
SPtr<MbSurface> SpindleTorusPart(const MbPlacement3D& placement, double major, double minor, bool isOuter);
