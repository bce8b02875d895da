#pragma once

#include "Qostra/Properties/IfcElementProperty.h"

namespace Qostra {

// Compares property sets exactly: set names and classes, property names, units and values.
// Descriptions and the order of the properties do not count.
class IfcPropertyDiffer {
 public:
  bool ArePropertiesEquals(const PropertySetMap& a, const PropertySetMap& b) const;

  // For the driver's element and structure records.
  template <class Record>
  bool ArePropertiesEquals(const Record& a, const Record& b) const {
    return ArePropertiesEquals(a.propertySets, b.propertySets);
  }

  // Values of different kinds differ. NaN equals NaN, so that a file equals itself.
  bool equal(const PropertyValue& a, const PropertyValue& b) const;
};

}  // namespace Qostra
