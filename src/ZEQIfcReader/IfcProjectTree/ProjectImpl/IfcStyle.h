#pragma once

#include <map>
#include <string>
#include <vector>

#include "ZEQIfcTypes/ZEQIfcTypes.h"

namespace ifcapi {

// The class of a style: IfcCurveStyle, IfcFillAreaStyle, IfcSurfaceStyle or IfcTextStyle. UNDEFINED is no style.
using IfcStyleType = IfcType::Enum;

struct IfcStyle {
  int id = 0;
  IfcStyleType kind = IfcType::UNDEFINED;
  std::string properties;  // The style's description as compact JSON.
};

// The styles of a file by their names in UTF-8; those of one name by ascending id.
using StyleCatalogue = std::multimap<std::string, IfcStyle, std::less<>>;

// The styles that apply to a piece of geometry, in the order in which they were found.
struct IfcStylesTable {
  struct StyleInfo {
    IfcStyleType type = IfcType::UNDEFINED;
    int id = 0;
    std::string materialName;  // The name of the material constituent that has the style, if it is from one.

    bool operator==(const StyleInfo&) const = default;
  };

  std::string name;
  std::vector<StyleInfo> styles;
};

// Adds the default surface style of a class of elements, unless the catalogue has it, and gives its key.
std::string AddDefaultStyles(IfcType::Enum elementType, StyleCatalogue& catalogue);

}  // namespace ifcapi
