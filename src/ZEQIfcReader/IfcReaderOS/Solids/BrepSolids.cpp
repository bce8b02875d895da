/*
 * Builds solids from face sets, surface models and manifold breps. Faces bounded by polygons go
 * through a faceted builder, from which the caller's mesh policy makes the solid; faces on
 * surfaces go through a shell or an advanced brep converter. Breps are told apart by class, and
 * both kinds with voids share one loop that subtracts the voids from the outer body. Only the
 * shells of faceted breps have their gaps patched afterwards.
 */
#include "ZEQIfcReader/IfcReaderOS/Solids/BrepSolids.h"

#include <algorithm>

#include "ZEQIfcReader/IfcReaderOS/BRep/ZEQIfcAdvancedBrepConverter.h"
#include "ZEQIfcReader/IfcReaderOS/BRep/ZEQIfcFacetedBRepConverter.h"
#include "ZEQIfcReader/IfcReaderOS/BRep/ZEQIfcShellBrepConverter.h"
#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"
#include "ifc/classes/IfcAdvancedBrepWithVoids.h"
#include "ifc/classes/IfcClosedShell.h"
#include "ifc/classes/IfcFaceBound.h"
#include "ifc/classes/IfcFaceSurface.h"
#include "ifc/classes/IfcFacetedBrepWithVoids.h"
#include "ifc/classes/IfcPolyLoop.h"
#include "ifc/classes/IfcShellBasedSurfaceModel.h"
#include "q7g/booleans/Booleans.h"
#include "q7g/topology/Stitching.h"

