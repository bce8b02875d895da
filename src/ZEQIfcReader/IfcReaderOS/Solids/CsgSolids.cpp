#include "ZEQIfcReader/IfcReaderOS/Solids/CsgSolids.h"

#include "ZEQIfcReader/IfcReaderOS/Profiles/SurfaceCurves.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/BooleanSolids.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcTransformation.h"
#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"
#include "ifc/classes/IfcBlock.h"
#include "ifc/classes/IfcBooleanResult.h"
#include "ifc/classes/IfcBoundingBox.h"
#include "ifc/classes/IfcCsgSolid.h"
#include "ifc/classes/IfcGeometricSet.h"
#include "ifc/classes/IfcRectangularPyramid.h"
#include "ifc/classes/IfcRightCircularCone.h"
#include "ifc/classes/IfcRightCircularCylinder.h"
#include "ifc/classes/IfcSphere.h"
#include "ifc/classes/IfcSurface.h"
#include "q7g/construction/Construction.h"

namespace ZEQ::csg {
namespace {

SPtr<MbSolid> Elementary(ElementaryShellType type, std::vector<MbCartPoint3D> localPoints,
                         const MbPlacement3D& placement) {
  for (MbCartPoint3D& point : localPoints) point = placement.GetPointFrom(point);
  SPtr<MbSolid> solid;
  ElementarySolid(localPoints, type, SolidNameMaker, solid);
  return solid;
}

SPtr<MbSolid> Block(double x, double y, double z, const MbPlacement3D& placement) {
  return Elementary(et_Block, {{0, 0, 0}, {x, 0, 0}, {0, y, 0}, {0, 0, z}}, placement);
}

}  // namespace

SPtr<MbSolid> convBlock(const IfcBlock& block, const MbPlacement3D& placement) {
  return Block(*block.m_XLength, *block.m_YLength, *block.m_ZLength, placement);
}

SPtr<MbSolid> convBoundingBox(const IfcBoundingBox& box, const MbPlacement3D& placement) {
  return Block(*box.m_XDim, *box.m_YDim, *box.m_ZDim, placement);
}

SPtr<MbSolid> convRectangularPyramid(const IfcRectangularPyramid& pyramid, const MbPlacement3D& placement) {
  const double x = *pyramid.m_XLength, y = *pyramid.m_YLength;
  return Elementary(et_Pyramid, {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {x / 2, y / 2, *pyramid.m_Height}},
                    placement);
}

SPtr<MbSolid> convRightCircularCone(const IfcRightCircularCone& cone, const MbPlacement3D& placement) {
  return Elementary(et_Cone, {{0, 0, *cone.m_Height}, {0, 0, 0}, {*cone.m_BottomRadius, 0, 0}}, placement);
}

SPtr<MbSolid> convRightCircularCylinder(const IfcRightCircularCylinder& cylinder, const MbPlacement3D& placement) {
  return Elementary(et_Cylinder, {{0, 0, 0}, {0, 0, *cylinder.m_Height}, {*cylinder.m_Radius, 0, 0}}, placement);
}

SPtr<MbSolid> convSphere(const IfcSphere& sphere, const MbPlacement3D& placement) {
  return Elementary(et_Sphere, {{0, 0, 0}, {0, 0, *sphere.m_Radius}, {*sphere.m_Radius, 0, 0}}, placement);
}

}  // namespace ZEQ::csg

namespace ZEQ::solid {

SPtr<MbSolid> convCsgPrimitive3D(const IfcCsgPrimitive3D& primitive) {
  const MbPlacement3D placement = geom::convPlacement3D(primitive.m_Position);
  if (const auto* block = As<IfcBlock>(&primitive)) return csg::convBlock(*block, placement);
  if (const auto* pyramid = As<IfcRectangularPyramid>(&primitive))
    return csg::convRectangularPyramid(*pyramid, placement);
  if (const auto* cone = As<IfcRightCircularCone>(&primitive)) return csg::convRightCircularCone(*cone, placement);
  if (const auto* cylinder = As<IfcRightCircularCylinder>(&primitive))
    return csg::convRightCircularCylinder(*cylinder, placement);
  if (const auto* sphere = As<IfcSphere>(&primitive)) return csg::convSphere(*sphere, placement);
  return nullptr;
}

SPtr<MbSolid> convCsgSolid(const IfcCsgSolid& solid, const IfcConverter& converter, const Conversion& conversion) {
  if (const auto* result = As<IfcBooleanResult>(solid.m_TreeRootExpression))
    return convBooleanResult(*result, converter, conversion);
  const auto* primitive = As<IfcCsgPrimitive3D>(solid.m_TreeRootExpression);
  return primitive ? convCsgPrimitive3D(*primitive) : nullptr;
}

SPtr<MbSolid> convGeometricSet(const IfcGeometricSet& set, const IfcConverter& converter) {
  std::vector<SPtr<MbSolid>> sheets;
  for (const BuildingEntity* element : set.m_Elements) {
    SPtr<MbFace> face = FaceOnSurface(surfcrv::convSurface(As<IfcSurface>(element), converter.units));
    if (face) sheets.push_back(CreateSolidFromFace(std::move(face), false));
  }
  return GetMergedSolid(std::move(sheets), false);
}

}  // namespace ZEQ::solid
