#pragma once

#include <span>
#include <unordered_map>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcStyle.h"
#include "ifc/Entity.h"

// The ways to fill a style table from the model. Null, and whatever is no style, adds nothing.
namespace ifcapi {

// UNDEFINED, with id 0, for anything but a style of the four kinds.
IfcStylesTable::StyleInfo getTypeOfStyle(const BuildingObject* style);

// Appends the styles of a styled item.
void getStylesTable(const IfcStyledItem* styledItem, IfcStylesTable& table);
// The name and the styles of the first styled item that refers to the item. A name that the reader could not decode
// becomes "UNKNOWN" and raises `errors`.
IfcStylesTable getStylesTable(const IfcRepresentationItem* item, int& errors);

// Appends the styles of the material's first definition representation.
void getMaterialStylesTable(const IfcMaterial* material, IfcStylesTable& table);

// Appends the styles of the first of these that has any: a material of the product, a material of its type, the
// type's representation maps, and the catalogue's entries that are named like the first material met.
void getProductStylesTable(const IfcProduct* product, const StyleCatalogue& catalogue, IfcStylesTable& table);

using ShapeAspects = std::span<const IfcShapeAspect* const>;

// The first of some shape aspects that holds each item.
class ShapeAspectIndex {
 public:
  explicit ShapeAspectIndex(ShapeAspects aspects);

  // Null when none holds it.
  const IfcShapeAspect* Find(const IfcRepresentationItem* item) const;

 private:
  std::unordered_map<const IfcRepresentationItem*, const IfcShapeAspect*> m_aspects;
};

// The first style of the material constituent that is named like the item's shape aspect, if there is one.
IfcStylesTable getStylesTableFromShapeAspect(const IfcRepresentationItem* item, const ShapeAspectIndex& aspects,
                                             const IfcStylesTable& materialTable);

}  // namespace ifcapi
