/*
 * Collects where on Earth a model stands and how it is turned, from the tree's site and its
 * representation contexts. get_geo_data fills one record step by step: the angles and elevation
 * from the site, true north from the contexts, the location from the site's placement. Each step
 * leaves its fields as they were when the file lacks the data.
 */
#include "Qostra/Parser/GeoData.h"

#include <ranges>

#include "ZEQIfcReader/IfcProjectTree/IfcProjectTree.h"
#include "ifc/classes/IfcCartesianPoint.h"
#include "ifc/classes/IfcLocalPlacement.h"
#include "ifc/classes/IfcPlacement.h"
#include "ifc/classes/IfcSite.h"

namespace Qostra {
namespace {

template <class CompoundAngle>
std::optional<double> ToDegrees(const CompoundAngle& angle) {
  if (!ifc::IsSet(angle)) return std::nullopt;
  return convert_geo_degrees({angle.begin(), angle.end()});
}

void ReadTrueNorth(const ifcapi::IfcProjectTree& tree, GeoData& data) {
  for (const auto& context : std::ranges::subrange(tree.ContextBegin(), tree.ContextEnd())) {
    // The first context that gives both components wins; a half-given direction is passed over.
    if (!context.TrueNorth.x || !context.TrueNorth.y) continue;
    data.trueNorthX = context.TrueNorth.x;
    data.trueNorthY = context.TrueNorth.y;
    return;
  }
}

void ReadLocation(const IfcSite& site, GeoData& data) {
  const auto* local = As<IfcLocalPlacement>(site.m_ObjectPlacement);
  const auto* placement = local ? As<IfcPlacement>(local->m_RelativePlacement) : nullptr;
  if (!placement || !placement->m_Location) return;
  const auto& coordinates = placement->m_Location->m_Coordinates;
  data.locationX = coordinates[0];
  data.locationY = coordinates[1];
  data.locationZ = coordinates[2];
}

}  // namespace

GeoData get_geo_data(const std::shared_ptr<ifcapi::IfcProjectTree>& tree) {
  // The zeros stay in place when there is no site, or when its placement is not a local one with a
  // location.
  GeoData data{.locationX = 0, .locationY = 0, .locationZ = 0};
  const IfcSite* site = tree->GetIfcSite();
  if (!site) return data;
  data.latitude = ToDegrees(site->m_RefLatitude);
  data.longitude = ToDegrees(site->m_RefLongitude);
  if (site->m_RefElevation) data.elevation = *site->m_RefElevation;
  ReadTrueNorth(*tree, data);
  ReadLocation(*site, data);
  return data;
}

// Missing parts count as 0, and each part is added with its own sign: {52, 31, 12, 500000} gives
// 52 + 31/60 + 12.5/3600, about 52.52014, and {-10, -30} gives -10.5.
double convert_geo_degrees(const std::vector<int>& values) {
  constexpr double kMinutesPerDegree = 60;
  constexpr double kSecondsPerDegree = 3600;
  constexpr double kMillion = 1e6;
  const auto part = [&](std::size_t position) { return position < values.size() ? values[position] : 0; };
  const double seconds = part(2) + part(3) / kMillion;
  return part(0) + part(1) / kMinutesPerDegree + seconds / kSecondsPerDegree;
}

double get_scale_factor(const std::shared_ptr<ifcapi::IfcProjectTree>& tree) {
  return ifcapi::MillimetresPerLengthUnit({tree->UnitsBegin(), tree->UnitsEnd()});
}

}  // namespace Qostra
