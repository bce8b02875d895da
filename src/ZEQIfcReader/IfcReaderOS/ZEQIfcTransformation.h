#pragma once

#include <cstddef>
#include <optional>
#include <unordered_map>

#include "ifc/Forward.h"
#include "q7g/values/Placement.h"

// Placements and transformation operators as kernel values. None of these fails: null gives the identity.
namespace ZEQ {

namespace geom {

MbPlacement convPlacement2D(const IfcAxis2Placement2D* placement);
// Directions with other than three ratios make the placement take the global axes.
MbPlacement3D convPlacement3D(const IfcAxis2Placement3D* placement);
// Along Z when it has no direction.
MbAxis3D convAxis1Placement(const IfcAxis1Placement* placement);

// The axes that are given are normalised but not made perpendicular.
MbMatrix convTransformation2D(const IfcCartesianTransformationOperator2D* transformation);
MbMatrix3D convTransformation3D(const IfcCartesianTransformationOperator3D* transformation);

}  // namespace geom

// A chain of local placements, expressed in the coordinates of `ipRelatingPlacement`, or of the world when that is
// null. A 2D placement lies in its parent's XY plane. The chain ends at a placement of another kind; one that runs in a
// circle gives the identity.
MbPlacement3D ComputeRelativePlacement(const IfcObjectPlacement* placement,
                                       const IfcObjectPlacement* ipRelatingPlacement = nullptr);
// From the product's coordinates to the world's.
MbMatrix3D GetProductTransformation(const IfcProduct* product);
// The placements of one model's products, each link of a chain worked out once and kept, so that products on every link
// of a chain n deep take n steps in all and not n². Nothing recurses, however deep the chain. The model must outlive
// the links kept, and one thread uses this at a time.
class WorldPlacements {
 public:
  // The same as the free function, to the bit while a chain is at most `kExactDepth` links deep.
  MbMatrix3D GetProductTransformation(const IfcProduct* product);
  void Clear() noexcept { m_links.clear(); }

  static constexpr std::size_t kExactDepth = 16;

 private:
  struct Link {
    std::optional<MbMatrix3D> matrix;  // To the world; nothing while unknown, or for a broken chain.
    std::size_t depth = 0;             // Links from this one to the root.
  };

  void Fill(const IfcLocalPlacement* link);
  Link WorkOut(const IfcLocalPlacement& link) const;

  std::unordered_map<const IfcLocalPlacement*, Link> m_links;
};

// From the coordinates of the mapped representation to those of the item: the map's origin, then the item's target.
MbMatrix3D GetMappedTransformation(const IfcMappedItem* item);

}  // namespace ZEQ
