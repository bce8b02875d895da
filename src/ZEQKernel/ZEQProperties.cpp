#include "ZEQKernel/ZEQProperties.h"

#include "ZEQKernel/ZEQVisitor.h"

namespace ZEQ {
namespace {

template <class T>
Variant ToVariant(const T& value) {
  return value;
}

Variant ToVariant(const PropertyList& children) {
  VariantMap map;
  for (const auto& child : children) {
    if (child) map[child->Name()] = child->AsVariant();
  }
  return map;
}

template <class T>
Variant ToVariant(const std::vector<T>& values) {
  VariantArray array;
  array.reserve(values.size());
  for (const auto& value : values) array.push_back(ToVariant(value));
  return array;
}

}  // namespace

// The kind `Kind##Property` is of the type `Kind` and visited by `Visit##Kind##Property`.
#define ZEQ_PROPERTY_KIND(Kind)                                                                 \
  Kind##Property::Kind##Property(const std::string& name, Argument value)                       \
      : ValueProperty(name, PropertyType::Kind, value) {}                                       \
  void Kind##Property::Accept(Visitor& visitor) const { visitor.Visit##Kind##Property(*this); } \
  Variant Kind##Property::AsVariant() const { return ToVariant(Value()); }

ZEQ_PROPERTY_KIND(Bool)
ZEQ_PROPERTY_KIND(Int)
ZEQ_PROPERTY_KIND(Float)
ZEQ_PROPERTY_KIND(Double)
ZEQ_PROPERTY_KIND(String)
ZEQ_PROPERTY_KIND(Composite)
ZEQ_PROPERTY_KIND(BoolArray)
ZEQ_PROPERTY_KIND(IntArray)
ZEQ_PROPERTY_KIND(FloatArray)
ZEQ_PROPERTY_KIND(DoubleArray)
ZEQ_PROPERTY_KIND(StringArray)
ZEQ_PROPERTY_KIND(CompositeArray)

#undef ZEQ_PROPERTY_KIND

std::shared_ptr<StringArrayProperty> StringArrayProperty::Add(const std::vector<std::string>& values) {
  m_value.insert(m_value.end(), values.begin(), values.end());
  return std::static_pointer_cast<StringArrayProperty>(Ptr());
}

}  // namespace ZEQ
