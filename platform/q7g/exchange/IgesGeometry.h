#pragma once

#include <unordered_map>

#include "q7g/curves/Curve.h"
#include "q7g/exchange/IgesFile.h"
#include "q7g/exchange/Reading.h"
#include "q7g/surfaces/Surface.h"
#include "q7g/values/Matrix.h"

namespace q7g::exchange {

// Throws for a matrix that would take numbers beyond those that describe anything that exists.
void CheckPlacement(const MbMatrix3D& matrix);

// The parameters of one entity, each checked before it is used: a damaged one fails the entity.
class IgesParameters {
 public:
  IgesParameters(const IgesFile& file, size_t index) : m_file(file), m_index(index) {}

  [[noreturn]] void Fail(const std::string& fault = "is damaged") const { FailIgesEntity(m_index, fault); }
  const IgesEntity& Entity() const { return m_file.entities[m_index]; }
  size_t Size() const { return Entity().parameters.size(); }
  double Number(size_t at) const;
  // A trailing parameter may be left out of the file, and then has its default.
  double NumberOr(size_t at, double omitted) const { return at < Size() ? Number(at) : omitted; }
  // A whole number from 0 to the count of parameters.
  size_t Count(size_t at) const;
  // A whole number from 1 to the given one.
  size_t Index(size_t at, size_t most) const;
  // The index of the entity pointed to; none for a null pointer.
  std::optional<size_t> Pointer(size_t at) const;
  size_t Reference(size_t at) const;
  MbCartPoint3D Point(size_t at) const { return {Number(at), Number(at + 1), Number(at + 2)}; }
  MbVector3D Vector(size_t at) const { return {Number(at), Number(at + 1), Number(at + 2)}; }

 private:
  const IgesFile& m_file;
  size_t m_index;
};

// Makes the curves and surfaces of an IGES file, each once, in the units of the file. Each is in the coordinates of
// whatever uses it: its own transformation is applied.
class IgesGeometry {
 public:
  IgesGeometry(const IgesFile& file, WorkBudget& budget) : m_file(file), m_budget(budget) {}

  // From the coordinates of an entity to those around it, through its chain of transformations.
  MbMatrix3D Matrix(size_t index);
  // Null for a kind that is not translated, or a curve without extent.
  SPtr<MbCurve3D> Curve(size_t index);
  // Null for a kind that is not translated.
  SPtr<MbSurface> Surface(size_t index);

 private:
  // Counts how deep references nest while it lives.
  class Nesting {
   public:
    Nesting(IgesGeometry& geometry, size_t index);
    ~Nesting() { --m_depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    int& m_depth;
  };

  IgesParameters Parameters(size_t index) const { return {m_file, index}; }
  // Made once, in the coordinates around the entity.
  template <class Made>
  SPtr<Made> Once(std::unordered_map<size_t, SPtr<Made>>& known, size_t index,
                  SPtr<Made> (IgesGeometry::*make)(size_t));
  MbMatrix3D OwnMatrix(size_t index);
  SPtr<MbCurve3D> NewCurve(size_t index);
  SPtr<MbCurve3D> Composite(const IgesParameters& parameters);
  SPtr<MbCurve3D> Conic(const IgesParameters& parameters);
  SPtr<MbCurve3D> CopiousData(const IgesParameters& parameters);
  SPtr<MbCurve3D> CubicSpline(const IgesParameters& parameters);
  SPtr<MbCurve3D> Spline(const IgesParameters& parameters);
  SPtr<MbCurve3D> Arc(const IgesParameters& parameters);
  SPtr<MbCurve3D> Line(const IgesParameters& parameters);
  SPtr<MbCurve3D> CurveOnSurface(const IgesParameters& parameters);
  SPtr<MbSurface> NewSurface(size_t index);
  SPtr<MbSurface> SplineSurface(const IgesParameters& parameters);
  SPtr<MbSurface> Revolution(const IgesParameters& parameters);
  SPtr<MbSurface> Tabulated(const IgesParameters& parameters);
  SPtr<MbSurface> Ruled(const IgesParameters& parameters);
  SPtr<MbSurface> Elementary(const IgesParameters& parameters);
  SPtr<MbSurface> Offset(const IgesParameters& parameters);
  MbCartPoint3D PointEntity(size_t index);
  MbVector3D DirectionEntity(size_t index);
  MbPlacement3D PlacementOf(const IgesParameters& parameters, size_t point, size_t axis, size_t reference);

  const IgesFile& m_file;
  WorkBudget& m_budget;
  int m_nesting = 0;
  std::unordered_map<size_t, SPtr<MbCurve3D>> m_curves;
  std::unordered_map<size_t, SPtr<MbSurface>> m_surfaces;
};

}  // namespace q7g::exchange
