#pragma once

#include "ZEQIfcReader/IfcReaderOS/Conversion.h"
#include "ifc/Forward.h"
#include "q7g/surfaces/Surface.h"

// Any IFC curve in space and any IFC surface, those that lie on other surfaces included.
// What cannot be converted gives null. The first three accept null entities; the converters of one class do not.
namespace ZEQ::surfcrv {

// A plane curve lies in the XY plane.
SPtr<MbCurve3D> convCurve3D(const IfcCurve* curve, const Conversion& conversion);
SPtr<MbSurface> convSurface(const IfcSurface* surface, const Conversion& conversion);
// A plane curve laid on the reference surface of a sweep, as an `MbSurfaceCurve`. On a surface of linear extrusion it
// is that surface's own curve, whatever `curve` says.
SPtr<MbCurve3D> getCurveOnSurface(const IfcCurve* curve, const IfcSurface* surface, const Conversion& conversion);

SPtr<MbCurve3D> convPcurve(const IfcPcurve* curve, const Conversion& conversion);
// From its first and last curve on a surface; its curve in space stands in when there is none, or one fails.
SPtr<MbCurve3D> convSurfaceCurve(const IfcSurfaceCurve* curve, const Conversion& conversion);
// Boundaries that fail or are open are left out; null when none remains.
SPtr<MbSurface> convCurveBoundedSurface(const IfcCurveBoundedSurface* surface, const Conversion& conversion);

}  // namespace ZEQ::surfcrv
