/*
 * Compares two objects of one IFC class attribute by attribute. Each macro turns an entry of the
 * included list into a method of the differ, which gathers the class's own members of both objects
 * into tuples, compares these through the Same overloads and then hands both objects to the
 * ancestor's comparison. Members that are themselves objects go back to IsBuildingObjectsEquals,
 * so the comparison follows references from class to class.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "ZEQIfcReader/IfcProjectTree/Comparison/IfcRepresentationDiffer.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcRepresentation.h"
#include "base/Numbers.h"
#include "ifc/AllClasses.h"

namespace ifcapi {
namespace {

using Differ = IfcRepresentationDiffer;

constexpr double kTolerance = std::numeric_limits<float>::epsilon();

// The difference of two equal infinities is NaN and fails the first test, which leaves them to
// IsSameNumber.
bool Same(Differ&, double a, double b) { return std::abs(a - b) < kTolerance || base::IsSameNumber(a, b); }
bool Same(Differ&, bool a, bool b) { return a == b; }
bool Same(Differ&, int a, int b) { return a == b; }
bool Same(Differ& differ, const std::convertible_to<ifc::Value> auto& a, const decltype(a)& b) {
  return differ.IsBuildingObjectsEquals(a, b);
}

template <class T>
bool Same(Differ& differ, const ifc::List<T>& a, const ifc::List<T>& b) {
  // Items that do not convert to ifc::Value, such as inner lists, recurse through Same; lists of
  // different lengths are unequal.
  if constexpr (std::convertible_to<T, ifc::Value>) {
    return differ.IsEqualsSharedVector<T>(a, b);
  } else {
    return std::ranges::equal(a, b, [&](const T& first, const T& second) { return Same(differ, first, second); });
  }
}

// Switches on the kind of a alone, because IsBuildingObjectsEquals has already turned away values
// of different types.
bool SameValue(Differ& differ, ifc::Value a, ifc::Value b) {
  switch (a.kind()) {
    case ifc::Kind::Real: return Same(differ, *a.real(), *b.real());
    case ifc::Kind::Text: return a.text() == b.text();
    case ifc::Kind::List:
      return Same(differ, std::bit_cast<ifc::List<int>>(a.slot()), std::bit_cast<ifc::List<int>>(b.slot()));
    default: return a.slot() == b.slot();
  }
}

template <class... Members>
bool SameMembers(Differ& differ, const std::tuple<Members...>& a, const std::tuple<Members...>& b) {
  return [&]<size_t... index>(std::index_sequence<index...>) {
    // Stops at the first unequal member; a class without members of its own gives true and leaves
    // the answer to its ancestor.
    return (Same(differ, std::get<index>(a), std::get<index>(b)) && ...);
  }
  (std::index_sequence_for<Members...>());
}

ifc::List<const IfcRepresentationItem*> ItemsOf(const IfcRepresentation* representation) {
  return representation ? representation->m_Items : ifc::List<const IfcRepresentationItem*>();
}

bool IsDrawn(const IfcRepresentation* representation) { return representation && Is3DRepresentation(*representation); }

}  // namespace

#define IFC_COMPARE_VALUE(name) \
  bool Differ::IsEquals##name(ifc::Value a, ifc::Value b) { return SameValue(*this, a, b); }

#define IFC_COMPARE(name, ancestor, ...)                                                                 \
  bool Differ::IsEquals##name(ifc::Value a, ifc::Value b) {                                              \
    const auto members = []([[maybe_unused]] const name& e) { return std::make_tuple(__VA_ARGS__); };    \
    return SameMembers(*this, members(*As<name>(a)), members(*As<name>(b))) && IsEquals##ancestor(a, b); \
  }

#include "ZEQIfcReader/IfcProjectTree/Comparison/ComparedClasses.inc"

}  // namespace ifcapi
