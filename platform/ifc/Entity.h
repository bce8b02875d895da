#pragma once

#include <concepts>
#include <string>
#include <utility>
#include <vector>

#include "ifc/Forward.h"

namespace ifc {

class Value;

// The name of an explicit attribute and its value.
using Attribute = std::pair<std::string_view, Value>;

}  // namespace ifc

// What a select refers to: an entity, or a value together with its type. Objects belong to their `BuildingModel`
// and never change once it is read.
class alignas(ifc::Slot) BuildingObject {
 public:
  BuildingObject(ifc::Type type, int id) : m_type(type), m_id(id) {}
  BuildingObject(const BuildingObject&) = delete;
  BuildingObject& operator=(const BuildingObject&) = delete;

  ifc::Type type() const { return m_type; }
  const char* className() const { return ifc::InfoOf(m_type).name; }

  // See `ifc::Value::toString`.
  std::string toString() const;

  // The bits of member `index`; a value has one member.
  ifc::Slot slot(std::size_t index) const {
    ifc::Slot bits;
    std::memcpy(&bits, reinterpret_cast<const char*>(this) + sizeof *this + index * sizeof bits, sizeof bits);
    return bits;
  }

 protected:
  ifc::Type m_type;
  int m_id;
};

class BuildingEntity : public BuildingObject {
 public:
  using BuildingObject::BuildingObject;

  // The instance number in the file.
  int id() const { return m_id; }

  // The explicit attributes in schema order, inherited ones first.
  std::vector<ifc::Attribute> getAttributes() const;

  // The value of one of the explicit attributes of the class.
  ifc::Value getAttribute(const ifc::AttributeInfo& attribute) const;

  // The explicit attribute of that name; unset if the class has none.
  ifc::Value getAttribute(std::string_view name) const;
};

namespace ifc {

// A view of any attribute, list item or object, with its type known at run time. It is as cheap to copy as a
// pointer and valid while the model lives. A select is seen as the object it refers to.
class Value {
 public:
  Value() = default;
  Value(const BuildingObject* object);
  Value(Type type, int listDepth, Slot slot);

  template <class T>
  requires(kTypeOf<T> != Type::UNDEFINED && !std::is_enum_v<T>) Value(const T& definedType)
      : Value(kTypeOf<T>, 0, std::bit_cast<Slot>(definedType)) {}

  template <class E>
  Value(Enum<E> enumerator) : Value(kTypeOf<E>, 0, std::bit_cast<Slot>(enumerator)) {}

  // Whether the value is set.
  explicit operator bool() const { return m_slot != 0; }

  // `Type::UNDEFINED` if unset, and for a list that is not a defined type.
  Type type() const { return m_listDepth == 0 ? m_type : Type::UNDEFINED; }
  const char* className() const { return InfoOf(type()).name; }

  // `Kind::None` if unset; never `Kind::Select`.
  Kind kind() const { return m_listDepth == 0 ? InfoOf(m_type).kind : Kind::List; }

  // Each of these is unset if the value is of another kind.
  const BuildingEntity* entity() const { return Read<const BuildingEntity*>(Kind::Entity); }
  Real real() const { return Read<Real>(Kind::Real); }
  Integer integer() const { return Read<Integer>(Kind::Integer); }
  Boolean boolean() const { return Read<Boolean>(Kind::Boolean); }
  Logical logical() const { return Read<Logical>(Kind::Logical); }
  Text text() const { return Read<Text>(Kind::Text); }
  Integer enumerator() const { return Read<Integer>(Kind::Enumeration); }

  // The items of a list; none for any other kind.
  std::vector<Value> items() const;

  // UTF-8: the characters of a text, the name of an enumerator, the shortest digits that give a number back,
  // "true", "false" or "unknown", a list as "(1, 2)", the class name of an entity, and nothing if unset.
  std::string toString() const;

  Slot slot() const { return m_slot; }

 private:
  template <class T>
  T Read(Kind expected) const {
    return std::bit_cast<T>(kind() == expected ? m_slot : Slot{0});
  }

  Slot m_slot = 0;
  Type m_type = Type::UNDEFINED;
  std::uint8_t m_listDepth = 0;
};

inline Value::Value(const BuildingObject* object) {
  if (!object) return;
  m_type = object->type();
  m_slot = kind() == Kind::Entity ? std::bit_cast<Slot>(object) : object->slot(0);
}

inline Type TypeOf(const BuildingObject* object) { return object ? object->type() : Type::UNDEFINED; }
inline Type TypeOf(const Value& value) { return value.type(); }

}  // namespace ifc

// Whether an object or value is a `T`, a subtype of it or a member of the select `T`. False for null and unset.
template <class T>
bool Is(const auto& object) {
  static_assert(ifc::kTypeOf<T> != ifc::Type::UNDEFINED);
  return ifc::IsA(ifc::TypeOf(object), ifc::kTypeOf<T>);
}

// Whether an object or value is a `T` and not of a subtype. False for null and unset.
template <class T>
bool IsExactly(const auto& object) {
  static_assert(ifc::kTypeOf<T> != ifc::Type::UNDEFINED);
  return ifc::TypeOf(object) == ifc::kTypeOf<T>;
}

// Views an object or value as a `T` if `Is<T>` holds. An entity class gives a `const T*` or null; a defined type
// gives a `T`, and an enumeration an `ifc::Enum<T>`, which may be unset. A select has no class: use `Is`.
template <class T>
auto As(const auto& object) {
  if constexpr (std::is_same_v<T, BuildingEntity>) {
    return ifc::Value(object).entity();
  } else if constexpr (!std::is_base_of_v<BuildingEntity, T>) {
    using Result = std::conditional_t<std::is_enum_v<T>, ifc::Enum<T>, T>;
    return std::bit_cast<Result>(Is<T>(object) ? ifc::Value(object).slot() : ifc::Slot{0});
  } else if constexpr (std::is_pointer_v<std::remove_cvref_t<decltype(object)>>) {
    return Is<T>(object) ? static_cast<const T*>(static_cast<const BuildingObject*>(object)) : nullptr;
  } else {
    return As<T>(object.entity());
  }
}
