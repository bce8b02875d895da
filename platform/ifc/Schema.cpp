/*
 * Looks up types and legacy classes by name, in any letter case, with one binary search over
 * tables sorted by upper-case name.
 */
#include "ifc/Schema.h"

#include <algorithm>

#include "base/Ascii.h"
#include "ifc/LegacySchema.h"

namespace ifc {
namespace {

bool NamePrecedes(std::string_view a, std::string_view b) {
  return std::ranges::lexicographical_compare(a, b, {}, base::ToUpper, base::ToUpper);
}

template <class Row>
const Row* FindRow(std::span<const Row> rows, std::string_view name) {
  const auto found = std::ranges::lower_bound(rows, name, NamePrecedes, &Row::name);
  return found != rows.end() && base::EqualsIgnoringCase(found->name, name) ? &*found : nullptr;
}

}  // namespace

Type FindType(std::string_view name) {
  // The span leaves out the table's last row, that of `Type::UNDEFINED`; a row's position is its
  // type's number.
  const TypeInfo* found = FindRow<TypeInfo>({kTypeInfos, kTypeCount}, name);
  return found ? static_cast<Type>(found - kTypeInfos) : Type::UNDEFINED;
}

const LegacyClass* FindLegacyClass(std::string_view name) { return FindRow(LegacyClasses(), name); }

}  // namespace ifc
