#pragma once

#include "q7g/surfaces/Surface.h"
#include "q7g/values/Placement.h"

// origin + u X + v Y. The axes keep their length and angle.
class MbPlane final : public MbSurface {
 public:
  static constexpr MbeSurfaceType kType = MbeSurfaceType::Plane;

  MbPlane(const MbCartPoint3D& origin, const MbVector3D& axisX, const MbVector3D& axisY)
      : MbSurface(kType), m_origin(origin), m_axisX(axisX), m_axisY(axisY) {}
  explicit MbPlane(const MbPlacement3D& placement)
      : MbPlane(placement.GetOrigin(), placement.GetAxisX(), placement.GetAxisY()) {}

  const MbCartPoint3D& GetOrigin() const { return m_origin; }
  const MbVector3D& GetAxisX() const { return m_axisX; }
  const MbVector3D& GetAxisY() const { return m_axisY; }
  MbVector3D GetNormal() const { return Cross(m_axisX, m_axisY).Normalized(); }
  // With the unit normal as its Z axis.
  MbPlacement3D GetPlacement() const { return MbPlacement3D(MbMatrix3D(m_origin, m_axisX, m_axisY, GetNormal())); }

  MbRect GetRange() const override;
  std::vector<Pole> GetPoles() const override { return {}; }
  MbCartPoint3D PointOn(const MbCartPoint& uv) const override { return m_origin + (m_axisX * uv.x + m_axisY * uv.y); }
  Derivatives DerivativesOn(const MbCartPoint&) const override { return {m_axisX, m_axisY}; }
  MbVector3D Normal(const MbCartPoint&) const override { return GetNormal(); }
  MbCube GetBox(const MbRect& area) const override;
  std::vector<double> Sample(int axis, const MbRect& area, const MbStepData& step) const override;
  SPtr<MbSurface> Transformed(const MbMatrix3D& matrix) const override;

 private:
  MbCartPoint Project(const MbCartPoint3D& point, const std::optional<MbCartPoint>& guess) const override;

  MbCartPoint3D m_origin;
  MbVector3D m_axisX;
  MbVector3D m_axisY;
};

// A line or a circle turned about the Z axis of a placement: (r(v) cos u, r(v) sin u, z(v)) in local coordinates.
// The placement keeps scale, skew and mirror, so the sizes of the subclasses are local ones.
// In a right-handed placement the normal points away from the material of the full body.
class MbElementarySurface : public MbSurface {
 public:
  const MbPlacement3D& GetPlacement() const { return m_placement; }

  double GetPeriod(int axis) const override { return axis == kU ? Math::kTwoPi : 0; }
  std::vector<Pole> GetPoles() const override { return {}; }
  MbCartPoint3D PointOn(const MbCartPoint& uv) const final;
  // With the sine and cosine of each u and the meridian of each v worked out once.
  std::vector<MbCartPoint3D> PointsOn(const std::vector<double>& us, const std::vector<double>& vs) const override;
  Derivatives DerivativesOn(const MbCartPoint& uv) const override;
  MbVector3D Normal(const MbCartPoint& uv) const override;
  MbCube GetBox(const MbRect& area) const override;
  // In equal steps.
  std::vector<double> Sample(int axis, const MbRect& area, const MbStepData& step) const override;

 protected:
  MbElementarySurface(MbeSurfaceType type, const MbPlacement3D& placement);

  // The meridian (r, z), its derivative, its radius (0 when it is straight), and the v of its point nearest to (r, z).
  virtual MbCartPoint Meridian(double v) const = 0;
  virtual MbVector MeridianDer(double v) const = 0;
  virtual double MeridianRadius() const { return 0; }
  virtual double NearestOnMeridian(const MbCartPoint& point) const = 0;
  // A part of the meridian lies beyond the axis, and sweeps a sheet of its own.
  virtual bool CrossesAxis() const { return false; }

 private:
  MbCartPoint Project(const MbCartPoint3D& point, const std::optional<MbCartPoint>& guess) const override;

  MbPlacement3D m_placement;
  MbMatrix3D m_into;
};

// r = radius, z = v. Unbounded along its axis.
class MbCylinderSurface final : public MbElementarySurface {
 public:
  static constexpr MbeSurfaceType kType = MbeSurfaceType::Cylinder;

