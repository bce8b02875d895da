#include "ZEQKernel/ZEQProperties.h"

#include <tuple>

#include "ZEQKernel/ZEQVisitor.h"

namespace ZEQ {
namespace {

using enum Property::PropertyType;

template <class T>
struct Kind {
  Property::PropertyType type;
  void (Visitor::*visit)(const TypedProperty<T>&);
};

constexpr std::tuple kKinds{
    Kind<bool>{Bool, &Visitor::VisitBoolProperty},
    Kind<int>{Int, &Visitor::VisitIntProperty},
    Kind<float>{Float, &Visitor::VisitFloatProperty},
    Kind<double>{Double, &Visitor::VisitDoubleProperty},
    Kind<std::string>{String, &Visitor::VisitStringProperty},
    Kind<PropertyList>{Composite, &Visitor::VisitCompositeProperty},
    Kind<std::vector<bool>>{BoolArray, &Visitor::VisitBoolArrayProperty},
    Kind<std::vector<int>>{IntArray, &Visitor::VisitIntArrayProperty},
    Kind<std::vector<float>>{FloatArray, &Visitor::VisitFloatArrayProperty},
    Kind<std::vector<double>>{DoubleArray, &Visitor::VisitDoubleArrayProperty},
    Kind<std::vector<std::string>>{StringArray, &Visitor::VisitStringArrayProperty},
    Kind<std::vector<PropertyList>>{CompositeArray, &Visitor::VisitCompositeArrayProperty},
};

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

template <class T>
TypedProperty<T>::TypedProperty(const std::string& name, T value)
    : Property(name, std::get<Kind<T>>(kKinds).type), m_value(std::move(value)) {}

template <class T>
void TypedProperty<T>::Accept(Visitor& visitor) const {
  (visitor.*std::get<Kind<T>>(kKinds).visit)(*this);
}

template <class T>
Variant TypedProperty<T>::AsVariant() const {
  return ToVariant(m_value);
}

template class TypedProperty<bool>;
template class TypedProperty<int>;
template class TypedProperty<float>;
template class TypedProperty<double>;
template class TypedProperty<std::string>;
template class TypedProperty<PropertyList>;
template class TypedProperty<std::vector<bool>>;
template class TypedProperty<std::vector<int>>;
template class TypedProperty<std::vector<float>>;
template class TypedProperty<std::vector<double>>;
template class TypedProperty<std::vector<std::string>>;
template class TypedProperty<std::vector<PropertyList>>;

}  // namespace ZEQ
