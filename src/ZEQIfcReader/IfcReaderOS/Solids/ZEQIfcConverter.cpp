#include "ZEQIfcReader/IfcReaderOS/Solids/ZEQIfcConverter.h"

#include "ZEQIfcReader/IfcReaderOS/Solids/DirectrixSweeps.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/SolidDispatch.h"
#include "ZEQKernel/Diagnostics.h"
#include "ifc/classes/IfcFaceBasedSurfaceModel.h"
#include "ifc/classes/IfcFacetedBrepWithVoids.h"
#include "ifc/classes/IfcPolygonalFaceSet.h"
#include "ifc/classes/IfcShellBasedSurfaceModel.h"
#include "ifc/classes/IfcSweptDiskSolid.h"

namespace ZEQ {
namespace {

bool SuitsMeshProcessor(const IfcRepresentationItem* item) {
  return IsExactly<IfcFacetedBrepWithVoids>(item) || IsExactly<IfcFacetedBrep>(item) ||
         IsExactly<IfcFaceBasedSurfaceModel>(item) || IsExactly<IfcShellBasedSurfaceModel>(item) ||
         IsExactly<IfcPolygonalFaceSet>(item);
}

template <class Convert>
SPtr<MbSolid> ThroughCache(IfcConverter::Cache* cache, const IfcRepresentationItem* item, const Convert& convert) {
  if (!item) return nullptr;
  if (!cache) return convert();
  SPtr<MbSolid> solid = cache->Find(item->id());
  if (!solid) solid = convert();
  if (solid) cache->CacheSolid(item->id(), solid, false);
  return solid;
}

}  // namespace

SPtr<MbSolid> IfcConverter::Convert(const IfcRepresentationItem* item) const {
  return solid::UnlessEmpty(Convert(item, units));
}

SPtr<MbSolid> IfcConverter::Convert(const IfcRepresentationItem* item, const Conversion& conversion) const {
  return ThroughCache(cache.get(), item, [&] {
    return solid::convSolid(item, *this, solid::DefaultMeshProcessorConverter(), conversion);
  });
}

SPtr<MbSolid> IfcConverter::ConvertWithMeshProcessor(const IfcRepresentationItem* item,
                                                     const Qostra::MeshSimplificationImplParams& settings) const {
  return solid::UnlessEmpty(ThroughCache(cache.get(), item, [&] {
    if (!SuitsMeshProcessor(item)) return SPtr<MbSolid>();
    return solid::convSolid(item, *this, solid::IfcMeshProcessorSolidConverter(settings), units);
  }));
}

SPtr<MbCurve3D> IfcConverter::ConvertSweptCurve(const IfcRepresentationItem* item) const {
  const auto* pDisk = As<IfcSweptDiskSolid>(item);
  if (!ZEQ_ASSERT(pDisk)) return nullptr;
  SPtr<MbCurve3D> pBaseCurve = solid::SweptDiskSpine(*pDisk, units);
  ZEQ_ASSERT(pBaseCurve);
  return pBaseCurve;
}

std::shared_ptr<MbModel> IfcConverter::ConvertAsModel(const IfcRepresentationItem* item) const {
  return solid::convModel(item, *this, solid::DefaultMeshProcessorConverter());
}

void IfcConverter::AddInCache(const IfcRepresentationItem* item) const {
  if (cache) Convert(item);
}

}  // namespace ZEQ
