#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace ifcapi {

// The identifiers and types of the representations that count as 3D geometry.
class T3DRepresentationType {
 public:
  static const T3DRepresentationType& instance() {
    static constexpr T3DRepresentationType kInstance;
    return kInstance;
  }

  // Both texts must be listed, in exactly this spelling.
  bool Accepts(std::string_view identifier, std::string_view type) const {
    return std::ranges::find(identifiers, identifier) != identifiers.end() &&
           std::ranges::find(types, type) != types.end();
  }

  std::array<std::string_view, 2> identifiers{"Body", "Facetation"};
  std::array<std::string_view, 15> types{
      "GeometricSet", "GeometricCurveSet",  "SurfaceModel", "Tessellation",         "SolidModel",
      "SweptSolid",   "AdvancedSweptSolid", "Brep",         "AdvancedBrep",         "CSG",
      "Clipping",     "SectionedSpine",     "BoundingBox",  "MappedRepresentation", "SurfaceOrSolidModel"};
};

}  // namespace ifcapi
