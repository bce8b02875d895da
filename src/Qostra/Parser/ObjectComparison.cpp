/*
 * Decides whether two objects of two project trees are equal, ending with their shapes. Structures
 * are compared directly, and nothing is kept of the verdict. Elements are compared as pairs in a
 * graph: the relations of one pair lead to further pairs, and the verdicts stay in a map that
 * later calls reuse. The constructor settles what holds for the trees as a whole, units and
 * contexts, and has them make their texts before the first comparison.
 */
#include "Qostra/Parser/ObjectComparison.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "Qostra/Parser/GeoData.h"
#include "Qostra/Properties/IfcPropertyDiffer.h"
#include "ZEQIfcReader/IfcProjectTree/Comparison/IfcRepresentationDiffer.h"
#include "ZEQIfcReader/IfcProjectTree/IfcProjectTree.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/ProjectUnits.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcElement.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"
#include "base/Numbers.h"

namespace Qostra {
namespace {

using ifcapi::TIfcElement;
using ifcapi::TIfcStructure;
using ElementPair = std::pair<const TIfcElement*, const TIfcElement*>;

constexpr std::array kStructureFlags{&TIfcStructure::IsValid,    &TIfcStructure::IsProject,
                                     &TIfcStructure::IsSite,     &TIfcStructure::IsSpace,
                                     &TIfcStructure::IsBuilding, &TIfcStructure::IsBuildingStorey};

constexpr std::array<bool (TIfcElement::*)() const, 4> kElementFlags{
    &TIfcElement::HasRepresentation, &TIfcElement::HasPorts, &TIfcElement::HasStructuralMember,
    &TIfcElement::IsConnectionRealization};

constexpr std::array kRelations{&TIfcElement::GetCoverings,   &TIfcElement::ConnectedTo,
                                &TIfcElement::ConnectedFrom,  &TIfcElement::GetOpennings,
                                &TIfcElement::GetProjections, &TIfcElement::GetDecomposedBy};

template <class Handle, class Flags>
bool HaveSameFlags(const Handle& first, const Handle& second, const Flags& flags) {
  return std::ranges::all_of(flags, [&](auto flag) { return (first.*flag)() == (second.*flag)(); });
}

// The second may list more names after those of the first, if their texts are empty.
template <class Handle>
bool HaveSameAttributes(const Handle& first, const Handle& second, std::initializer_list<std::string_view> ignored) {
  // The names of the first must be the start of the second's list, in the same order: {A, B}
  // against {A, B, C} goes on to the texts, {A, B} against {B, A} fails. An ignored name is
  // excused only from the comparison of texts, not from this one.
  const std::vector<std::string> firstNames = first.GetAttrNames();
  const std::vector<std::string> secondNames = second.GetAttrNames();
  if (std::ranges::mismatch(firstNames, secondNames).in1 != firstNames.end()) return false;
  return std::ranges::all_of(secondNames, [&](const std::string& name) {
    return first.GetAttribute(name) == second.GetAttribute(name) || std::ranges::count(ignored, name) > 0;
  });
}

bool IsSameAxis(const GridObject::GridAxis& first, const GridObject::GridAxis& second) {
  return first.curveKind == second.curveKind && first.tag == second.tag &&
         std::ranges::equal(first.coordinates, second.coordinates, base::IsSameNumber);
}

bool IsSameGrid(const GridObject* first, const GridObject* second) {
  if (!first || !second) return first == second;
  return std::ranges::equal(first->placement, second->placement, base::IsSameNumber) &&
         std::ranges::equal(first->axes, second->axes, IsSameAxis);
}

std::map<std::string_view, const TIfcElement*> ByGlobalId(const ifcapi::ElementLinks& links) {
  std::map<std::string_view, const TIfcElement*> elements;
  for (const ifcapi::ElementLink& link : links) {
    // An expired link is left out, and of two elements with one id the later replaces the earlier.
    if (const auto element = link.lock()) elements[element->globalId()] = element.get();
  }
  return elements;
}

// Pairs each related element of the first with its namesake among those of the second; false if that fails.
bool PairRelatedElements(const TIfcElement& first, const TIfcElement& second, std::vector<ElementPair>& pairs) {
  for (const auto relation : kRelations) {
    // The search below goes only from the first to the second, so it is the sizes that reveal an
    // element which the second has in addition.
    if ((first.*relation)().size() != (second.*relation)().size()) return false;
    const auto candidates = ByGlobalId((second.*relation)());
    for (const auto& [globalId, element] : ByGlobalId((first.*relation)())) {
      const auto namesake = candidates.find(globalId);
      if (namesake == candidates.end()) return false;
      pairs.emplace_back(element, namesake->second);
    }
  }
  return true;
}

using Tree = std::shared_ptr<ifcapi::IfcProjectTree>;

std::shared_ptr<ifcapi::TIfcReader> ReaderOf(const Tree& tree) { return tree ? tree->GetIfcFileReader() : nullptr; }

unsigned JobContextOf(const Tree& tree) { return tree ? tree->GetNearest3DContextId() : 0; }

// Millimetres per length unit and radians per angle unit.
std::pair<double, double> UnitFactors(const Tree& tree) {
  const auto reader = ReaderOf(tree);
  // Without a reader or a project both factors are 0, so two such trees count as having the same
  // units.
  if (!reader || !reader->GetProject()) return {};
  return {get_scale_factor(tree), ifcapi::ParseIFCAngleToRadiansFactor(reader->GetProject(), nullptr)};
}

// For each item of an object, whether it lies in the context in which the object is drawn.
std::vector<bool> DrawnItems(std::span<const ifcapi::TIfcRepresentation> records, unsigned jobContextId) {
  const unsigned contextId = ifcapi::ChooseGeometryContext(records, jobContextId);
  std::vector<bool> isDrawn;
  for (const ifcapi::TIfcRepresentation& record : records) {
    // A record gives one flag for each of its items, mapped ones included. With context 5 chosen,
    // a record of context 5 with two items and one of context 7 with one item give true, true,
    // false. When the choice is 0, every item counts as drawn.
    isDrawn.insert(isDrawn.end(), record.Items.size() + record.MappedItems.size(),
                   contextId == 0 || record.ContextId == contextId);
  }
  return isDrawn;
}

}  // namespace

ObjectComparison::ObjectComparison(const Tree& first, const Tree& second)
    : m_shapes(std::make_unique<ifcapi::IfcRepresentationDiffer>(ReaderOf(first), ReaderOf(second))),
      m_haveSameUnits(UnitFactors(first) == UnitFactors(second)),
      m_firstContextId(JobContextOf(first)),
      m_secondContextId(JobContextOf(second)) {
  // Pairs of elements are compared text by text, so both trees make theirs once for all.
  if (!first || !second) return;
  first->MakeTexts();
  second->MakeTexts();
}

// Defined here, where the differ's type is complete, because the header only declares it and
// `unique_ptr` must know it to delete it.
ObjectComparison::~ObjectComparison() = default;

template <class Handle>
bool ObjectComparison::HaveSameShape(const Handle& first, const Handle& second) {
  // Equal numbers in different units are different sizes, so the units must agree unless the first
  // has no representation. Comparing flags per item, not context ids, lets the two files number
  // their contexts differently.
  return (m_haveSameUnits || first.RepresentationCount() == 0) && m_shapes->IsRepresentationEquals(first, second) &&
         DrawnItems(first.GetRepresentations(), m_firstContextId) ==
             DrawnItems(second.GetRepresentations(), m_secondContextId);
}

bool ObjectComparison::is_equals(const IfcStructure& first, const IfcStructure& second) {
  return HaveSameFlags(first.structure, second.structure, kStructureFlags) &&
         first.parentGlobalId == second.parentGlobalId &&
         HaveSameAttributes(first.structure, second.structure, {"id"}) &&
         IfcPropertyDiffer().ArePropertiesEquals(first, second) && IsSameGrid(first.grid.get(), second.grid.get()) &&
         HaveSameShape(first.structure, second.structure);
}

// Every pair that the relations lead to counts as equal when it is first met. Each pair that then differs in itself
// spoils those that led to it. So a pair is examined once per job, however the elements are connected.
bool ObjectComparison::is_equals(const TIfcElement& first, const TIfcElement& second) {
  const ElementPair start{&first, &second};
  std::vector<ElementPair> unexamined;
  std::vector<ElementPair> differing;
  std::multimap<ElementPair, ElementPair> reachedFrom;
  // A pair met in an earlier call has its final verdict already: both loops are then passed over
  // and the stored value is returned.
  if (m_isEqual.try_emplace(start, true).second) unexamined.push_back(start);

  while (!unexamined.empty()) {
    const ElementPair pair = unexamined.back();
    unexamined.pop_back();
    std::vector<ElementPair> related;
    // When this fails, the pairs gathered so far are dropped with `related`, so nothing more is
    // examined on account of a pair that differs anyway.
    if (!IsEqualInItself(*pair.first, *pair.second) || !PairRelatedElements(*pair.first, *pair.second, related)) {
      differing.push_back(pair);
      continue;
    }
    for (const ElementPair& next : related) {
      const auto [known, isNew] = m_isEqual.try_emplace(next, true);
      if (isNew) unexamined.push_back(next);
      // A false verdict found here comes from an earlier call, since this one sets none before the
      // second loop.
      if (!known->second) differing.push_back(pair);
      reachedFrom.emplace(next, pair);
    }
  }

  while (!differing.empty()) {
    const ElementPair pair = differing.back();
    differing.pop_back();
    // A pair may be listed several times, by several routes or through a loop; only the first time
    // turns true into false and goes on. If A leads to B, B to A and C, and C differs, then C
    // spoils B, B spoils A, and the way back from A to B ends here.
    if (!std::exchange(m_isEqual[pair], false)) continue;
    for (auto [link, end] = reachedFrom.equal_range(pair); link != end; ++link) differing.push_back(link->second);
  }
  return m_isEqual[start];
}

bool ObjectComparison::IsEqualInItself(const TIfcElement& first, const TIfcElement& second) {
  return HaveSameFlags(first, second, kElementFlags) && HaveSameAttributes(first, second, {"id", "globalId"}) &&
         HaveSameShape(first, second);
}

}  // namespace Qostra
