#include "ZEQIfcReader/IfcReaderOS/Solids/SolidDispatch.h"

#include "ZEQIfcReader/IfcReaderOS/Coordinates.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/BooleanSolids.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/BrepSolids.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/CsgSolids.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/DirectrixSweeps.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/SweptSolids.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/TriangulatedFaceSet.h"
#include "ifc/classes/IfcBooleanClippingResult.h"
#include "ifc/classes/IfcBoundingBox.h"
#include "ifc/classes/IfcCsgPrimitive3D.h"
#include "ifc/classes/IfcCsgSolid.h"
#include "ifc/classes/IfcExtrudedAreaSolidTapered.h"
#include "ifc/classes/IfcFaceBasedSurfaceModel.h"
#include "ifc/classes/IfcFixedReferenceSweptAreaSolid.h"
#include "ifc/classes/IfcGeometricSet.h"
#include "ifc/classes/IfcManifoldSolidBrep.h"
#include "ifc/classes/IfcPolygonalFaceSet.h"
#include "ifc/classes/IfcRevolvedAreaSolidTapered.h"
#include "ifc/classes/IfcSectionedSpine.h"
#include "ifc/classes/IfcShellBasedSurfaceModel.h"
#include "ifc/classes/IfcSurfaceCurveSweptAreaSolid.h"
#include "ifc/classes/IfcSweptDiskSolid.h"
#include "ifc/classes/IfcTriangulatedFaceSet.h"

namespace ZEQ::solid {
namespace {

SPtr<MbSolid> ConvertSweep(const IfcRepresentationItem* item, const IfcConverter& converter) {
  const IfcUnitsConverter& units = converter.units;
  if (const auto* solid = As<IfcExtrudedAreaSolidTapered>(item)) return convExtrudedAreaSolidTapered(*solid, units);
  if (const auto* solid = As<IfcExtrudedAreaSolid>(item))
    return convExtrudedAreaSolid(*solid, units, *converter.sections);
  if (const auto* solid = As<IfcRevolvedAreaSolidTapered>(item)) return convRevolvedAreaSolidTapered(*solid, units);
  if (const auto* solid = As<IfcRevolvedAreaSolid>(item))
    return convRevolvedAreaSolid(*solid, units, *converter.sections);
  if (const auto* solid = As<IfcSurfaceCurveSweptAreaSolid>(item)) return convSurfaceCurveSweptAreaSolid(*solid, units);
  if (const auto* solid = As<IfcFixedReferenceSweptAreaSolid>(item))
    return convFixedReferenceSweptAreaSolid(*solid, units);
  if (const auto* solid = As<IfcSweptDiskSolid>(item)) return convSweptDiskSolid(*solid, units);
  if (const auto* spine = As<IfcSectionedSpine>(item)) return convSectionedSpine(*spine, units);
  return nullptr;
}

// Not inlined, so that its variables do not weigh on every level of a long chain of Boolean results.
[[gnu::noinline]] SPtr<MbSolid> ConvertLeaf(const IfcRepresentationItem* item, const IfcConverter& converter,
                                            const MeshPolicy& policy) {
  const IfcUnitsConverter& units = converter.units;
  if (const auto* box = As<IfcBoundingBox>(item)) {
    return box->m_Corner ? csg::convBoundingBox(*box, MbPlacement3D(geom::ReadPoint<3>(box->m_Corner))) : nullptr;
  }
  if (const auto* primitive = As<IfcCsgPrimitive3D>(item)) return convCsgPrimitive3D(*primitive);
  if (const auto* set = As<IfcGeometricSet>(item)) return convGeometricSet(*set, converter);
  if (const auto* model = As<IfcFaceBasedSurfaceModel>(item))
    return convConnectedFaceSets(model->m_FbsmFaces, units, policy);
  if (const auto* model = As<IfcShellBasedSurfaceModel>(item)) return convShellBasedSurfaceModel(*model, units, policy);
  if (const auto* brep = As<IfcManifoldSolidBrep>(item)) return convManifoldSolidBrep(*brep, units, policy);
  if (const auto* set = As<IfcTriangulatedFaceSet>(item)) return convTriangulatedFaceSet(*set);
  if (const auto* set = As<IfcPolygonalFaceSet>(item)) return convPolygonalFaceSet(*set, units, policy);
  return ConvertSweep(item, converter);
}

}  // namespace

SPtr<MbSolid> convSolid(const IfcRepresentationItem* item, const IfcConverter& converter, const MeshPolicy& policy,
                        const Conversion& conversion) {
  return conversion.EnterOnce(item, [&](const Conversion& inner) {
    if (const auto* result = As<IfcBooleanClippingResult>(item))
      return convBooleanClippingResult(*result, converter, inner);
    if (const auto* result = As<IfcBooleanResult>(item)) return convBooleanResult(*result, converter, inner);
    if (const auto* solid = As<IfcCsgSolid>(item)) return convCsgSolid(*solid, converter, inner);
    return ConvertLeaf(item, converter, policy);
  });
}

std::shared_ptr<MbModel> convModel(const IfcRepresentationItem* item, const IfcConverter& converter,
                                   const MeshPolicy& policy) {
  auto model = std::make_shared<MbModel>();
  const IfcConverter withoutCache(converter.units, false, converter.sections);
  const SPtr<MbSolid> solid = UnlessEmpty(convSolid(item, withoutCache, policy, converter.units));
  if (!solid) return model;
  model->AddItem(MakeSPtr<MbInstance>(solid, MbPlacement3D()));
  const auto* disk = As<IfcSweptDiskSolid>(item);
  if (const SPtr<MbCurve3D> axis = disk ? convSweptDiskSolidDirection(*disk, converter.units) : nullptr) {
    model->AddItem(MakeSPtr<MbSpaceInstance>(axis));
  }
  return model;
}

}  // namespace ZEQ::solid
