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
#include "q7g/construction/Construction.h"
#include "q7g/curves/Arc.h"

namespace ZEQ::solid {
namespace {

using Contours = std::vector<SPtr<MbContour>>;

constexpr MbSNameMaker kLoftNameMaker{508};

MbVector3D DirectionOf(const IfcExtrudedAreaSolid& solid, const MbPlacement3D& position) {
  return position.GetVectorFrom(geom::ReadDirection<3>(solid.m_ExtrudedDirection));
}

MbAxis3D AxisOf(const IfcRevolvedAreaSolid& solid, const MbPlacement3D& position) {
  const MbAxis3D axis = geom::convAxis1Placement(solid.m_Axis);
  return {position.GetPointFrom(axis.origin), position.GetVectorFrom(axis.direction)};
}

SPtr<MbSolid> Loft(std::span<const MbPlacement3D> placements, const Contours& contours, const MbCurve3D* spine) {
  SPtr<MbSolid> solid;
  LoftedSolid(placements, contours, spine, kLoftNameMaker, solid);
  return solid;
}

// The contours at the start and at the end; none unless both profiles are one contour.
template <class Tapered>
Contours EndContours(const Tapered& solid, const IfcUnitsConverter& units) {
  Contours contours;
  for (const IfcProfileDef* profile : {solid.m_SweptArea, solid.m_EndSweptArea}) {
    const prof::Section section = prof::convProfile(profile, units, MbPlacement3D());
    if (!section || section->CurvesCount() != 1) return {};
    contours.push_back(section->GetContour(0));
  }
  return contours;
}

// The same contours about another origin: the middle of the first.
void Centre(Contours& contours, MbPlacement3D& placement) {
  const MbCartPoint centre = contours.front()->GetBox().GetCentre();
  placement.SetOrigin(placement.GetPointFrom(centre));
  for (SPtr<MbContour>& contour : contours) {
    contour = StaticCast<MbContour>(contour->Transformed(MbMatrix::Translation(-ToVector(centre))));
  }
}

// For each section, the contours of its first region: the outer one, then the voids. None if a section fails.
std::vector<Contours> SectionsOf(const IfcSectionedSpine& spine, const IfcUnitsConverter& units) {
  std::vector<Contours> sections;
  for (size_t i = 0; i < spine.m_CrossSectionPositions.size(); ++i) {
    const prof::Section section = prof::convProfile(spine.m_CrossSections[i], units, MbPlacement3D());
    if (!section || section->GetRegions().empty()) return {};
    sections.push_back(section->GetRegions().front().contours);
  }
  return sections;
}

}  // namespace

SPtr<MbSolid> convExtrudedAreaSolid(const IfcExtrudedAreaSolid& solid, const IfcUnitsConverter& units) {
  const MbPlacement3D position = geom::convPlacement3D(solid.m_Position);
  ExtrusionValues values;
  const prof::Section section = prof::convProfile(solid.m_SweptArea, units, position, &values);
  if (!section) return nullptr;
  values.side1 = *solid.m_Depth;
  SPtr<MbSolid> result;
  ExtrusionSolid(*section, DirectionOf(solid, position), values, SolidNameMaker, result);
  return result;
}

SPtr<MbSolid> convRevolvedAreaSolid(const IfcRevolvedAreaSolid& solid, const IfcUnitsConverter& units) {
  const MbPlacement3D position = geom::convPlacement3D(solid.m_Position);
  RevolutionValues values;
  const prof::Section section = prof::convProfile(solid.m_SweptArea, units, position, &values);
  if (!section || !solid.m_Axis) return nullptr;
  values.side1 = units.GetAngle(*solid.m_Angle);
  SPtr<MbSolid> result;
  RevolutionSolid(*section, AxisOf(solid, position), values, SolidNameMaker, result);
  return result;
}

SPtr<MbSolid> convExtrudedAreaSolidTapered(const IfcExtrudedAreaSolidTapered& solid, const IfcUnitsConverter& units) {
  const Contours contours = EndContours(solid, units);
  if (contours.empty()) return nullptr;
  const MbPlacement3D start = geom::convPlacement3D(solid.m_Position);
  const MbPlacement3D end = start * MbMatrix3D::Translation(DirectionOf(solid, start) * *solid.m_Depth);
  return Loft(std::array{start, end}, contours, nullptr);
}

SPtr<MbSolid> convRevolvedAreaSolidTapered(const IfcRevolvedAreaSolidTapered& solid, const IfcUnitsConverter& units) {
  Contours contours = EndContours(solid, units);
  const double angle = units.GetAngle(*solid.m_Angle);
  if (contours.empty() || !solid.m_Axis || angle == 0 || !std::isfinite(angle)) return nullptr;
  MbPlacement3D start = geom::convPlacement3D(solid.m_Position);
  const MbAxis3D axis = AxisOf(solid, start);
  // The origin of the position often lies on the axis, where it has no path to guide the loft.
  Centre(contours, start);
  const SPtr<MbArc3D> path = ArcAbout(axis, start.GetOrigin(), angle);
  return Loft(std::array{start, start * MbMatrix3D::Rotation(axis, angle)}, contours, path.get());
}

SPtr<MbSolid> convSectionedSpine(const IfcSectionedSpine& spine, const IfcUnitsConverter& units) {
  const std::vector<Contours> sections = SectionsOf(spine, units);
  const SPtr<MbCurve3D> path = surfcrv::convCurve3D(spine.m_SpineCurve, units);
  if (sections.empty() || !path) return nullptr;
  std::vector<MbPlacement3D> placements;
  for (const IfcAxis2Placement3D* position : spine.m_CrossSectionPositions)
    placements.push_back(geom::convPlacement3D(position));
  const auto loftThrough = [&](size_t contour) {
    Contours contours;
    for (const Contours& section : sections) contours.push_back(section[contour]);
    return Loft(placements, contours, path.get());
  };

  const size_t count = sections.front().size();
  const bool voidsMatch =
      std::ranges::all_of(sections, [&](const Contours& section) { return section.size() == count; });
  std::vector<SPtr<MbSolid>> voids;
  for (size_t contour = 1; voidsMatch && contour < count; ++contour) voids.push_back(loftThrough(contour));
  return GetDifferenceSolid(loftThrough(0), std::move(voids), false);
}

}  // namespace ZEQ::solid
