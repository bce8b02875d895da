/*
 * Turns IFC profile definitions into swept sections, choosing the converter by the class of the
 * entity. `convProfile` and `convProfileLines` both go through `Convert`, which dispatches in
 * `ConvertByClass` and charges the segments of the result; composite and derived profiles call
 * `Convert` again for their members or parent. `SweptSections` keeps results by profile pointer:
 * `Find` converts in the default plane, `Placed` puts a copy where a sweep needs it, and `Planned`
 * adds the section plans. Its map is touched only under the mutex, while conversion and planning
 * run outside it.
 */
#include "ZEQIfcReader/IfcReaderOS/Profiles/Profiles.h"

#include "ZEQIfcReader/IfcReaderOS/Curves/Curves2D.h"
#include "ZEQIfcReader/IfcReaderOS/Profiles/SimpleProfiles.h"
#include "ZEQIfcReader/IfcReaderOS/Profiles/SteelProfiles.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcTransformation.h"
#include "ZEQKernel/Diagnostics.h"
#include "ifc/classes/IfcArbitraryProfileDefWithVoids.h"
#include "ifc/classes/IfcAsymmetricIShapeProfileDef.h"
#include "ifc/classes/IfcBoundedCurve.h"
#include "ifc/classes/IfcCShapeProfileDef.h"
#include "ifc/classes/IfcCenterLineProfileDef.h"
#include "ifc/classes/IfcCircleHollowProfileDef.h"
#include "ifc/classes/IfcCompositeProfileDef.h"
#include "ifc/classes/IfcEllipseProfileDef.h"
#include "ifc/classes/IfcIShapeProfileDef.h"
#include "ifc/classes/IfcLShapeProfileDef.h"
#include "ifc/classes/IfcMirroredProfileDef.h"
#include "ifc/classes/IfcRectangleHollowProfileDef.h"
#include "ifc/classes/IfcRoundedRectangleProfileDef.h"
#include "ifc/classes/IfcTShapeProfileDef.h"
#include "ifc/classes/IfcTrapeziumProfileDef.h"
#include "ifc/classes/IfcUShapeProfileDef.h"
#include "ifc/classes/IfcZShapeProfileDef.h"
#include "q7g/curves/PlaneCurves.h"

