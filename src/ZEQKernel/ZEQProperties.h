#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "ZEQKernel/ZEQProperty.h"

namespace ZEQ {

// What the twelve kinds below share: a value of type `T`, its setter, and how it is visited and turned into a variant.
// `Self` is the kind itself, and `kType` its type. Accept and AsVariant are made in ZEQProperties.cpp for the twelve.
template <class Self, class T, Property::PropertyType kType>
class ValueProperty : public Property {
 public:
  using ValueType = T;
  // Flags and numbers are taken by value, the rest by constant reference.
  using Argument = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

  ValueProperty(const std::string& name, Argument value) : Property(name, kType), m_value(value) {}

  const T& Value() const { return m_value; }
  // Replaces the whole value.
  std::shared_ptr<Self> Value(Argument value) {
    m_value = value;
    return std::static_pointer_cast<Self>(Ptr());
  }

  void Accept(Visitor& visitor) const override;
  // A list becomes an array variant; children become a map, in which the last of one name wins and null ones are left
  // out.
  Variant AsVariant() const override;

 protected:
  // The sole owner of a new property. Only the flag, whole number, double and text kinds offer it.
  static std::shared_ptr<Self> New(const std::string& name, Argument value) {
    return std::make_shared<Self>(name, value);
  }

  ~ValueProperty() = default;

  T m_value;
};

// The kinds, in the order of `PropertyType`. Each is a class of its own, so a host may declare it ahead.

class BoolProperty final : public ValueProperty<BoolProperty, bool, Property::PropertyType::Bool> {
 public:
  using ValueProperty::New;
  using ValueProperty::ValueProperty;
};

class IntProperty final : public ValueProperty<IntProperty, int, Property::PropertyType::Int> {
 public:
  using ValueProperty::New;
  using ValueProperty::ValueProperty;
};

class FloatProperty final : public ValueProperty<FloatProperty, float, Property::PropertyType::Float> {
 public:
  using ValueProperty::ValueProperty;
};

class DoubleProperty final : public ValueProperty<DoubleProperty, double, Property::PropertyType::Double> {
 public:
  using ValueProperty::New;
  using ValueProperty::ValueProperty;
};

class StringProperty final : public ValueProperty<StringProperty, std::string, Property::PropertyType::String> {
 public:
  using ValueProperty::New;
  using ValueProperty::ValueProperty;
};

class CompositeProperty final
    : public ValueProperty<CompositeProperty, PropertyList, Property::PropertyType::Composite> {
 public:
  using ValueProperty::ValueProperty;
};

class BoolArrayProperty final
    : public ValueProperty<BoolArrayProperty, std::vector<bool>, Property::PropertyType::BoolArray> {
 public:
  using ValueProperty::ValueProperty;
};

class IntArrayProperty final
    : public ValueProperty<IntArrayProperty, std::vector<int>, Property::PropertyType::IntArray> {
 public:
  using ValueProperty::ValueProperty;
};

class FloatArrayProperty final
    : public ValueProperty<FloatArrayProperty, std::vector<float>, Property::PropertyType::FloatArray> {
 public:
  using ValueProperty::ValueProperty;
};

class DoubleArrayProperty final
    : public ValueProperty<DoubleArrayProperty, std::vector<double>, Property::PropertyType::DoubleArray> {
 public:
  using ValueProperty::ValueProperty;
};

class StringArrayProperty final
    : public ValueProperty<StringArrayProperty, std::vector<std::string>, Property::PropertyType::StringArray> {
 public:
  using ValueProperty::ValueProperty;

  // Appends the texts after those there are.
  std::shared_ptr<StringArrayProperty> Add(const std::vector<std::string>& values);
};

class CompositeArrayProperty final
    : public ValueProperty<CompositeArrayProperty, std::vector<PropertyList>, Property::PropertyType::CompositeArray> {
 public:
  using ValueProperty::ValueProperty;
};

// The kinds in the order of `PropertyType`.
using PropertyKinds = std::tuple<BoolProperty, IntProperty, FloatProperty, DoubleProperty, StringProperty,
                                 CompositeProperty, BoolArrayProperty, IntArrayProperty, FloatArrayProperty,
                                 DoubleArrayProperty, StringArrayProperty, CompositeArrayProperty>;

namespace detail {
template <class T, class Kinds = PropertyKinds>
struct KindHolding;
template <class T, class Kind, class... Others>
struct KindHolding<T, std::tuple<Kind, Others...>> : KindHolding<T, std::tuple<Others...>> {};
template <class T, class Kind, class... Others>
requires std::same_as<T, typename Kind::ValueType>
struct KindHolding<T, std::tuple<Kind, Others...>> {
  using Type = Kind;
};
}  // namespace detail

// The kind that holds a `T`, for code written once for all values.
template <class T>
using PropertyOf = typename detail::KindHolding<T>::Type;

}  // namespace ZEQ
