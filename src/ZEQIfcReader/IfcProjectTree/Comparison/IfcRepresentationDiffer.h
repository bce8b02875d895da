#pragma once

#include <algorithm>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "ZEQIfcReader/IfcProjectTree/Comparison/IfcRepresentationDifferHandler.h"
#include "q7g/values/KeyIndex.h"

namespace ifcapi {

class TIfcElement;
class TIfcReader;
class TIfcStructure;
struct TIfcRepresentation;

// Tells whether objects of two models have the same placement and geometry, attribute by attribute. Numbers are
// compared as they are stored, within 2^-23. The first argument is always of the first model.
//
// It remembers its answers by the addresses of the entities, so these must outlive it. Loops and chains of any length
// are safe.
class IfcRepresentationDiffer : public IfcRepresentationDifferHandler {
 public:
  // Without either reader, no two structures or elements are equal.
  IfcRepresentationDiffer(std::shared_ptr<TIfcReader> first, std::shared_ptr<TIfcReader> second);

  bool IsRepresentationEquals(const TIfcStructure& a, const TIfcStructure& b);
  bool IsRepresentationEquals(const TIfcElement& a, const TIfcElement& b);
  bool IsRepresentationEquals(const IfcRepresentationItem* a, const IfcRepresentationItem* b);
  bool IsRepresentationArrayEquals(std::span<const IfcRepresentationItem* const> a,
                                   std::span<const IfcRepresentationItem* const> b);

  // Any two objects or values. Unset equals only unset, and objects of different classes are never equal.
  bool IsBuildingObjectsEquals(ifc::Value a, ifc::Value b);

  // Item by item in their order, for sets too.
  template <class T>
  bool IsEqualsSharedVector(std::span<const T> a, std::span<const T> b) {
    return std::ranges::equal(
        a, b, [this](const T& first, const T& second) { return IsBuildingObjectsEquals(first, second); });
  }

#define IFC_COMPARE_VALUE(name) bool IsEquals##name(ifc::Value a, ifc::Value b) override;
#define IFC_COMPARE(name, ...) IFC_COMPARE_VALUE(name)
#include "ZEQIfcReader/IfcProjectTree/Comparison/ComparedClasses.inc"
#undef IFC_COMPARE
#undef IFC_COMPARE_VALUE

 private:
  using Pair = std::pair<const BuildingEntity*, const BuildingEntity*>;
  struct PairHash {
    uint64_t operator()(const Pair& pair) const;
  };
  enum class Verdict : uint8_t { kUnknown, kUnderComparison, kEqual, kUnequal };

  bool AreShapesEqual(std::string_view firstGlobalId, std::span<const TIfcRepresentation> firstRecords,
                      std::string_view secondGlobalId, std::span<const TIfcRepresentation> secondRecords);
  bool AreRootsEqual(const Pair& pair);
  bool AreEntitiesEqual(const Pair& pair);
  bool Settle(uint32_t pairNumber);
  // Hands the pair to the comparison of its exact class.
  bool IsBuildingObjectsEqualsImpl(ifc::Value a, ifc::Value b);

  std::shared_ptr<TIfcReader> m_first;
  std::shared_ptr<TIfcReader> m_second;

  KeyIndex<Pair, PairHash> m_pairs;
  std::vector<Verdict> m_verdicts;
  // Of the comparison under way: how deep it is, the pairs put off for lying too deep, the pairs that it has met, and
  // whether it has taken any pair as equal without knowing.
  int m_depth = 0;
  std::vector<uint32_t> m_postponed;
  std::vector<uint32_t> m_met;
  bool m_hasAssumed = false;
};

}  // namespace ifcapi
