#pragma once

#include <concepts>
#include <utility>

#include "ZEQKernel/ZEQProperty.h"

namespace ZEQ {

// The property that holds a `T`. Use it by one of the twelve names below.
template <class T>
class TypedProperty final : public Property {
 public:
  TypedProperty(const std::string& name, T value);

  static std::shared_ptr<TypedProperty> New(const std::string& name, T value) {
    return std::make_shared<TypedProperty>(name, std::move(value));
  }

  void Accept(Visitor& visitor) const override;
  // A list becomes an array. Children become a map, in which the last of one name wins; null ones are left out.
  Variant AsVariant() const override;

  const T& Value() const { return m_value; }
  std::shared_ptr<TypedProperty> Value(T value) {
    m_value = std::move(value);
    return std::static_pointer_cast<TypedProperty>(Ptr());
  }
  // Appends to a list of texts.
  template <std::same_as<std::vector<std::string>> = T>
  std::shared_ptr<TypedProperty> Add(T values) {
    m_value.insert(m_value.end(), std::move_iterator(values.begin()), std::move_iterator(values.end()));
    return std::static_pointer_cast<TypedProperty>(Ptr());
  }

 private:
  T m_value;
};

using BoolProperty = TypedProperty<bool>;
using IntProperty = TypedProperty<int>;
using FloatProperty = TypedProperty<float>;
using DoubleProperty = TypedProperty<double>;
using StringProperty = TypedProperty<std::string>;
using CompositeProperty = TypedProperty<PropertyList>;
using BoolArrayProperty = TypedProperty<std::vector<bool>>;
using IntArrayProperty = TypedProperty<std::vector<int>>;
using FloatArrayProperty = TypedProperty<std::vector<float>>;
using DoubleArrayProperty = TypedProperty<std::vector<double>>;
using StringArrayProperty = TypedProperty<std::vector<std::string>>;
using CompositeArrayProperty = TypedProperty<std::vector<PropertyList>>;

}  // namespace ZEQ
