#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "Qostra/Properties/IfcElementProperty.h"

namespace Qostra {

// Decides which properties enter a set. An accepted property replaces one of the same name.
class PropertyAddStrategy {
 public:
  virtual ~PropertyAddStrategy() = default;
  virtual void Copy(const IfcElementProperty& property, IfcElementPropertySet& set) = 0;
  virtual void Move(IfcElementProperty&& property, IfcElementPropertySet& set) = 0;
  // Whether a property without a value may enter a set; when not, one need not be made.
  virtual bool TakesValueless() const = 0;
};

// Accepts every property that has a name.
class AddEmptyPropertyStrategy final : public PropertyAddStrategy {
 public:
  void Copy(const IfcElementProperty& property, IfcElementPropertySet& set) override;
  void Move(IfcElementProperty&& property, IfcElementPropertySet& set) override;
  bool TakesValueless() const override { return true; }
};

// Accepts every property that has a name and a value other than the empty text.
class DoNotAddEmptyPropertyStrategy final : public PropertyAddStrategy {
 public:
  void Copy(const IfcElementProperty& property, IfcElementPropertySet& set) override;
  void Move(IfcElementProperty&& property, IfcElementPropertySet& set) override;
  bool TakesValueless() const override { return false; }
};

// Replaces the property of the same name in its place, or appends.
template <class Properties, class Property>
void set_property(Properties& properties, Property&& property) {
  properties.Put(std::forward<Property>(property));
}

// The first (name, value) pair of that name, or an empty pair.
template <class Iterator>
std::iter_value_t<Iterator> get_attribute(Iterator first, Iterator last, std::string_view name) {
  const auto found = std::find_if(first, last, [name](const auto& attribute) { return attribute.first == name; });
  return found == last ? std::iter_value_t<Iterator>{} : *found;
}

}  // namespace Qostra
