#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "ifc/Type.h"

namespace ifc {

// Types are numbered from 0 in ascending order of their upper-case names; `Type::UNDEFINED` follows the last.
inline constexpr std::size_t kTypeCount = static_cast<std::size_t>(Type::UNDEFINED);

// The number of a generated class, select, enumeration or defined type: `kTypeOf<IfcWall> == Type::IfcWall`.
template <class T>
inline constexpr Type kTypeOf = Type::UNDEFINED;

enum class Kind : std::uint8_t { None, Entity, Select, Enumeration, Real, Integer, Boolean, Logical, Text, List };

// The inverse attribute, in member `slot` of class `owner`, that an explicit attribute fills.
struct InverseInfo {
  Type owner;
  std::uint8_t slot;
};

struct AttributeInfo {
  const char* name;
  Type type;
  std::uint8_t listDepth;  // 0 for one `type`, 1 for a list, 2 for a list of lists.
  std::uint8_t slot;
  bool narrowedSinceIfc2x3;  // A valid IFC2X3 file may hold something here that `type` does not admit.
  std::span<const InverseInfo> inverses;
};

struct TypeInfo {
  const char* name;
  Kind kind;
  Type supertype;  // Of an entity, or of a defined type that restricts another.
  Type itemType;   // Of a defined type that is a list.
  std::uint8_t slotCount;
  std::span<const AttributeInfo> attributes;  // Explicit ones in schema order, inherited ones first.
  std::span<const char* const> enumerators;
};

// A type and its subtypes have consecutive ranks, and each select has one bit.
struct Ancestry {
  std::uint64_t selects;
  std::uint64_t ownSelectBit;
  std::uint16_t rank;
  std::uint16_t familySize;
};

extern const TypeInfo kTypeInfos[kTypeCount + 1];
extern const Ancestry kAncestries[kTypeCount + 1];

// `type` is at most `Type::UNDEFINED`, here and below.
inline const TypeInfo& InfoOf(Type type) { return kTypeInfos[static_cast<std::size_t>(type)]; }

// Whether `type` is `base`, a subtype of it or, for a select, one of its members. Takes constant time.
inline bool IsA(Type type, Type base) {
  const Ancestry& own = kAncestries[static_cast<std::size_t>(type)];
  const Ancestry& other = kAncestries[static_cast<std::size_t>(base)];
  return static_cast<unsigned>(own.rank - other.rank) < other.familySize || (own.selects & other.ownSelectBit) != 0;
}

// The type of that name in any letter case, or `Type::UNDEFINED`.
Type FindType(std::string_view name);

}  // namespace ifc
