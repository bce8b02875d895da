#pragma once

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcTreeNode.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/ProjectNode.h"

namespace ifcapi {

// The record of one node of the project tree. Only spatial elements get representations and their type's attributes.
struct TIfcStructImpl : TIfcRecord {
  TIfcStructImpl() = default;
  TIfcStructImpl(const IfcObjectDefinition* object, ErrorList* errors);
  explicit TIfcStructImpl(const ZEQ::VariantMap& map);

  // Adds the links that the map names by their positions in `elements`, and links those elements back to `node`.
  void SetRelationships(const ZEQ::VariantMap& map, const ProjectNode* node, const SharedElements& elements);

  // Empties the links that come from inverse relationships.
  void Clear();

  const IfcObjectDefinition* SourceObject = nullptr;  // Valid only while the reader lives.
  ElementLinks ContainsElements;
  ElementLinks ReferencesElements;
  ElementLinks Coverings;
  ElementLinks Boundary;
};

}  // namespace ifcapi
