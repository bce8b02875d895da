#pragma once

#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Qostra {

enum class LogicalValue { True = 0, False = 1, Unknown = 2 };

/// One typed value; `std::monostate` stands for no value.
using PropertyValue = std::variant<std::monostate, int, bool, LogicalValue, long, double, std::string, std::vector<int>,
                                   std::vector<double>, std::vector<std::string>>;

struct IfcElementProperty {
  IfcElementProperty() = default;
  IfcElementProperty(std::string name, std::string text) : name(std::move(name)), value(std::move(text)) {}
  IfcElementProperty(std::string name, short unit, PropertyValue value)
      : name(std::move(name)), unit(unit), value(std::move(value)) {}

  bool HasValue() const { return !std::holds_alternative<std::monostate>(value); }

  std::string name;
  short unit = 0;  ///< A code of IfcUnitsHolder; 0 for no unit.
  PropertyValue value;
};

struct IfcElementPropertySet {
  std::string name;
  std::string description;
  std::vector<IfcElementProperty> properties;  ///< In the order in which they were first added.
  std::string className;                       ///< The IFC class of the definition that the set was made from.
};

/// The sets of one element or structure, each under its own name.
using PropertySetMap = std::map<std::string, IfcElementPropertySet>;

}  // namespace Qostra
