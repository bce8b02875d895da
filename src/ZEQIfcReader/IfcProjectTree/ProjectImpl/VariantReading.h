#pragma once

#include <span>
#include <string>

#include "ZEQKernel/Variant.h"

namespace ifcapi {

// The value when it is of exactly this kind, otherwise the fallback.
template <class T>
T ValueOr(const ZEQ::Variant& value, T fallback) {
  value.GetValue(fallback);
  return fallback;
}

inline std::string TextOf(const ZEQ::Variant& value) { return ValueOr(value, std::string()); }

// The entries of an array; none for any other kind.
inline std::span<const ZEQ::Variant> EntriesOf(const ZEQ::Variant& value) {
  if (!value.Is(ZEQ::Variant::Type::Array)) return {};
  return value.RefArray();
}

// Null for anything but a map.
inline const ZEQ::VariantMap* MapOf(const ZEQ::Variant& value) {
  return value.Is(ZEQ::Variant::Type::Map) ? &value.RefMap() : nullptr;
}

}  // namespace ifcapi
