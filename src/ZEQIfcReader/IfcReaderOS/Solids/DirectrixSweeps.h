#pragma once

#include "ZEQIfcReader/IfcReaderOS/ZEQIfcUnitsConverter.h"
#include "ifc/Forward.h"
#include "q7g/model/Solid.h"

// What cannot be converted gives null.
namespace ZEQ::solid {

// The X axis of the profile follows the normal of the reference surface.
SPtr<MbSolid> convSurfaceCurveSweptAreaSolid(const IfcSurfaceCurveSweptAreaSolid& solid,
                                             const IfcUnitsConverter& units);
SPtr<MbSolid> convFixedReferenceSweptAreaSolid(const IfcFixedReferenceSweptAreaSolid& solid,
                                               const IfcUnitsConverter& units);

// Along its spine. Its corners are mitred, never filleted.
SPtr<MbSolid> convSweptDiskSolid(const IfcSweptDiskSolid& solid, const IfcUnitsConverter& units);
// The curve that the disk is swept along: a bounded directrix whole, whatever the parameters say; another between the
// parameters if both are given.
SPtr<MbCurve3D> SweptDiskSpine(const IfcSweptDiskSolid& solid, const IfcUnitsConverter& units);
// The directrix, between the parameters if both are given.
SPtr<MbCurve3D> convSweptDiskSolidDirection(const IfcSweptDiskSolid& solid, const IfcUnitsConverter& units);

}  // namespace ZEQ::solid