namespace ZEQ::solid {
namespace {

// The order of the steps matters: points are welded before edges are collected, so that
// neighbouring faces can share an edge although the file gives their corners as separate points. A
// template, because connected and polygonal face sets both come here.
template <class Faces>
SPtr<MbSolid> BuildFaceted(const Faces* faces, const IfcUnitsConverter& units, const MeshPolicy& policy) {
  if (!faces) return nullptr;
  IfcFacetedBRepConverter builder(units.GetMillimetresPerUnit());
  builder.CollectFaceData(faces);
  builder.WeldLoosePoints();
  builder.CollectEdgeData();
  return policy(builder);
}

// A shell that is meant to be closed may lack a sliver, where a face skips a corner of its neighbours.
SPtr<MbSolid> WithGapsFilled(const SPtr<MbSolid>& solid) {
  // Only an open solid with polygonal faces goes on; anything else, null included, is handed back
  // as it came.
  if (!solid || solid->IsClosed() || !solid->GetShell()->IsPolygonal()) return solid;
  std::vector<SPtr<MbFace>> faces = solid->GetShell()->GetFaces();
  const std::vector<SPtr<MbFace>> patches = PatchesForGaps(faces);
  if (patches.empty()) return solid;
  faces.insert(faces.end(), patches.begin(), patches.end());
  const SPtr<MbSolid> patched = CreateSolid(std::move(faces));
  // The patches count only if they close the solid completely; otherwise the unpatched one is
  // returned.
  return patched->IsClosed() ? patched : solid;
}

template <class Builder>
SPtr<MbSolid> BuildOnSurfaces(const IfcConnectedFaceSet* faces, const IfcUnitsConverter& units) {
  Builder builder(units);
  builder.AddFaceSet(faces);
  return builder.CreateSolid();
}

// Closed shells come out facing outward, so a void is an ordinary tool whichever way the file turns it.
template <class Brep, class ConvertShell>
SPtr<MbSolid> SubtractVoids(const Brep& brep, const ConvertShell& convertShell) {
  SPtr<MbSolid> solid = convertShell(brep.m_Outer);
  if (!solid) return nullptr;
  // The voids are taken out one after another, each from the result of the last. One that cannot
  // be converted or subtracted leaves the solid as it was, and the loop goes on.
  for (const IfcClosedShell* shell : brep.m_Voids) {
    const SPtr<MbSolid> cavity = convertShell(shell);
    // Declared inside the loop, so that the result for one void cannot be taken for that of the
    // next.
    SPtr<MbSolid> hollowed;
    if (cavity) BooleanResult(*solid, *cavity, bo_Difference, SolidNameMaker, hollowed);
    if (hollowed) solid = std::move(hollowed);
  }
  return solid;
}

}  // namespace

// One face on a surface, or one bound that is not an IfcPolyLoop, sends the whole set to the
// surface converter. A set without faces counts as faceted.
bool IsFacetedShell(const IfcConnectedFaceSet& faceSet) {
  const auto isPolygon = [](const IfcFaceBound* bound) { return Is<IfcPolyLoop>(bound->m_Bound); };
  return std::ranges::all_of(faceSet.m_CfsFaces, [&](const IfcFace* face) {
    return !Is<IfcFaceSurface>(face) && std::ranges::all_of(face->m_Bounds, isPolygon);
  });
}

SPtr<MbSolid> convConnectedFaceSets(std::span<const IfcConnectedFaceSet* const> faceSets,
                                    const IfcUnitsConverter& units, const MeshPolicy& policy) {
  std::vector<SPtr<MbSolid>> lumps;
  for (const IfcConnectedFaceSet* faceSet : faceSets) {
    SPtr<MbSolid> lump = IsFacetedShell(*faceSet) ? BuildFaceted(faceSet, units, policy)
                                                  : BuildOnSurfaces<brep::IfcShellBrepConverter>(faceSet, units);
    // A set that fails or yields no faces is left out, and the others are still merged.
    if (lump && lump->GetFacesCount() > 0) lumps.push_back(std::move(lump));
  }
  return GetMergedSolid(std::move(lumps), false);
}

SPtr<MbSolid> convShellBasedSurfaceModel(const IfcShellBasedSurfaceModel& model, const IfcUnitsConverter& units,
                                         const MeshPolicy& policy) {
  std::vector<const IfcConnectedFaceSet*> shells;
  for (const BuildingEntity* member : model.m_SbsmBoundary) {
    // Open and closed shells are both connected face sets and pass this cast; other members are
    // skipped.
    if (const auto* shell = As<IfcConnectedFaceSet>(member)) shells.push_back(shell);
  }
  return convConnectedFaceSets(shells, units, policy);
}

SPtr<MbSolid> convManifoldSolidBrep(const IfcManifoldSolidBrep& brep, const IfcUnitsConverter& units,
                                    const MeshPolicy& policy) {
  // The classes with voids derive from those without, so they must be tested first. In the other
  // order a hollow brep would match the plain class and lose its voids.
  if (const auto* hollow = As<IfcFacetedBrepWithVoids>(&brep)) return convFacetedBrepWithVoids(*hollow, units, policy);
  if (Is<IfcFacetedBrep>(&brep)) return ConvertFacetedBRepSolid(brep.m_Outer, units, policy);
  if (const auto* hollow = As<IfcAdvancedBrepWithVoids>(&brep)) return convAdvancedBrepWithVoids(*hollow, units);
  // A brep that is neither faceted nor advanced gives null.
  return Is<IfcAdvancedBrep>(&brep) ? convAdvancedBrepShell(brep.m_Outer, units) : nullptr;
}

SPtr<MbSolid> convAdvancedBrepShell(const IfcConnectedFaceSet* shell, const IfcUnitsConverter& units) {
  return BuildOnSurfaces<brep::IfcAdvancedBrepConverter>(shell, units);
}

SPtr<MbSolid> convAdvancedBrepWithVoids(const IfcAdvancedBrepWithVoids& brep, const IfcUnitsConverter& units) {
  return SubtractVoids(brep, [&](const IfcClosedShell* shell) { return convAdvancedBrepShell(shell, units); });
}

SPtr<MbSolid> ConvertFacetedBRepSolid(const IfcConnectedFaceSet* shell, const IfcUnitsConverter& units,
                                      const MeshPolicy& policy) {
  // Closing the shell may fail, and its gaps are then found where that failed.
  StitchingMemo memo;
  // Both steps run while the memo above is alive, which is what lets the second use what the first
  // found. A new memo is made for each shell, voids included.
  return WithGapsFilled(BuildFaceted(shell, units, policy));
}

SPtr<MbSolid> convFacetedBrepWithVoids(const IfcFacetedBrepWithVoids& brep, const IfcUnitsConverter& units,
                                       const MeshPolicy& policy) {
  return SubtractVoids(brep,
                       [&](const IfcClosedShell* shell) { return ConvertFacetedBRepSolid(shell, units, policy); });
}

SPtr<MbSolid> convPolygonalFaceSet(const IfcPolygonalFaceSet& faceSet, const IfcUnitsConverter& units,
                                   const MeshPolicy& policy) {
  // Gaps are not filled here, so whether an open mesh is accepted rests with the policy.
  return BuildFaceted(&faceSet, units, policy);
}

}  // namespace ZEQ::solid