  MbCylinderSurface(const MbPlacement3D& placement, double radius)
      : MbElementarySurface(kType, placement), m_radius(radius) {}

  double GetRadius() const { return m_radius; }

  MbRect GetRange() const override { return {{0, -Math::kUnbounded}, {Math::kTwoPi, Math::kUnbounded}}; }
  SPtr<MbSurface> Transformed(const MbMatrix3D& matrix) const override;

 private:
  MbCartPoint Meridian(double v) const override { return {m_radius, v}; }
  MbVector MeridianDer(double) const override { return {0, 1}; }
  double NearestOnMeridian(const MbCartPoint& point) const override { return point.y; }

  double m_radius;
};

// r = radius + slope * v, z = v, from the apex on. The slope is the tangent of half the opening angle, and is not 0.
class MbConeSurface final : public MbElementarySurface {
 public:
  static constexpr MbeSurfaceType kType = MbeSurfaceType::Cone;

  MbConeSurface(const MbPlacement3D& placement, double radius, double slope)
      : MbElementarySurface(kType, placement), m_radius(radius), m_slope(slope) {}

  double GetRadius() const { return m_radius; }
  double GetSlope() const { return m_slope; }

  MbRect GetRange() const override;
  std::vector<Pole> GetPoles() const override;
  SPtr<MbSurface> Transformed(const MbMatrix3D& matrix) const override;

 private:
  double ApexV() const { return -m_radius / m_slope; }
  MbCartPoint Meridian(double v) const override { return {m_radius + m_slope * v, v}; }
  MbVector MeridianDer(double) const override { return {m_slope, 1}; }
  double NearestOnMeridian(const MbCartPoint& point) const override;

  double m_radius;
  double m_slope;
};

// r = radius cos v, z = radius sin v, for v from -pi/2 to pi/2.
class MbSphereSurface final : public MbElementarySurface {
 public:
  static constexpr MbeSurfaceType kType = MbeSurfaceType::Sphere;

  MbSphereSurface(const MbPlacement3D& placement, double radius)
      : MbElementarySurface(kType, placement), m_radius(radius) {}

  double GetRadius() const { return m_radius; }

  MbRect GetRange() const override { return {{0, -Math::kHalfPi}, {Math::kTwoPi, Math::kHalfPi}}; }
  std::vector<Pole> GetPoles() const override;
  SPtr<MbSurface> Transformed(const MbMatrix3D& matrix) const override;

 private:
  MbCartPoint Meridian(double v) const override { return {m_radius * std::cos(v), m_radius * std::sin(v)}; }
  MbVector MeridianDer(double v) const override { return ToVector(Meridian(v)).Perpendicular(); }
  double MeridianRadius() const override { return m_radius; }
  double NearestOnMeridian(const MbCartPoint& point) const override { return std::atan2(point.y, point.x); }

  double m_radius;
};

// r = major + minor cos v, z = minor sin v; closed in both directions.
class MbTorusSurface final : public MbElementarySurface {
 public:
  static constexpr MbeSurfaceType kType = MbeSurfaceType::Torus;

  MbTorusSurface(const MbPlacement3D& placement, double majorRadius, double minorRadius)
      : MbElementarySurface(kType, placement), m_major(majorRadius), m_minor(minorRadius) {}

  double GetMajorRadius() const { return m_major; }
  double GetMinorRadius() const { return m_minor; }

  MbRect GetRange() const override { return {{0, 0}, {Math::kTwoPi, Math::kTwoPi}}; }
  double GetPeriod(int) const override { return Math::kTwoPi; }
  // Only a torus whose tube reaches the axis has any.
  std::vector<Pole> GetPoles() const override;
  SPtr<MbSurface> Transformed(const MbMatrix3D& matrix) const override;

 private:
  MbCartPoint Meridian(double v) const override { return {m_major + m_minor * std::cos(v), m_minor * std::sin(v)}; }
  MbVector MeridianDer(double v) const override { return {-m_minor * std::sin(v), m_minor * std::cos(v)}; }
  double MeridianRadius() const override { return m_minor; }
  double NearestOnMeridian(const MbCartPoint& point) const override { return std::atan2(point.y, point.x - m_major); }
  bool CrossesAxis() const override { return m_major < m_minor; }

  double m_major;
  double m_minor;
};
