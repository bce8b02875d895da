#pragma once

#include "ZEQIfcReader/IfcReaderOS/Conversion.h"
#include "ifc/Forward.h"

// IFC curves in space as kernel curves, except curves on surfaces, which `surfcrv::convCurve3D` adds.
// What cannot be converted gives null. The dispatcher accepts a null entity; the converters of one class do not.
namespace ZEQ::crv3d {

SPtr<MbCurve3D> convCurve3D(const IfcCurve* curve, const Conversion& conversion);

SPtr<MbCurve3D> convRationalBSplineCurveWithKnots(const IfcRationalBSplineCurveWithKnots* curve);
SPtr<MbCurve3D> convBSplineCurveWithKnots(const IfcBSplineCurveWithKnots* curve);
SPtr<MbCurve3D> convBSplineCurve(const IfcBSplineCurve* curve);
// Leaves out the segments that fail, and may so give an empty contour.
SPtr<MbCurve3D> convCompositeCurve(const IfcCompositeCurve* curve, const Conversion& conversion);
SPtr<MbCurve3D> getCompositeSegment3D(const IfcCompositeCurveSegment* segment, const Conversion& conversion);
SPtr<MbCurve3D> convReparametrisedCompositeCurveSegment3D(const IfcReparametrisedCompositeCurveSegment* segment,
                                                          const Conversion& conversion);
SPtr<MbCurve3D> convIndexedPolyCurve(const IfcIndexedPolyCurve* curve);
SPtr<MbCurve3D> convIfcPolyline(const IfcPolyline* curve);
// Null when the trims of an open basis are equal or run against the sense, or a trim point lies off the basis.
SPtr<MbCurve3D> convTrimmedCurve(const IfcTrimmedCurve* curve, const Conversion& conversion);
SPtr<MbCurve3D> convCircle(const IfcCircle* curve);
SPtr<MbCurve3D> convEllipse(const IfcEllipse* curve);
SPtr<MbCurve3D> convLine(const IfcLine* curve);
SPtr<MbCurve3D> convOffsetCurve3D(const IfcOffsetCurve3D* curve, const Conversion& conversion);

}  // namespace ZEQ::crv3d
