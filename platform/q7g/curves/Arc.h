#pragma once

#include "q7g/curves/Curve.h"
#include "q7g/values/Placement.h"

// A circle, an ellipse or a part of one: centre + u cos t + v sin t, for t from 0 to the angle.
// `u` and `v` need be neither equally long nor at right angles, so every affine image of an arc is an arc.
template <int Dim>
class MbArcT final : public MbCurveT<Dim> {
 public:
  Q7G_CURVE_TYPES(Arc);
  using Placement = std::conditional_t<Dim == 2, MbPlacement, MbPlacement3D>;

  // The arc is centre + major cos(t + start) + minor sin(t + start), with the two at right angles.
  struct PrincipalAxes {
    Vector major;
    Vector minor;
    double start = 0;
  };

  // Precondition: a positive angle. A full turn or more gives the closed curve.
  MbArcT(const Point& centre, const Vector& u, const Vector& v, double angle = Math::kTwoPi);
  // With the semi-axes `a` along X and `b` along Y of the placement.
  MbArcT(const Placement& placement, double a, double b, double angle = Math::kTwoPi)
      : MbArcT(placement.GetOrigin(), placement.GetAxisX() * a, placement.GetAxisY() * b, angle) {}
  // The circular arc from `start` through `via` to `end`. Points on a line give a segment; equal ends give the full
  // circle in the plane, where that is determined.
  static Ptr Through(const Point& start, const Point& via, const Point& end);

  const Point& GetCentre() const { return m_centre; }
  const Vector& GetU() const { return m_u; }
  const Vector& GetV() const { return m_v; }
  double GetAngle() const { return m_angle; }
  bool IsCircular() const;
  // The radius of a circular arc.
  double GetRadius() const { return m_u.Length(); }
  PrincipalAxes GetPrincipalAxes() const;

  double GetTMax() const override { return m_angle; }
  bool IsClosed() const override { return m_angle == Math::kTwoPi; }
  Point PointOn(double t) const override;
  Vector FirstDer(double t) const override { return m_v * std::cos(t) - m_u * std::sin(t); }
  double NearestParam(const Point& point) const override;
  double GetMetricLength() const override;
  MbBox<Dim> GetBox() const override;
  Ptr Transformed(const Matrix& matrix) const override;
  Ptr Reversed() const override;
  SPtr<MbNurbsT<Dim>> NurbsCurve() const override;
  // In equal steps.
  std::vector<double> Sample(const MbStepData& step) const override;

 private:
  Ptr Part(double t1, double t2) const override;
  Ptr PartOverSeam(double t1, double t2) const override { return Part(t1, t2); }
  Vector Arm(double t) const { return m_u * std::cos(t) + m_v * std::sin(t); }

  Point m_centre;
  Vector m_u;
  Vector m_v;
  double m_angle;
};

extern template class MbArcT<2>;
extern template class MbArcT<3>;
using MbArc = MbArcT<2>;
using MbArc3D = MbArcT<3>;

// The path of a point that turns about an axis, backwards for a negative angle. Precondition: the angle is not 0.
SPtr<MbArc3D> ArcAbout(const MbAxis3D& axis, const MbCartPoint3D& start, double angle);
