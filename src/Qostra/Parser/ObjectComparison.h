#pragma once

#include <map>
#include <memory>
#include <utility>

#include "Qostra/Parser/DriverRecords.h"

namespace ifcapi {
class IfcProjectTree;
class IfcRepresentationDiffer;
}  // namespace ifcapi

namespace Qostra {

// Tells whether an object of the old file is the same as its namesake in the new one. STEP numbers do not count.
// It remembers elements by address, so both project trees must outlive it.
class ObjectComparison {
 public:
  // Either tree may be missing; nothing is equal then.
  ObjectComparison(const std::shared_ptr<ifcapi::IfcProjectTree>& first,
                   const std::shared_ptr<ifcapi::IfcProjectTree>& second);
  ~ObjectComparison();

  // Kind, parent, attributes, property sets, grid, placement and shape.
  bool is_equals(const IfcStructure& first, const IfcStructure& second);

  // Flags, attributes, placement and shape, of the two elements and of all that their relations lead to: coverings,
  // connections, openings, projections and parts. Relations may form loops. Property sets are not compared. Trees read
  // without their inverses, as a diff reads them, know no coverings or connections.
  bool is_equals(const ifcapi::TIfcElement& first, const ifcapi::TIfcElement& second);

 private:
  using ElementPair = std::pair<const ifcapi::TIfcElement*, const ifcapi::TIfcElement*>;

  bool IsEqualInItself(const ifcapi::TIfcElement& first, const ifcapi::TIfcElement& second);
  template <class Handle>
  bool HaveSameShape(const Handle& first, const Handle& second);

  std::unique_ptr<ifcapi::IfcRepresentationDiffer> m_shapes;
  bool m_haveSameUnits;
  unsigned m_firstContextId;
  unsigned m_secondContextId;
  std::map<ElementPair, bool> m_isEqual;
};

}  // namespace Qostra
