#pragma once

#include "ZEQIfcReader/IfcReaderOS/Conversion.h"
#include "ifc/Forward.h"
#include "q7g/surfaces/Surface.h"

// IFC surfaces as kernel surfaces with IFC's placement and parameter directions, except curve-bounded surfaces, which
// `surfcrv::convSurface` adds. What cannot be converted gives null. The dispatcher accepts a null entity; the
// converters of one class do not.
namespace ZEQ::surf {

SPtr<MbSurface> convSurface(const IfcSurface* surface, const Conversion& conversion);

SPtr<MbSurface> convRationalBSplineSurfaceWithKnots(const IfcRationalBSplineSurfaceWithKnots* surface);
SPtr<MbSurface> convBSplineSurfaceWithKnots(const IfcBSplineSurfaceWithKnots* surface);
SPtr<MbSurface> convBSplineSurface(const IfcBSplineSurface* surface);
// Inner boundaries that fail are left out.
SPtr<MbSurface> convCurveBoundedPlane(const IfcCurveBoundedPlane* surface, const Conversion& conversion);
SPtr<MbSurface> convRectangularTrimmedSurface(const IfcRectangularTrimmedSurface* surface,
                                              const Conversion& conversion);
// These sweep curve profiles only. A revolution leaves a profile curve in space, and its axis, unmoved by its position.
SPtr<MbSurface> convSurfaceOfLinearExtrusion(const IfcSurfaceOfLinearExtrusion* surface, const Conversion& conversion);
SPtr<MbSurface> convSurfaceOfRevolution(const IfcSurfaceOfRevolution* surface, const Conversion& conversion);
// The extrusion as the reference surface of a sweep: its curve is not moved by its position.
SPtr<MbSurface> convRevitSurfaceOfLinearExtrusion(const IfcSurfaceOfLinearExtrusion* surface,
                                                  const Conversion& conversion);

// Maps the (u, v) of the file, whose angles are in the model's unit, to the parameters of the converted surface.
MbMatrix ParameterScale(const MbSurface& surface, const IfcUnitsConverter& units);

}  // namespace ZEQ::surf
