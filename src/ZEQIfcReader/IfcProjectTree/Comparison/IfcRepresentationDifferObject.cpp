/*
 * Finds the comparison for a pair of objects by their type and remembers the verdict for each pair
 * of entities. Nested references recurse up to a fixed depth, and deeper pairs wait in a list that
 * the outermost call works off. A pair met again while still open counts as equal for the time
 * being, which ends loops; if the outermost comparison then fails, the verdicts that may rest on
 * this are forgotten.
 */
#include <bit>

#include "ZEQIfcReader/IfcProjectTree/Comparison/IfcRepresentationDiffer.h"

namespace ifcapi {
namespace {

using Handler = IfcRepresentationDifferHandler;

// Indexed by type number, so the order must be that of the type list.
constexpr bool (Handler::*kComparisons[])(ifc::Value, ifc::Value) = {
#define ZEQ_IFC_TYPE(name, supertype, isSimple) &Handler::IsEquals##name,
#include "ZEQIfcTypes/IfcTypeList.inc"
#undef ZEQ_IFC_TYPE
    &Handler::IsEqualsBuildingEntity};
static_assert(std::size(kComparisons) == ifc::kTypeCount + 1);

// A pair that lies deeper is put off until the comparison has come back to its start.
constexpr int kMostDepth = 64;

// These are compared faster than they are looked up.
bool IsSmall(ifc::Type type) { return type == ifc::Type::IfcCartesianPoint || type == ifc::Type::IfcDirection; }

}  // namespace

uint64_t IfcRepresentationDiffer::PairHash::operator()(const Pair& pair) const {
  // Without the rotation, a pair of two equal addresses would always hash to 0.
  return std::bit_cast<uint64_t>(pair.first) ^ std::rotl(std::bit_cast<uint64_t>(pair.second), 32);
}

bool IfcRepresentationDiffer::IsBuildingObjectsEquals(ifc::Value a, ifc::Value b) {
  if (!a || !b) return !a && !b;
  if (a.type() != b.type()) return false;
  if (!a.entity() || IsSmall(a.type())) return IsBuildingObjectsEqualsImpl(a, b);
  // Depth 0 means a call from outside; calls from within a comparison must not clear the lists of
  // the one under way.
  return m_depth == 0 ? AreRootsEqual({a.entity(), b.entity()}) : AreEntitiesEqual({a.entity(), b.entity()});
}

bool IfcRepresentationDiffer::IsBuildingObjectsEqualsImpl(ifc::Value a, ifc::Value b) {
  return (this->*kComparisons[static_cast<size_t>(a.type())])(a, b);
}

bool IfcRepresentationDiffer::AreRootsEqual(const Pair& pair) {
  bool equal = AreEntitiesEqual(pair);
  // Settling a pair can append more, hence the index and the size read anew each time.
  for (size_t next = 0; equal && next < m_postponed.size(); ++next) equal = Settle(m_postponed[next]);

  // An equality that rests on an assumption holds only if all the rest did.
  if (!equal && m_hasAssumed) {
    for (const uint32_t number : m_met) {
      // Unequal verdicts stay, since assumptions err only towards equality.
      if (m_verdicts[number] != Verdict::kUnequal) m_verdicts[number] = Verdict::kUnknown;
    }
  }
  m_postponed.clear();
  m_met.clear();
  m_hasAssumed = false;
  return equal;
}

bool IfcRepresentationDiffer::AreEntitiesEqual(const Pair& pair) {
  const uint32_t number = m_pairs.Add(pair).first;
  m_verdicts.resize(m_pairs.size(), Verdict::kUnknown);
  if (m_verdicts[number] == Verdict::kUnknown) {
    // Marked before descending, so that a loop back to this pair finds it open instead of
    // recursing forever.
    m_verdicts[number] = Verdict::kUnderComparison;
    m_met.push_back(number);
    // In a chain of 100 new pairs the first 64 nest and the 65th is put off; it is later settled
    // from the start, with the other 35 below it.
    if (m_depth < kMostDepth) return Settle(number);
    m_postponed.push_back(number);
  }
  m_hasAssumed |= m_verdicts[number] == Verdict::kUnderComparison;
  return m_verdicts[number] != Verdict::kUnequal;
}

bool IfcRepresentationDiffer::Settle(uint32_t pairNumber) {
  // Copied, because the nested comparison may add to m_pairs.
  const auto [a, b] = m_pairs[pairNumber];
  ++m_depth;
  const bool equal = IsBuildingObjectsEqualsImpl(a, b);
  --m_depth;
  m_verdicts[pairNumber] = equal ? Verdict::kEqual : Verdict::kUnequal;
  return equal;
}

}  // namespace ifcapi
