#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "ifc/Entity.h"

namespace Qostra {

// The units that a project declares, as the codes that label property values. A code is 256 times the id of a unit
// plus the part for its SI prefix; 0 means no unit.
class IfcUnitsHolder {
 public:
  // No project gives an empty table. The table does not refer to the model afterwards.
  explicit IfcUnitsHolder(const IfcProject* project);

  // The code of the project's unit for values of that class.
  short getUnit(const ifc::Value& value) const { return getUnit(value.type()); }
  short getUnit(ifc::Type measureClass) const;
  short getUnit(std::string_view measureClassName) const;

  // The code of a member of IfcUnit, which may be null.
  static short getUnit(const BuildingEntity* unit);

  // The parts of a code: unit ids, and the prefix part.
  static short getUnit(const IfcLabel& conversionBasedName);
  static short getUnit(IfcSIUnitName name);
  static short getUnit(IfcDerivedUnitEnum type);
  static short getPrefix(IfcSIPrefix prefix);

  // The same parts, taken from a code.
  static short getUnit(short code);
  static short getPrefix(short code);

  // The class of the values that the unit measures, or "USERDEFINED"; empty for a unit without a type.
  static std::string_view getMeasureClassName(const IfcNamedUnit& unit);
  static std::string_view getMeasureClassName(const IfcDerivedUnit& unit);

 private:
  void Declare(std::string_view measureClassName, short code);
  void Set(std::string_view measureClassName, short code);

  std::unordered_map<std::string_view, short> m_codesByMeasureClass;
  std::vector<short> m_codesByType;  // The same for the classes that are IFC types, by type.
};

}  // namespace Qostra