namespace ZEQ::prof {
namespace {

// Without sweep values, a centre line gives either the closed outline of its wall or its open line.
enum class CentreLine { kOutline, kLine };

Section Convert(const IfcProfileDef* profile, const Conversion& conversion, const MbPlacement3D& placement,
                SweptValuesAndSides* sweepValues, CentreLine centreLine);

// Converts the open line first and then decides whether to thicken it. With sweep values the line
// stays open and the sweep makes the wall: a thickness of 200 writes 100 to each side. Those
// values are written before the line is converted, so they are set even if null comes back.
Section ConvertCentreLine(const IfcCenterLineProfileDef* profile, const MbPlacement3D& placement,
                          const Conversion& conversion, SweptValuesAndSides* sweepValues, CentreLine centreLine) {
  const double half = *profile->m_Thickness / 2;
  if (sweepValues && profile->m_Thickness) sweepValues->thickness1 = sweepValues->thickness2 = half;
  const Section line = convArbitraryOpenProfileDef(profile, placement, conversion);
  // Written as `!(half > 0)` so that a NaN thickness, like zero or a negative one, leaves the open
  // line instead of reaching `ThickenedOutline`.
  if (!line || sweepValues || centreLine == CentreLine::kLine || !(half > 0)) return line;
  return std::make_shared<MbSweptData>(placement, ThickenedOutline(*line->GetContour(0), half, half));
}

// The first match wins, so a subclass must be tested before its base: the hollow circle before the
// circle, and the hollow and rounded rectangles before the plain one. In the other order a hollow
// rectangle would come out solid. Only the L, T and U shapes take the units, which they need for
// the angles of their slopes. An unlisted class gives null.
Section ConvertParameterized(const IfcProfileDef* profile, const MbPlacement3D& at, const IfcUnitsConverter& units) {
  if (const auto* shape = As<IfcAsymmetricIShapeProfileDef>(profile)) return convAsymmetricIShapeProfileDef(shape, at);
  if (const auto* shape = As<IfcCircleHollowProfileDef>(profile)) return convCircleHollowProfileDef(shape, at);
  if (const auto* shape = As<IfcCircleProfileDef>(profile)) return convCircleProfileDef(shape, at);
  if (const auto* shape = As<IfcCShapeProfileDef>(profile)) return convCShapeProfileDef(shape, at);
  if (const auto* shape = As<IfcEllipseProfileDef>(profile)) return convEllipseProfileDef(shape, at);
  if (const auto* shape = As<IfcIShapeProfileDef>(profile)) return convIShapeProfileDef(shape, at);
  if (const auto* shape = As<IfcLShapeProfileDef>(profile)) return convLShapeProfileDef(shape, at, units);
  if (const auto* shape = As<IfcRectangleHollowProfileDef>(profile)) return convRectangleHollowProfileDef(shape, at);
  if (const auto* shape = As<IfcRoundedRectangleProfileDef>(profile)) return convRoundedRectangleProfileDef(shape, at);
  if (const auto* shape = As<IfcRectangleProfileDef>(profile)) return convRectangleProfileDef(shape, at);
  if (const auto* shape = As<IfcTrapeziumProfileDef>(profile)) return convTrapeziumProfileDef(shape, at);
  if (const auto* shape = As<IfcTShapeProfileDef>(profile)) return convTShapeProfileDef(shape, at, units);
  if (const auto* shape = As<IfcUShapeProfileDef>(profile)) return convUShapeProfileDef(shape, at, units);
  if (const auto* shape = As<IfcZShapeProfileDef>(profile)) return convZShapeProfileDef(shape, at);
  return nullptr;
}

// Gathers the regions of all members side by side in one section, without uniting them. Members
// get no sweep values, since a single pair could not describe centre lines of different thickness;
// `centreLine` decides whether such members become outlines or stay lines.
Section Composite(const IfcCompositeProfileDef& profile, const MbPlacement3D& placement, const Conversion& conversion,
                  CentreLine centreLine) {
  auto section = std::make_shared<MbSweptData>();
  for (const IfcProfileDef* member : profile.m_Profiles) {
    const Section part = Convert(member, conversion, placement, nullptr, centreLine);
    // A member that fails is skipped, so the section may end up with no regions, but it is not
    // null.
    if (!part) continue;
    for (const MbSweptData::Region& region : part->GetRegions()) section->AddData(region.placement, region.contours);
  }
  return section;
}

// The parent is converted anew rather than taken from `SweptSections`, whose contours are shared
// and must not be transformed in place. As in `Composite`, no sweep values are passed on, so a
// centre line below a derived profile is thickened here or stays a line.
Section TransformedParent(const IfcDerivedProfileDef& profile, const MbMatrix& matrix, const MbPlacement3D& placement,
                          const Conversion& conversion, CentreLine centreLine) {
  Section section = Convert(profile.m_ParentProfile, conversion, placement, nullptr, centreLine);
  if (section) section->Transform(matrix);
  return section;
}

// About the Y axis.
MbMatrix Mirror() { return MbMatrix({}, {-1, 0}, {0, 1}); }

// The order matters here too: profiles with voids are also closed profiles, centre lines are also
// open profiles, and mirrored profiles are also derived ones. Testing the base first would lose
// the voids, the thickness or the mirroring. Whatever is left goes to the parameterized shapes.
Section ConvertByClass(const IfcProfileDef* profile, const MbPlacement3D& at, const Conversion& conversion,
                       SweptValuesAndSides* sweepValues, CentreLine centreLine) {
  if (const auto* voided = As<IfcArbitraryProfileDefWithVoids>(profile)) {
    return convArbitraryProfileDefWithVoids(voided, at, conversion);
  }
  if (const auto* closed = As<IfcArbitraryClosedProfileDef>(profile)) {
    return convArbitraryClosedProfileDef(closed, at, conversion);
  }
  if (const auto* line = As<IfcCenterLineProfileDef>(profile))
    return ConvertCentreLine(line, at, conversion, sweepValues, centreLine);
  if (const auto* open = As<IfcArbitraryOpenProfileDef>(profile))
    return convArbitraryOpenProfileDef(open, at, conversion);
  if (const auto* group = As<IfcCompositeProfileDef>(profile)) return Composite(*group, at, conversion, centreLine);
  if (const auto* mirrored = As<IfcMirroredProfileDef>(profile))
    return TransformedParent(*mirrored, Mirror(), at, conversion, centreLine);
  if (const auto* derived = As<IfcDerivedProfileDef>(profile)) {
    return TransformedParent(*derived, geom::convTransformation2D(derived->m_Operator), at, conversion, centreLine);
  }
  return ConvertParameterized(profile, at, conversion.Units());
}

// Counts over all contours of all regions, holes included, as the measure that `Convert` charges.
size_t SegmentCount(const MbSweptData& section) {
  size_t count = 0;
  for (const MbSweptData::Region& region : section.GetRegions()) {
    for (const SPtr<MbContour>& contour : region.contours) count += contour->GetSegmentsCount();
  }
  return count;
}

// The single gate for every nested profile. The lambda must hand on `inner`, not `conversion`, so
// that members and parents are converted within the level that `Enter` has opened.
Section Convert(const IfcProfileDef* profile, const Conversion& conversion, const MbPlacement3D& placement,
                SweptValuesAndSides* sweepValues, CentreLine centreLine) {
  Section section = conversion.Enter(profile, [&](const Conversion& inner) {
    return ConvertByClass(profile, placement, inner, sweepValues, centreLine);
  });
  // Each level charges its whole result, so nested profiles count more than once: a composite of
  // two members with 4 segments each charges 4, 4 and then 8.
  if (section) conversion.Charge(SegmentCount(*section));
  return section;
}

// Regions keep the placement that the converters are given, so a section converted in its own plane moves as a whole.
Section PlacedCopy(const Section& section, const MbPlacement3D& placement) {
  if (!section) return nullptr;
  auto placed = std::make_shared<MbSweptData>();
  for (const MbSweptData::Region& region : section->GetRegions()) placed->AddData(placement, region.contours);
  return placed;
}

}  // namespace

// Sweep values are written only when the profile itself is a centre line; for other profiles the
// caller's values stay as they were.
Section convProfile(const IfcProfileDef* profile, const Conversion& conversion, const MbPlacement3D& placement,
                    SweptValuesAndSides* sweepValues) {
  return Convert(profile, conversion, placement, sweepValues, CentreLine::kOutline);
}

Section convProfileLines(const IfcProfileDef* profile, const Conversion& conversion, const MbPlacement3D& placement) {
  return Convert(profile, conversion, placement, nullptr, CentreLine::kLine);
}

// Overwrites `sweepValues` in every case, with default values if the profile is no centre line, so
// nothing from an earlier profile carries over. The stored section itself is left alone; only the
// copy gets the placement.
Section SweptSections::Placed(const IfcProfileDef* profile, const IfcUnitsConverter& units,
                              const MbPlacement3D& placement, SweptValuesAndSides& sweepValues) {
  const Known known = Find(profile, units);
  sweepValues = known.sweepValues;
  return PlacedCopy(known.section, placement);
}

// Makes the plans on first demand and attaches them to the entry that `Find` has stored. Two
// threads may plan the same profile at once; each returns its own plans and the later one to
// finish stays in the map.
std::shared_ptr<const std::vector<SectionPlan>> SweptSections::Planned(const IfcProfileDef* profile,
                                                                       const IfcUnitsConverter& units,
                                                                       SweptValuesAndSides& sweepValues) {
  const Known known = Find(profile, units);
  sweepValues = known.sweepValues;
  // Covers two cases: plans that are already stored, and a null section, for which `known.plans`
  // is null as well.
  if (known.plans || !known.section) return known.plans;
  const unsigned long failures = FailuresOnThisThread();
  auto plans = std::make_shared<const std::vector<SectionPlan>>(PlanSections(*known.section, sweepValues));
  // Planning is counted apart from conversion. If it reports, these plans are used but not stored,
  // so the next sweep plans and reports again, while the section remains stored.
  if (FailuresOnThisThread() != failures) return plans;
  const std::lock_guard lock(m_mutex);
  // The entry is looked up again because it may not exist: the map was full, the conversion
  // reported, or `Clear` ran in the meantime.
  if (const auto found = m_known.find(profile); found != m_known.end()) found->second.plans = plans;
  return plans;
}

// The key is the bare pointer, without the units. Clear before the entities are freed, as a new
// one could get the same address, and before converting with other units. Sections and plans
// already handed out live on through their shared pointers.
void SweptSections::Clear() {
  const std::lock_guard lock(m_mutex);
  m_known.clear();
}

// Returns a copy of the entry, so the caller can use it after the lock is released. Conversion
// runs unlocked, to let other threads go on; two of them may therefore convert the same profile,
// in which case `emplace` keeps the first entry. A null section that reported nothing is stored
// like any other.
SweptSections::Known SweptSections::Find(const IfcProfileDef* profile, const IfcUnitsConverter& units) {
  {
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_known.find(profile); found != m_known.end()) return found->second;
  }
  Known known;
  const unsigned long failures = FailuresOnThisThread();
  known.section = convProfile(profile, units, MbPlacement3D(), &known.sweepValues);
  // A conversion that reports is not kept, so that every sweep of the profile reports as it did alone.
  if (FailuresOnThisThread() != failures) return known;
  const std::lock_guard lock(m_mutex);
  // Nothing is evicted. Once the map is full, further profiles are converted for every sweep.
  if (m_known.size() < kMostProfiles) m_known.emplace(profile, known);
  return known;
}

