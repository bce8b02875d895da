#pragma once

#include "ZEQKernel/ZEQProperty.h"

namespace ZEQ {

// An ordered list of properties. A name stands for the first one that has it; null entries are passed over.
class PropertiesHolder {
 public:
  PropertiesHolder() = default;
  explicit PropertiesHolder(PropertyList properties) : m_properties(std::move(properties)) {}

  // Null when there is none.
  std::shared_ptr<const Property> FindProperty(const std::string& name) const;
  void RemoveProperty(const std::string& name);
  // The property takes the place of the one of its name, or else goes to the end. False for null.
  bool AddProperty(std::shared_ptr<const Property> property);
  // Adds them one by one, with an assertion for each null and each replacement. Always true.
  bool MergeProperties(const PropertyList& properties);

  template <class Function>
  void ForEachProperty(Function&& function) const {
    for (const auto& property : m_properties) {
      if (property) function(*property);
    }
  }

 private:
  PropertyList m_properties;
};

}  // namespace ZEQ
