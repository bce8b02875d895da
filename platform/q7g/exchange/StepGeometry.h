#pragma once

#include "q7g/exchange/StepFile.h"
#include "q7g/surfaces/Surface.h"
#include "q7g/topology/Edge.h"
#include "q7g/values/Placement.h"

namespace q7g::step {

// What the numbers of a representation are multiplied by to give millimetres and radians.
struct Units {
  double length = 1;
  double angle = 1;
};

Units UnitsOfContext(File& file, const Value& context);

// Makes the points, curves and surfaces of one representation, each spline once.
class Geometry {
 public:
  // The geometry of a parameter plane has points of two coordinates, and its numbers have no units.
  Geometry(File& file, const Units& units, bool isParameterPlane = false)
      : m_file(file), m_units(units), m_isParameterPlane(isParameterPlane) {}

  MbCartPoint3D Point(const Value& reference);
  // From the coordinates of an axis placement or a transformation operator to the surrounding ones.
  MbMatrix3D Matrix(const Value& reference);
  // The piece of a curve between two vertices, along it or against it. Null when it has no extent.
  SPtr<MbCurveEdge> Edge(const Value& curve, SPtr<MbVertex> begin, SPtr<MbVertex> end, bool sameSense);

  struct OrientedSurface {
    SPtr<MbSurface> surface;
    bool sameSense = true;
  };
  // Where a face lies: the box around its bounds, and some points of them.
  struct FaceExtent {
    MbCube box;
    std::vector<MbCartPoint3D> points;
  };
  // The untrimmed surface for a face; of the kinds that ours cannot hold whole, the part where the face lies.
  OrientedSurface Surface(const Value& reference, const FaceExtent& face);

 private:
  // A curve without the trims and surfaces that it is given with.
  struct BasisCurve {
    Entity entity;
    bool sameSense = true;
  };

  // A surface without the trims and offsets that it is given with, and how far those move it along its own normal.
  struct BasisSurface {
    Entity entity;
    bool sameSense = true;
    double offset = 0;
  };

  double Length(const Value& value) const { return value.Number() * m_units.length; }
  double Radius(const Entity& owner, size_t attribute) const;
  MbVector3D Direction(const Value& reference, const MbVector3D& otherwise = {0, 0, 1});
  MbVector3D Vector(const Value& reference);
  MbPlacement3D Placement(const Value& reference) { return MbPlacement3D(Matrix(reference)); }
  MbAxis3D AxisOf(const Value& reference);
  std::vector<MbCartPoint3D> Points(const Value& list);

  BasisCurve BasisOf(const Value& reference);
  SPtr<MbCurve3D> Curve(const Entity& entity);
  SPtr<MbCurve3D> NewCurve(const Entity& entity);
  SPtr<MbCurve3D> Spline(const Entity& entity);
  SPtr<MbCurve3D> Composite(const Entity& entity);
  SPtr<MbCurve3D> Bounded(const Entity& entity);
  SPtr<MbCurve3D> CurveOnSurface(const Entity& pcurve, const std::vector<MbCartPoint3D>& ends);
  Entity PcurveOf(const Entity& surfaceCurve);
  std::optional<double> ParameterUnitOf(const Entity& curve);
  std::optional<MbMatrix3D> ParameterMap(const Entity& surface);
  SPtr<MbCurve3D> SweptCurve(const Value& reference);
  OrientedSurface ParameterSurface(const Entity& entity);
  SPtr<MbCurve3D> OpenConic(const Entity& entity, const MbCartPoint3D& from, const MbCartPoint3D& to);
  double ParameterAt(const Entity& basis, const MbCurve3D& curve, const Value& trim);
  SPtr<MbCurve3D> Profile(const Value& reference);

  BasisSurface BasisSurfaceOf(const Value& reference);
  OrientedSurface SurfaceOfBasis(const Entity& entity, const FaceExtent& face);
  OrientedSurface NewSurface(const Entity& entity, const FaceExtent& face);
  SPtr<MbSurface> Cone(const Entity& entity, const FaceExtent& face);
  OrientedSurface Torus(const Entity& entity, const FaceExtent& face);
  SPtr<MbSurface> Extrusion(const Entity& entity);
  SPtr<MbSurface> Revolution(const Entity& entity, const FaceExtent& face);
  SPtr<MbSurface> SplineSurface(const Entity& entity);

  File& m_file;
  Units m_units;
  bool m_isParameterPlane;
  // How deep the bounded curves that are being made nest.
  int m_nesting = 0;
  std::unordered_map<Id, SPtr<MbCurve3D>> m_curves;
  // Of splines, by their entities.
  std::unordered_map<Id, OrientedSurface> m_surfaces;
};

}  // namespace q7g::step
