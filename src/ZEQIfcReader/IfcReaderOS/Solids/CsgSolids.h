#pragma once

#include "ZEQIfcReader/IfcReaderOS/Solids/ZEQIfcConverter.h"

// What cannot be converted gives null.
namespace ZEQ::csg {

SPtr<MbSolid> convBlock(const IfcBlock& block, const MbPlacement3D& placement);
SPtr<MbSolid> convBoundingBox(const IfcBoundingBox& box, const MbPlacement3D& placement);
SPtr<MbSolid> convRectangularPyramid(const IfcRectangularPyramid& pyramid, const MbPlacement3D& placement);
SPtr<MbSolid> convRightCircularCone(const IfcRightCircularCone& cone, const MbPlacement3D& placement);
SPtr<MbSolid> convRightCircularCylinder(const IfcRightCircularCylinder& cylinder, const MbPlacement3D& placement);
SPtr<MbSolid> convSphere(const IfcSphere& sphere, const MbPlacement3D& placement);

}  // namespace ZEQ::csg

namespace ZEQ::solid {

SPtr<MbSolid> convCsgPrimitive3D(const IfcCsgPrimitive3D& primitive);
SPtr<MbSolid> convCsgSolid(const IfcCsgSolid& solid, const IfcConverter& converter, const Conversion& conversion);
// One face for each bounded surface of the set. Its points and curves give nothing.
SPtr<MbSolid> convGeometricSet(const IfcGeometricSet& set, const IfcConverter& converter);

}  // namespace ZEQ::solid
