#pragma once

#include "ZEQIfcReader/IfcReaderOS/Conversion.h"
#include "ifc/Forward.h"
#include "q7g/curves/Contour.h"

// IFC curves in a plane as kernel curves. What cannot be converted gives null.
// The first three accept a null entity; the converters of one class do not.
namespace ZEQ::crv2d {

// Gaps up to this length, in the model's unit, are closed in a contour.
inline constexpr double kContourTolerance = 0.0005;

SPtr<MbCurve> convCurve2D(const IfcCurve* curve, const Conversion& conversion);
// The curve as an outline: its small gaps closed, and closed when its ends then meet. It may be open or empty.
SPtr<MbContour> convContour2D(const IfcCurve* curve, const Conversion& conversion);
// The curve as the boundary of an area: closed whatever gaps it has, and null rather than empty. A curve in
// space is seen from above.
SPtr<MbContour> convClosedContour2D(const IfcCurve* curve, const Conversion& conversion);

SPtr<MbCurve> convRationalBSplineCurveWithKnots(const IfcRationalBSplineCurveWithKnots* curve);
SPtr<MbCurve> convBSplineCurveWithKnots(const IfcBSplineCurveWithKnots* curve);
SPtr<MbCurve> convBSplineCurve(const IfcBSplineCurve* curve);
// Leaves out the segments that fail, and may so give an empty contour.
SPtr<MbCurve> convCompositeCurve(const IfcCompositeCurve* curve, const Conversion& conversion);
SPtr<MbCurve> getCompositeSegment2D(const IfcCompositeCurveSegment* segment, const Conversion& conversion);
SPtr<MbCurve> convReparametrisedCompositeCurveSegment2D(const IfcReparametrisedCompositeCurveSegment* segment,
                                                        const Conversion& conversion);
SPtr<MbCurve> convIndexedPolyCurve(const IfcIndexedPolyCurve* curve);
SPtr<MbCurve> convPolyline(const IfcPolyline* curve);
SPtr<MbCurve> convTrimmedCurve(const IfcTrimmedCurve* curve, const Conversion& conversion);
SPtr<MbCurve> convCircle(const IfcCircle* curve);
SPtr<MbCurve> convEllipse(const IfcEllipse* curve);
// A line whose vector is not of length 1 gives the segment along that vector.
SPtr<MbCurve> convLine(const IfcLine* curve);
SPtr<MbCurve> convOffsetCurve2D(const IfcOffsetCurve2D* curve, const Conversion& conversion);

}  // namespace ZEQ::crv2d
