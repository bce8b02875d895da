/*
 * Answers questions about IFC types from one constant table. Its rows come from the same list as
 * the enumerators, so a type's number is also its row index. Lookups by name use a separate index,
 * built once on first use.
 */
#include "ZEQIfcTypes/ZEQIfcTypes.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "base/Ascii.h"

namespace ZEQ::IfcTypes {
namespace {

struct TypeRow {
  std::string_view name;
  Enum supertype;
  bool isSimple;
};

// The closing row is its own supertype, so a climb through the supertypes ends there.
constexpr TypeRow kTypes[] = {
#define ZEQ_IFC_TYPE(name, supertype, isSimple) {#name, supertype, isSimple},
#include "ZEQIfcTypes/IfcTypeList.inc"
#undef ZEQ_IFC_TYPE
    {"UNDEFINED", UNDEFINED, false}};

// The enumeration can hold any 32-bit number, so codes beyond the table are brought down to its
// last row before indexing.
Enum Clamped(Enum type) { return std::min(type, UNDEFINED); }

std::vector<std::string> MakeNames() {
  std::vector<std::string> names;
  names.reserve(std::size(kTypes));
  for (const TypeRow& row : kTypes) names.emplace_back(row.name);
  return names;
}

// Folds letter case because names that CaselessEqual treats as equal must have equal hashes;
// otherwise "IFCWALL" would miss "IfcWall".
struct CaselessHash {
  std::size_t operator()(std::string_view name) const {
    constexpr std::size_t kMultiplier = 33;
    std::size_t hash = 0;
    for (const char c : name) hash = hash * kMultiplier + static_cast<unsigned char>(base::ToUpper(c));
    return hash;
  }
};

struct CaselessEqual {
  bool operator()(std::string_view a, std::string_view b) const { return a == b || base::EqualsIgnoringCase(a, b); }
};

using NameIndex = std::unordered_map<std::string_view, Enum, CaselessHash, CaselessEqual>;

NameIndex MakeNameIndex() {
  // Asks for one bucket per type up front, which avoids rehashing while the index fills. The keys
  // are views of the table's literals and stay valid.
  NameIndex index(UNDEFINED);
  for (std::uint32_t number = 0; number < UNDEFINED; ++number) index.emplace(kTypes[number].name, Enum{number});
  return index;
}

const NameIndex& TypesByName() {
  static const NameIndex index = MakeNameIndex();
  return index;
}

}  // namespace

const std::string& ToString(Enum type) {
  static const std::vector<std::string> names = MakeNames();
  return names[Clamped(type)];
}

void InitStringMap() { TypesByName(); }

Enum FromString(std::string_view name) {
  const NameIndex& index = TypesByName();
  const auto found = index.find(name);
  return found == index.end() ? UNDEFINED : found->second;
}

Enum FromUpperString(std::string_view name) {
  return std::ranges::any_of(name, base::IsLower) ? UNDEFINED : FromString(name);
}

Enum Parent(Enum type) { return kTypes[Clamped(type)].supertype; }

bool IsSimple(Enum type) { return kTypes[Clamped(type)].isSimple; }

bool IsEqualTypeWithParentTo(Enum type, Enum ancestor) {
  // A simple type matches only itself; its supertypes are not climbed, so even UNDEFINED is no
  // ancestor of it.
  if (IsSimple(type)) return type == ancestor;
  while (type != ancestor && type < UNDEFINED) type = Parent(type);
  return type == ancestor;
}

}  // namespace ZEQ::IfcTypes
