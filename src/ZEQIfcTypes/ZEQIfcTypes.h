#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ZEQ::IfcTypes {

// The number of an IFC type name; also the type code that hosts receive.
enum Enum : std::uint32_t {
#define ZEQ_IFC_TYPE(name, supertype, isSimple) name,
#include "ZEQIfcTypes/IfcTypeList.inc"
#undef ZEQ_IFC_TYPE
  UNDEFINED
};

// The name as the schema spells it, or "UNDEFINED". The reference is valid until the library is unloaded.
const std::string& ToString(Enum type);

// Builds the index of names ahead of the first lookup, which otherwise does so.
void InitStringMap();

// The type of a name in any letter case, or UNDEFINED.
Enum FromString(std::string_view name);

// The type of a name that is all in upper case, or UNDEFINED.
Enum FromUpperString(std::string_view name);

// The direct supertype, or UNDEFINED.
Enum Parent(Enum type);

// True for the defined value types and the few selects that stand for plain values.
bool IsSimple(Enum type);

// True when `type` is `ancestor` or one of its subtypes. UNDEFINED is an ancestor of every type that is not simple.
bool IsEqualTypeWithParentTo(Enum type, Enum ancestor);

}  // namespace ZEQ::IfcTypes

namespace ifcapi {
namespace IfcType = ZEQ::IfcTypes;
}
