#include "ZEQIfcReader/IfcReaderOS/Solids/SweptSolids.h"

#include <algorithm>

#include "ZEQIfcReader/IfcReaderOS/Coordinates.h"
#include "ZEQIfcReader/IfcReaderOS/Profiles/Profiles.h"
#include "ZEQIfcReader/IfcReaderOS/Profiles/SurfaceCurves.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcTransformation.h"
#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"
#include "ifc/classes/IfcCompositeCurve.h"
#include "ifc/classes/IfcExtrudedAreaSolidTapered.h"
#include "ifc/classes/IfcRevolvedAreaSolidTapered.h"
#include "ifc/classes/IfcSectionedSpine.h"
#include "q7g/booleans/FreeRevolution.h"
#include "q7g/construction/Construction.h"
#include "q7g/curves/Arc.h"

namespace ZEQ::solid {
namespace {

using Sections = std::vector<LoftSection>;

constexpr MbSNameMaker kLoftNameMaker{508};

MbVector3D DirectionOf(const IfcExtrudedAreaSolid& solid, const MbPlacement3D& position) {
  return position.GetVectorFrom(geom::ReadDirection<3>(solid.m_ExtrudedDirection));
}

MbAxis3D AxisOf(const IfcRevolvedAreaSolid& solid, const MbPlacement3D& position) {
  const MbAxis3D axis = geom::convAxis1Placement(solid.m_Axis);
  return {position.GetPointFrom(axis.origin), position.GetVectorFrom(axis.direction)};
}

SPtr<MbSolid> Loft(std::span<const MbPlacement3D> placements, const Sections& sections, const MbCurve3D* spine) {
  SPtr<MbSolid> solid;
  LoftedSolid(placements, sections, spine, kLoftNameMaker, solid);
  return solid;
}

// For each profile, the contours of its first region. None if a profile fails.
Sections SectionsOf(std::span<const IfcProfileDef* const> profiles, const IfcUnitsConverter& units, bool onlyRegion) {
  Sections sections;
  for (const IfcProfileDef* profile : profiles) {
    const prof::Section section = prof::convProfile(profile, units, MbPlacement3D());
    const size_t regionCount = section ? section->GetRegions().size() : 0;
    if (regionCount == 0 || (onlyRegion && regionCount > 1)) return {};
    sections.push_back(section->GetRegions().front().contours);
  }
  return sections;
}

template <class Tapered>
Sections EndSections(const Tapered& solid, const IfcUnitsConverter& units) {
  return SectionsOf(std::array{solid.m_SweptArea, solid.m_EndSweptArea}, units, true);
}

// The same sections about another origin: the middle of the first.
void Centre(Sections& sections, MbPlacement3D& placement) {
  const MbCartPoint centre = sections.front().front()->GetBox().GetCentre();
  placement.SetOrigin(placement.GetPointFrom(centre));
  for (LoftSection& section : sections) {
    for (SPtr<MbContour>& contour : section) {
      contour = StaticCast<MbContour>(contour->Transformed(MbMatrix::Translation(-ToVector(centre))));
    }
  }
}

void DropVoidsUnlessTheyMatch(Sections& sections) {
  const auto differ = [](const LoftSection& one, const LoftSection& next) { return one.size() != next.size(); };
  if (std::ranges::adjacent_find(sections, differ) == sections.end()) return;
  for (LoftSection& section : sections) section.resize(1);
}

}  // namespace

SPtr<MbSolid> convExtrudedAreaSolid(const IfcExtrudedAreaSolid& solid, const IfcUnitsConverter& units,
                                    prof::SweptSections& sections) {
  const MbPlacement3D position = geom::convPlacement3D(solid.m_Position);
  ExtrusionValues values;
  const auto plans = sections.Planned(solid.m_SweptArea, units, values);
  if (!plans) return nullptr;
  values.side1 = *solid.m_Depth;
  SPtr<MbSolid> result;
  ExtrusionSolid(*plans, position, DirectionOf(solid, position), values, SolidNameMaker, result);
  return result;
}

SPtr<MbSolid> convRevolvedAreaSolid(const IfcRevolvedAreaSolid& solid, const IfcUnitsConverter& units,
                                    prof::SweptSections& sections) {
  const MbPlacement3D position = geom::convPlacement3D(solid.m_Position);
  RevolutionValues values;
  const prof::Section section = sections.Placed(solid.m_SweptArea, units, position, values);
  if (!section || !solid.m_Axis) return nullptr;
  values.side1 = units.GetAngle(*solid.m_Angle);
  SPtr<MbSolid> result;
  FreeRevolutionSolid(*section, AxisOf(solid, position), values, SolidNameMaker, result);
  return result;
}

SPtr<MbSolid> convExtrudedAreaSolidTapered(const IfcExtrudedAreaSolidTapered& solid, const IfcUnitsConverter& units) {
  const Sections sections = EndSections(solid, units);
  if (sections.empty()) return nullptr;
  const MbPlacement3D start = geom::convPlacement3D(solid.m_Position);
  const MbPlacement3D end = start * MbMatrix3D::Translation(DirectionOf(solid, start) * *solid.m_Depth);
  return Loft(std::array{start, end}, sections, nullptr);
}

SPtr<MbSolid> convRevolvedAreaSolidTapered(const IfcRevolvedAreaSolidTapered& solid, const IfcUnitsConverter& units) {
  Sections sections = EndSections(solid, units);
  const double angle = units.GetAngle(*solid.m_Angle);
  if (sections.empty() || !solid.m_Axis || angle == 0 || !std::isfinite(angle)) return nullptr;
  MbPlacement3D start = geom::convPlacement3D(solid.m_Position);
  const MbAxis3D axis = AxisOf(solid, start);
  // The origin of the position often lies on the axis, where it has no path to guide the loft.
  Centre(sections, start);
  const SPtr<MbArc3D> path = ArcAbout(axis, start.GetOrigin(), angle);
  return Loft(std::array{start, start * MbMatrix3D::Rotation(axis, angle)}, sections, path.get());
}

SPtr<MbSolid> convSectionedSpine(const IfcSectionedSpine& spine, const IfcUnitsConverter& units) {
  const SPtr<MbCurve3D> path = surfcrv::convCurve3D(spine.m_SpineCurve, units);
  const size_t count = spine.m_CrossSectionPositions.size();
  if (!path || spine.m_CrossSections.size() < count) return nullptr;
  Sections sections = SectionsOf({spine.m_CrossSections.data(), count}, units, false);
  DropVoidsUnlessTheyMatch(sections);
  std::vector<MbPlacement3D> placements;
  for (const IfcAxis2Placement3D* position : spine.m_CrossSectionPositions) {
    placements.push_back(geom::convPlacement3D(position));
  }
  return Loft(placements, sections, path.get());
}

}  // namespace ZEQ::solid