// The outer contour must come first in the list, with the voids after it. Without an outer contour
// the whole section is null, whereas a failed void only leaves its area filled.
Section convArbitraryProfileDefWithVoids(const IfcArbitraryProfileDefWithVoids* profile, const MbPlacement3D& placement,
                                         const Conversion& conversion) {
  std::vector<SPtr<MbContour>> contours{crv2d::convClosedContour2D(profile->m_OuterCurve, conversion)};
  if (!contours.front()) return nullptr;
  for (const IfcCurve* curve : profile->m_InnerCurves) {
    if (SPtr<MbContour> hole = crv2d::convClosedContour2D(curve, conversion)) contours.push_back(std::move(hole));
  }
  return std::make_shared<MbSweptData>(placement, std::move(contours));
}

Section convArbitraryClosedProfileDef(const IfcArbitraryClosedProfileDef* profile, const MbPlacement3D& placement,
                                      const Conversion& conversion) {
  SPtr<MbContour> contour = crv2d::convClosedContour2D(profile->m_OuterCurve, conversion);
  return contour ? std::make_shared<MbSweptData>(placement, std::move(contour)) : nullptr;
}

Section convArbitraryOpenProfileDef(const IfcArbitraryOpenProfileDef* profile, const MbPlacement3D& placement,
                                    const Conversion& conversion) {
  SPtr<MbContour> contour = crv2d::convContour2D(profile->m_Curve, conversion);
  // An open curve may convert to a contour without segments, which counts as a failure here.
  return contour && !contour->IsEmpty() ? std::make_shared<MbSweptData>(placement, std::move(contour)) : nullptr;
}

// Called directly, this does not pass through `Convert` for the composite itself, so only its
// members are entered and charged. Centre lines among them become closed outlines.
Section convCompositeProfileDef(const IfcCompositeProfileDef* profile, const MbPlacement3D& placement,
                                const Conversion& conversion) {
  return Composite(*profile, placement, conversion, CentreLine::kOutline);
}

Section convMirroredProfileDef(const IfcMirroredProfileDef* profile, const MbPlacement3D& placement,
                               const Conversion& conversion) {
  return TransformedParent(*profile, Mirror(), placement, conversion, CentreLine::kOutline);
}

Section convDerivedProfileDef(const IfcDerivedProfileDef* profile, const MbPlacement3D& placement,
                              const Conversion& conversion) {
  return TransformedParent(*profile, geom::convTransformation2D(profile->m_Operator), placement, conversion,
                           CentreLine::kOutline);
}

}  // namespace ZEQ::prof
