#pragma once

#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include "q7g/curves/Curve.h"
#include "q7g/surfaces/Surface.h"

// The curves and surfaces of Open CASCADE as ours. Kinds that we lack become splines.
// What cannot be converted throws a `Standard_Failure`.
namespace occt {

inline MbCartPoint3D FromOcct(const gp_Pnt& point) { return {point.X(), point.Y(), point.Z()}; }
inline MbVector3D FromOcct(const gp_Dir& direction) { return {direction.X(), direction.Y(), direction.Z()}; }

// The piece between two parameters.
SPtr<MbCurve3D> FromOcct(const Handle(Geom_Curve) & curve, double first, double last);

// Covers at least the area of parameters, and has the same normals.
SPtr<MbSurface> FromOcct(const Handle(Geom_Surface) & surface, const MbRect& area);

}  // namespace occt
