#pragma once

#include <span>

#include "ZEQIfcReader/IfcReaderOS/Solids/ZEQIfcMeshProcessorSolidConverter.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcUnitsConverter.h"

// What cannot be converted gives null. A void that cannot be converted or subtracted is left out.
namespace ZEQ::solid {

// Whether the set has only faces without a surface, bounded by poly loops.
bool IsFacetedShell(const IfcConnectedFaceSet& faceSet);

// One solid whose lumps are the shells, as they are.
SPtr<MbSolid> convConnectedFaceSets(std::span<const IfcConnectedFaceSet* const> faceSets,
                                    const IfcUnitsConverter& units, const MeshPolicy& policy);
SPtr<MbSolid> convShellBasedSurfaceModel(const IfcShellBasedSurfaceModel& model, const IfcUnitsConverter& units,
                                         const MeshPolicy& policy);

SPtr<MbSolid> convManifoldSolidBrep(const IfcManifoldSolidBrep& brep, const IfcUnitsConverter& units,
                                    const MeshPolicy& policy);
SPtr<MbSolid> convAdvancedBrepShell(const IfcConnectedFaceSet* shell, const IfcUnitsConverter& units);
SPtr<MbSolid> convAdvancedBrepWithVoids(const IfcAdvancedBrepWithVoids& brep, const IfcUnitsConverter& units);
SPtr<MbSolid> ConvertFacetedBRepSolid(const IfcConnectedFaceSet* shell, const IfcUnitsConverter& units,
                                      const MeshPolicy& policy);
SPtr<MbSolid> convFacetedBrepWithVoids(const IfcFacetedBrepWithVoids& brep, const IfcUnitsConverter& units,
                                       const MeshPolicy& policy);

SPtr<MbSolid> convPolygonalFaceSet(const IfcPolygonalFaceSet& faceSet, const IfcUnitsConverter& units,
                                   const MeshPolicy& policy);

}  // namespace ZEQ::solid
