#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZEQKernel/Variant.h"

namespace ZEQ {

class PropertiesHolder;
class Property;
class Visitor;

using PropertyList = std::vector<std::shared_ptr<const Property>>;

// A named, typed value. Its kinds are in ZEQProperties.h. It must be owned by a shared pointer that was made for its
// concrete class: the destructor is not virtual.
class Property : public std::enable_shared_from_this<Property> {
 public:
  enum class PropertyType : std::uint32_t {
    Bool,
    Int,
    Float,
    Double,
    String,
    Composite,
    BoolArray,
    IntArray,
    FloatArray,
    DoubleArray,
    StringArray,
    CompositeArray
  };

  // Visits this property alone, not its children.
  virtual void Accept(Visitor& visitor) const;
  virtual Variant AsVariant() const = 0;

  PropertyType Type() const { return m_type; }
  const std::string& Name() const { return m_name; }

  // These throw `std::bad_weak_ptr` for a property that no shared pointer owns; a setter does so after its change.
  std::shared_ptr<Property> Ptr() { return shared_from_this(); }
  std::shared_ptr<const Property> ConstPtr() const { return shared_from_this(); }
  std::shared_ptr<Property> Name(const std::string& name);

  // Sets one entry for each property's name, and keeps the other entries of the map.
  static void SerializeProperties(const PropertiesHolder& holder, VariantMap& map);
  // New properties in the order of the keys. Empty arrays are left out, and so, with an assertion, is every value
  // that no kind of property holds.
  static PropertyList DeserializeProperties(const VariantMap& map);

 protected:
  Property(const std::string& name, PropertyType type) : m_name(name), m_type(type) {}
  ~Property() = default;

 private:
  std::string m_name;
  PropertyType m_type;
};

}  // namespace ZEQ
