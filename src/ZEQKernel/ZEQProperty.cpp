/*
 * Converts between properties and variant maps. On the way in, the variant's type selects a C++
 * type, and `PropertyOf` of that type, or of a vector of it, selects the kind of property to make;
 * nested maps recurse through `DeserializeProperties`. Values that fit no kind are dropped after
 * an assertion, and the rest of the map is still read.
 */
#include "ZEQKernel/ZEQProperty.h"

#include "ZEQKernel/Diagnostics.h"
#include "ZEQKernel/ZEQPropertiesHolder.h"
#include "ZEQKernel/ZEQVisitor.h"

namespace ZEQ {
namespace {

using PropertyPtr = std::shared_ptr<const Property>;

// The value is of the kind that belongs to `T`.
template <class T>
T Read(const Variant& value) {
  if constexpr (std::same_as<T, PropertyList>) {
    return Property::DeserializeProperties(value.RefMap());
  } else {
    T result{};
    value.GetValue(result);
    return result;
  }
}

// Calls `make` with a default value of the C++ type that holds values of this kind; null when there is none.
template <class Make>
PropertyPtr MakeForType(Variant::Type type, Make make) {
  switch (type) {
    case Variant::Type::Bool: return make(bool());
    case Variant::Type::Int: return make(int());
    case Variant::Type::Float: return make(float());
    case Variant::Type::Double: return make(double());
    case Variant::Type::String: return make(std::string());
    case Variant::Type::Map: return make(PropertyList());
    default: return nullptr;
  }
}

PropertyPtr MakeSingle(const std::string& name, const Variant& value) {
  // The lambda's argument only carries the type `T`; the value itself comes from `Read`.
  return MakeForType(value.GetType(),
                     [&]<class T>(const T&) { return std::make_shared<PropertyOf<T>>(name, Read<T>(value)); });
}

PropertyPtr MakeArray(const std::string& name, const VariantArray& elements) {
  // `front` needs a first element; the caller turns empty arrays away. Its type is demanded of all
  // the others: an Int beside a Double gives null, and so does an array of arrays, which
  // `MakeForType` has no case for.
  const Variant::Type type = elements.front().GetType();
  if (!std::ranges::all_of(elements, [type](const Variant& element) { return element.Is(type); })) return nullptr;
  return MakeForType(type, [&]<class T>(const T&) {
    std::vector<T> values;
    values.reserve(elements.size());
    for (const Variant& element : elements) values.push_back(Read<T>(element));
    return std::make_shared<PropertyOf<std::vector<T>>>(name, std::move(values));
  });
}

PropertyPtr DeserializeArrayProperty(const std::string& name, const VariantArray& elements) {
  if (elements.empty()) return nullptr;
  PropertyPtr property = MakeArray(name, elements);
  const bool good = property != nullptr;
  ZEQ_ASSERT_MSG(good, "Array property contains bad/different types of values");
  return property;
}

}  // namespace

void Property::Accept(Visitor& visitor) const { visitor.VisitProperty(*this); }

std::shared_ptr<Property> Property::Name(const std::string& name) {
  m_name = name;
  return Ptr();
}

void Property::SerializeProperties(const PropertiesHolder& holder, VariantMap& map) {
  holder.ForEachProperty([&map](const Property& property) { map[property.Name()] = property.AsVariant(); });
}

PropertyList Property::DeserializeProperties(const VariantMap& map) {
  PropertyList properties;
  for (const auto& [name, value] : map) {
    const bool isArray = value.Is(Variant::Type::Array);
    PropertyPtr pProperty = isArray ? DeserializeArrayProperty(name, value.RefArray()) : MakeSingle(name, value);
    // For an array without a property, the call above has asserted already, or the array was
    // empty, which is no error.
    if (!isArray) ZEQ_ASSERT_MSG(pProperty, "Failed property deserialization");
    if (pProperty) properties.push_back(std::move(pProperty));
  }
  return properties;
}

}  // namespace ZEQ
