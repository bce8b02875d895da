#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "ZEQKernel/ZEQProperty.h"

namespace ZEQ {

// What the twelve kinds below share: a value of type `T` and its setter. `Self` is the kind itself.
template <class Self, class T>
class ValueProperty : public Property {
 public:
  using ValueType = T;
  // Flags and numbers are taken by value, the rest by constant reference.
  using Argument = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

  const T& Value() const { return m_value; }
  // Replaces the whole value.
  std::shared_ptr<Self> Value(Argument value) {
    m_value = value;
    return std::static_pointer_cast<Self>(Ptr());
  }

 protected:
  // The sole owner of a new property. Only the flag, whole number, double and text kinds offer it.
  static std::shared_ptr<Self> New(const std::string& name, Argument value) {
    return std::make_shared<Self>(name, value);
  }

  ValueProperty(const std::string& name, PropertyType type, Argument value) : Property(name, type), m_value(value) {}
  ~ValueProperty() = default;

  T m_value;
};

// The kinds, in the order of `PropertyType`. Each is a class of its own, so a host may declare it ahead. A list
// becomes an array variant; children become a map, in which the last of one name wins and null ones are left out.

class BoolProperty final : public ValueProperty<BoolProperty, bool> {
 public:
  using ValueProperty::New;

  BoolProperty(const std::string& name, bool value);
  void Accept(Visitor& visitor) const override;
  Variant AsVariant() const override;
};

class IntProperty final : public ValueProperty<IntProperty, int> {
 public:
  using ValueProperty::New;

  IntProperty(const std::string& name, int value);
  void Accept(Visitor& visitor) const override;
  Variant AsVariant() const override;
};

class FloatProperty final : public ValueProperty<FloatProperty, float> {
 public:
  FloatProperty(const std::string& name, float value);
  void Accept(Visitor& visitor) const override;
  Variant AsVariant() const override;
};

class DoubleProperty final : public ValueProperty<DoubleProperty, double> {
 public:
  using ValueProperty::New;

  DoubleProperty(const std::string& name, double value);
  void Accept(Visitor& visitor) const override;
  Variant AsVariant() const override;
};

class StringProperty final : public ValueProperty<StringProperty, std::string> {
 public:
  using ValueProperty::New;

  StringProperty(const std::string& name, const std::string& value);
  void Accept(Visitor& visitor) const override;
  Variant AsVariant() const override;
};

class CompositeProperty final : public ValueProperty<CompositeProperty, PropertyList> {
 public:
  CompositeProperty(const std::string& name, const PropertyList& value);
  void Accept(Visitor& visitor) const override;
  Variant AsVariant() const override;
};

class BoolArrayProperty final : public ValueProperty<BoolArrayProperty, std::vector<bool>> {
 public:
  BoolArrayProperty(const std::string& name, const std::vector<bool>& value);
  void Accept(Visitor& visitor) const override;
  Variant AsVariant() const override;
};

class IntArrayProperty final : public ValueProperty<IntArrayProperty, std::vector<int>> {
 public:
  IntArrayProperty(const std::string& name, const std::vector<int>& value);
  void Accept(Visitor& visitor) const override;
  Variant AsVariant() const override;
};

class FloatArrayProperty final : public ValueProperty<FloatArrayProperty, std::vector<float>> {
 public:
  FloatArrayProperty(const std::string& name, const std::vector<float>& value);
  void Accept(Visitor& visitor) const override;
  Variant AsVariant() const override;
};

class DoubleArrayProperty final : public ValueProperty<DoubleArrayProperty, std::vector<double>> {
 public:
  DoubleArrayProperty(const std::string& name, const std::vector<double>& value);
  void Accept(Visitor& visitor) const override;
  Variant AsVariant() const override;
};

class StringArrayProperty final : public ValueProperty<StringArrayProperty, std::vector<std::string>> {
 public:
  StringArrayProperty(const std::string& name, const std::vector<std::string>& value);
  void Accept(Visitor& visitor) const override;
  Variant AsVariant() const override;

  // Appends the texts after those there are.
  std::shared_ptr<StringArrayProperty> Add(const std::vector<std::string>& values);
};

class CompositeArrayProperty final : public ValueProperty<CompositeArrayProperty, std::vector<PropertyList>> {
 public:
  CompositeArrayProperty(const std::string& name, const std::vector<PropertyList>& value);
  void Accept(Visitor& visitor) const override;
  Variant AsVariant() const override;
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
