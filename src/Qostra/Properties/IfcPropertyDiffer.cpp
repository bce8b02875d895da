/*
 * Compares two maps of property sets in step: a std::map iterates in name order, so equal maps
 * pair up entry by entry. SameSet then seeks a namesake in the second set for each property of the
 * first, and equal judges the two values. The first difference found gives false.
 */
#include "Qostra/Properties/IfcPropertyDiffer.h"

#include <algorithm>

#include "base/Numbers.h"

namespace Qostra {
namespace {

// Two versions of a set mostly keep their order, so the same position is tried before a search.
const IfcElementProperty* FindNamesake(const IfcElementPropertySet& set, const std::string& name, size_t position) {
  return set.properties[position].name == name ? &set.properties[position] : set.properties.Find(name);
}

bool SameSet(const IfcPropertyDiffer& differ, const IfcElementPropertySet& a, const IfcElementPropertySet& b) {
  // The equal sizes also make every position of a valid in b, which FindNamesake relies on when it
  // indexes without a check.
  if (a.className != b.className || a.properties.size() != b.properties.size()) return false;
  for (size_t position = 0; position < a.properties.size(); ++position) {
    const IfcElementProperty& property = a.properties[position];
    const IfcElementProperty* namesake = FindNamesake(b, property.name, position);
    if (!namesake || property.unit != namesake->unit || !differ.equal(property.value, namesake->value)) return false;
  }
  return true;
}

}  // namespace

bool IfcPropertyDiffer::ArePropertiesEquals(const PropertySetMap& a, const PropertySetMap& b) const {
  return std::ranges::equal(a, b, [this](const auto& first, const auto& second) {
    return first.first == second.first && SameSet(*this, first.second, second.second);
  });
}

bool IfcPropertyDiffer::equal(const PropertyValue& a, const PropertyValue& b) const {
  // Equal indexes keep the std::get calls below from throwing. An int 1 and a double 1.0 therefore
  // differ.
  if (a.index() != b.index()) return false;
  if (const auto* number = std::get_if<double>(&a)) return base::IsSameNumber(*number, std::get<double>(b));
  if (const auto* numbers = std::get_if<std::vector<double>>(&a)) {
    return std::ranges::equal(*numbers, std::get<std::vector<double>>(b), base::IsSameNumber);
  }
  return a == b;
}

}  // namespace Qostra
