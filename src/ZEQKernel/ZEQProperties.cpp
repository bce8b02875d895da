/*
 * Turns each kind of property into a variant and sends it to the visitor operation of its kind.
 * One list of kinds, expanded by macros, yields both the `Visit` overloads and the explicit
 * instantiations of `ValueProperty`, so a new kind has to be added there as well as to the type
 * enumeration.
 */
#include "ZEQKernel/ZEQProperties.h"

#include "ZEQKernel/ZEQVisitor.h"

namespace ZEQ {
namespace {

template <class T>
Variant ToVariant(const T& value) {
  return value;
}

// A `PropertyList` is itself a vector, so this plain function must stand beside the vector
// template: overload resolution prefers it, and children become a map instead of an array.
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

// The twelve kinds, in the order of `PropertyType`.
// clang-format off
#define ZEQ_PROPERTY_KINDS(KIND) \
  KIND(Bool) KIND(Int) KIND(Float) KIND(Double) KIND(String) KIND(Composite) \
  KIND(BoolArray) KIND(IntArray) KIND(FloatArray) KIND(DoubleArray) KIND(StringArray) KIND(CompositeArray)
// clang-format on

namespace {
// The kind `Kind##Property` is visited by `Visit##Kind##Property`.
#define ZEQ_VISIT_KIND(Kind) \
  void Visit(Visitor& visitor, const Kind##Property& property) { visitor.Visit##Kind##Property(property); }
ZEQ_PROPERTY_KINDS(ZEQ_VISIT_KIND)
#undef ZEQ_VISIT_KIND
}  // namespace

template <class Self, class T, Property::PropertyType kType>
void ValueProperty<Self, T, kType>::Accept(Visitor& visitor) const {
  Visit(visitor, static_cast<const Self&>(*this));
}

template <class Self, class T, Property::PropertyType kType>
Variant ValueProperty<Self, T, kType>::AsVariant() const {
  return ToVariant(m_value);
}

#define ZEQ_MAKE_KIND(Kind) \
  template class ValueProperty<Kind##Property, Kind##Property::ValueType, Property::PropertyType::Kind>;
// Needs the member bodies above, as the header only declares them; other sources link against
// these twelve instances.
ZEQ_PROPERTY_KINDS(ZEQ_MAKE_KIND)
#undef ZEQ_MAKE_KIND
#undef ZEQ_PROPERTY_KINDS

std::shared_ptr<StringArrayProperty> StringArrayProperty::Add(const std::vector<std::string>& values) {
  m_value.insert(m_value.end(), values.begin(), values.end());
  return std::static_pointer_cast<StringArrayProperty>(Ptr());
}

}  // namespace ZEQ
