#pragma once

#include <string>
#include <utility>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcStyle.h"
#include "ZEQKernel/Variant.h"
#include "ifc/Forward.h"

namespace ifcapi {

// One converted style on its way into the catalogue.
class TIfcStyleImpl {
 public:
  // The style must not be null. One that is of none of the four kinds has the type UNDEFINED.
  explicit TIfcStyleImpl(const IfcPresentationStyle* style);
  // The default style of that kind for a class of elements.
  TIfcStyleImpl(IfcStyleType kind, IfcType::Enum elementType, std::string styleName, int id);

  std::pair<std::string, IfcStyle> toStyle(int id) const { return {name, {id, type, properties.ToString(false)}}; }

  IfcStyleType type;
  ZEQ::VariantMap properties;
  std::string name;
  // Texts that the reader could not decode; a style with any stays out of the catalogue.
  int errors = 0;
};

}  // namespace ifcapi
