#pragma once

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/OnDemand.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcStructure.h"
#include "ifc/Forward.h"

namespace ifcapi {

// The links of an element that most elements lack: its openings, projections and parts, and those that come from
// inverse relationships.
struct ElementLinkSet {
  NodeLinks ReferencedInStructures;
  NodeLinks ProvidesBoundaries;
  ElementLink FillsVoids;
  ElementLinks Opennings;
  ElementLinks Projections;
  ElementLinks DecomposedBy;
  ElementLinks ConnectedTo;
  ElementLinks ConnectedFrom;
  ElementLinks Coverings;
  ElementLinks Interferes;
  ElementLinks InterferedBy;
};

// The record of one element. It owns its texts and nothing that it links to.
struct TIfcElemImpl : TIfcRecord {
  TIfcElemImpl() = default;
  // Keeps the representations that count as 3D geometry.
  TIfcElemImpl(const IfcElement* element, ErrorList* errors);
  // For a product that is no element; keeps every representation.
  TIfcElemImpl(const IfcProduct* product, ErrorList* errors);
  explicit TIfcElemImpl(const ZEQ::VariantMap& map);

  // Adds the links that the map names by their positions in `elements`.
  void SetRelationships(const ZEQ::VariantMap& map, const SharedElements& elements);

  // Empties the links that come from inverse relationships, except the interferences.
  void Clear();

  // The element has none of these links until one is added, and then they take room.
  bool HasLinks() const { return m_links.IsMade(); }
  const ElementLinkSet& Links() const { return *m_links; }
  ElementLinkSet& EditLinks() { return m_links.Edit(); }

  // The flags come first, to share a word with those of the record.
  bool HasPorts = false;
  bool HasStructuralMember = false;
  bool IsConnectionRealization = false;
  bool IsUniq = false;  // The last representation has only items of its own, which no other element can meet.
  const IfcElement* SourceElement = nullptr;  // Valid only while the reader lives.
  const ProjectNode* ContainedInStructure = nullptr;
  ElementLink Decomposes;

 private:
  OnDemand<ElementLinkSet> m_links;
};

}  // namespace ifcapi
