#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace Qostra {

enum class LogicalValue { True = 0, False = 1, Unknown = 2 };

// One typed value; `std::monostate` stands for no value.
using PropertyValue = std::variant<std::monostate, int, bool, LogicalValue, long, double, std::string, std::vector<int>,
                                   std::vector<double>, std::vector<std::string>>;

struct IfcElementProperty {
  IfcElementProperty() = default;
  IfcElementProperty(std::string name, std::string text) : name(std::move(name)), value(std::move(text)) {}
  IfcElementProperty(std::string name, short unit, PropertyValue value)
      : name(std::move(name)), unit(unit), value(std::move(value)) {}

  bool HasValue() const { return !std::holds_alternative<std::monostate>(value); }

  std::string name;
  short unit = 0;  // A code of IfcUnitsHolder; 0 for no unit.
  PropertyValue value;
};

// Properties in the order in which they were appended. Finding one by name takes constant time however many there are.
class PropertyList {
 public:
  using value_type = IfcElementProperty;
  using const_iterator = std::vector<IfcElementProperty>::const_iterator;

  PropertyList() = default;
  PropertyList(std::initializer_list<IfcElementProperty> properties);

  // The first of that name, or null. Its name must stay as it is.
  IfcElementProperty* Find(const std::string& name);
  const IfcElementProperty* Find(const std::string& name) const;
  void Append(IfcElementProperty&& property);
  void Append(const IfcElementProperty& property) { Append(IfcElementProperty(property)); }
  // Replaces the first of the same name in its place, or appends.
  void Put(IfcElementProperty&& property);
  void Put(const IfcElementProperty& property) { Put(IfcElementProperty(property)); }

  const_iterator begin() const { return m_properties.begin(); }
  const_iterator end() const { return m_properties.end(); }
  const IfcElementProperty& operator[](std::size_t position) const { return m_properties[position]; }
  std::size_t size() const { return m_properties.size(); }
  bool empty() const { return m_properties.empty(); }
  void reserve(std::size_t count) { m_properties.reserve(count); }

 private:
  std::size_t PositionOf(const std::string& name) const;
  std::size_t PositionOf(const std::string& name, std::size_t filterBit) const;
  void Append(IfcElementProperty&& property, std::size_t filterBit);

  std::vector<IfcElementProperty> m_properties;
  std::unordered_map<std::string, std::size_t> m_laterPositions;  // Of all but the first few, which are searched.
  // A bit of 512 for each name, from its characters, so that most new names need no search.
  std::array<std::uint64_t, 8> m_nameFilter{};
};

struct IfcElementPropertySet {
  std::string name;
  std::string description;
  PropertyList properties;  // In the order in which they were first added.
  std::string className;    // The IFC class of the definition that the set was made from.
};

// The sets of one element or structure, each under its own name.
using PropertySetMap = std::map<std::string, IfcElementPropertySet>;

}  // namespace Qostra
