#include "ifc/Schema.h"

#include <algorithm>

#include "ifc/LegacySchema.h"

namespace ifc {
namespace {

char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool NamePrecedes(std::string_view a, std::string_view b) {
  return std::ranges::lexicographical_compare(a, b, {}, ToUpper, ToUpper);
}

template <class Row>
const Row* FindRow(std::span<const Row> rows, std::string_view name) {
  const auto found = std::ranges::lower_bound(rows, name, NamePrecedes, &Row::name);
  return found != rows.end() && SameName(found->name, name) ? &*found : nullptr;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) { return std::ranges::equal(a, b, {}, ToUpper, ToUpper); }

Type FindType(std::string_view name) {
  const TypeInfo* found = FindRow<TypeInfo>({kTypeInfos, kTypeCount}, name);
  return found ? static_cast<Type>(found - kTypeInfos) : Type::UNDEFINED;
}

const LegacyClass* FindLegacyClass(std::string_view name) { return FindRow(LegacyClasses(), name); }

}  // namespace ifc
