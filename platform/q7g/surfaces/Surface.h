#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "q7g/values/Box.h"
#include "q7g/values/RefCounted.h"
#include "q7g/values/StepData.h"

// Stored in the native image: the numbers never change.
enum class MbeSurfaceType : uint8_t {
  Plane = 1,
  Cylinder = 2,
  Cone = 3,
  Sphere = 4,
  Torus = 5,
  Extrusion = 6,
  Revolution = 7,
  Ruled = 8,
  Spline = 9,
  CurveBounded = 10,
};

// A surface over the parameters (u, v), which are the x and y of an `MbCartPoint`; an `axis` is `kU` or `kV`.
// Surfaces are made with `MakeSPtr` and never change, so any number of owners and threads may use one.
class MbSurface : public MbRefItem {
 public:
  static constexpr int kU = 0;
  static constexpr int kV = 1;

  struct Derivatives {
    MbVector3D du;
    MbVector3D dv;
  };
  // The whole parameter line on which `axis` has this value is one point in space.
  struct Pole {
    int axis = kV;
    double value = 0;
    MbCartPoint3D point;
  };

  MbeSurfaceType IsA() const { return m_type; }
  // This surface as the concrete class `T`, or null.
  template <class T>
  const T* As() const {
    return m_type == T::kType ? static_cast<const T*>(this) : nullptr;
  }
  SPtr<MbSurface> Share() const { return SPtr<MbSurface>(const_cast<MbSurface*>(this)); }
  // What a curve-bounded surface lies on; any other surface itself.
  virtual const MbSurface& GetBasisSurface() const { return *this; }

  // An unbounded direction reaches to `Math::kUnbounded`.
  virtual MbRect GetRange() const = 0;
  bool IsBounded() const;
  // 0 for a direction in which the surface is not closed. A closed direction takes any parameter.
  virtual double GetPeriod(int /*axis*/) const { return 0; }
  bool IsPeriodic(int axis) const { return GetPeriod(axis) > 0; }
  virtual std::vector<Pole> GetPoles() const;
  bool IsPole(const MbCartPoint& uv, double tolerance = Math::metricPrecision) const;

  virtual MbCartPoint3D PointOn(const MbCartPoint& uv) const = 0;
  // PointOn at every pair of the values: all vs for the first u, then all for the next.
  virtual std::vector<MbCartPoint3D> PointsOn(const std::vector<double>& us, const std::vector<double>& vs) const;
  virtual Derivatives DerivativesOn(const MbCartPoint& uv) const = 0;
  // The unit vector along du x dv; at a pole, its limit.
  virtual MbVector3D Normal(const MbCartPoint& uv) const;

  // The parameters of the nearest point. Planes, cylinders, cones and extrusions count as unbounded here.
  // A guess speeds up the search on free-form surfaces, chooses among the values that a period makes equivalent
  // (without one, those in the range are chosen), and supplies the parameter that a pole leaves open.
  MbCartPoint NearestParams(const MbCartPoint3D& point, const std::optional<MbCartPoint>& guess = {}) const;
  double DistanceToPoint(const MbCartPoint3D& point) const { return Distance(PointOn(NearestParams(point)), point); }

  // Encloses the part of the surface over the area.
  virtual MbCube GetBox(const MbRect& area) const;
  // The values on one axis, ascending and with both ends of the area, of a grid that follows the surface over the area.
  // A direction in which the surface is straight has its two ends only, unless the length of a step is limited.
  virtual std::vector<double> Sample(int axis, const MbRect& area, const MbStepData& step) const;

  // Has at all parameters the image of this surface's point, under any affine map that is not singular.
  // After a mirror, du x dv therefore points to the other side of the material.
  virtual SPtr<MbSurface> Transformed(const MbMatrix3D& matrix) const = 0;

 protected:
  explicit MbSurface(MbeSurfaceType type) : m_type(type) {}

  // The nearest point's parameters in any period.
  virtual MbCartPoint Project(const MbCartPoint3D& point, const std::optional<MbCartPoint>& guess) const;
  // Values in the range of an axis, ascending, between which the surface is smooth and bends one way at most.
  virtual std::vector<double> GetSeeds(int /*axis*/) const { return {}; }
  // Walks downhill from `start` to the nearest point, without leaving `limits` in a direction that is not closed.
  MbCartPoint Descend(const MbCartPoint3D& point, MbCartPoint start, const MbRect& limits) const;

 private:
  std::vector<double> SeedsOver(int axis, const MbRect& area) const;
  MbCartPoint SearchNearest(const MbCartPoint3D& point) const;

  MbeSurfaceType m_type;
};
