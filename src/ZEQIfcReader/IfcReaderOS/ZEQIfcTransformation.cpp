#include "ZEQIfcReader/IfcReaderOS/ZEQIfcTransformation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <vector>

#include "ZEQIfcReader/IfcReaderOS/Coordinates.h"
#include "ZEQKernel/Diagnostics.h"
#include "ifc/classes/IfcAxis1Placement.h"
#include "ifc/classes/IfcAxis2Placement2D.h"
#include "ifc/classes/IfcAxis2Placement3D.h"
#include "ifc/classes/IfcCartesianTransformationOperator2DnonUniform.h"
#include "ifc/classes/IfcCartesianTransformationOperator3DnonUniform.h"
#include "ifc/classes/IfcLocalPlacement.h"
#include "ifc/classes/IfcMappedItem.h"
#include "ifc/classes/IfcProduct.h"
#include "ifc/classes/IfcRepresentationMap.h"

namespace ZEQ {
namespace {

size_t RatioCount(const IfcDirection* direction) { return direction ? direction->m_DirectionRatios.size() : 0; }

bool ArePerpendicular(const MbVector3D& a, const MbVector3D& b) { return std::abs(Dot(a, b)) <= Math::angleEpsilon; }

// An absent axis is the global one as long as that stands at right angles to the others. Otherwise it would skew or
// flatten the shape, and is derived from them.
MbMatrix3D AxesOf(const IfcCartesianTransformationOperator3D& transformation) {
  const IfcDirection* given[] = {transformation.m_Axis1, transformation.m_Axis2, transformation.m_Axis3};
  MbMatrix3D axes;
  for (int axis = 0; axis < 3; ++axis) {
    if (given[axis]) axes.SetRow(axis, geom::ReadDirection<3>(given[axis]));
  }
  const auto fits = [&](int axis) {
    return given[axis] || (ArePerpendicular(axes.GetRow(axis), axes.GetRow((axis + 1) % 3)) &&
                           ArePerpendicular(axes.GetRow(axis), axes.GetRow((axis + 2) % 3)));
  };
  if (fits(0) && fits(1) && fits(2)) return axes;

  // The standard settles Z, then X, then Y; a given axis goes before an absent one.
  std::array order{2, 0, 1};
  std::ranges::stable_partition(order, [&](int axis) { return given[axis] != nullptr; });
  const auto [first, second, third] = order;
  if (!given[second]) axes.SetRow(second, MbPlacement3D({}, axes.GetRow(first), axes.GetRow(second)).GetAxisX());
  axes.SetRow(third, Cross(axes.GetRow((third + 1) % 3), axes.GetRow((third + 2) % 3)).Normalized());
  return axes;
}

MbPlacement3D LiftIntoXY(const IfcAxis2Placement2D& source) {
  const MbPlacement placement = geom::convPlacement2D(&source);
  const MbCartPoint origin = placement.GetOrigin();
  const MbVector axisX = placement.GetAxisX();
  return {{origin.x, origin.y, 0}, {0, 0, 1}, {axisX.x, axisX.y, 0}};
}

// Notices that a walk along a chain has come back to one of its links, without remembering them all.
class LoopDetector {
 public:
  bool Revisits(const void* link) {
    if (link == m_landmark) return true;
    if (std::has_single_bit(++m_steps)) m_landmark = link;
    return false;
  }

 private:
  const void* m_landmark = nullptr;
  size_t m_steps = 0;
};

const IfcLocalPlacement* ParentOf(const IfcLocalPlacement& link) {
  return As<IfcLocalPlacement>(link.m_PlacementRelTo);
}

// From the link's coordinates to its parent's; nothing for a relative placement of no usable kind.
std::optional<MbMatrix3D> OwnMatrixOf(const IfcLocalPlacement& link) {
  const auto* pPlacement3D = As<IfcAxis2Placement3D>(link.m_RelativePlacement);
  const auto* planar = As<IfcAxis2Placement2D>(link.m_RelativePlacement);
  if (!planar && !ZEQ_ASSERT(pPlacement3D)) return std::nullopt;
  return (planar ? LiftIntoXY(*planar) : geom::convPlacement3D(pPlacement3D)).GetMatrixFrom();
}

struct ChainWalk {
  MbMatrix3D matrix;                        // Of the links walked, the innermost applied first.
  const IfcLocalPlacement* rest = nullptr;  // The link where the walk stopped.
  bool isBroken = false;                    // It met a link of no usable kind, or came round in a circle.
};

// Walks up from `link` to the end of its chain or to `last`, which is not applied.
ChainWalk WalkChain(const IfcLocalPlacement* link, const IfcObjectPlacement* last) {
  ChainWalk walk;
  LoopDetector loop;
  for (; link && link != last; link = ParentOf(*link)) {
    const std::optional<MbMatrix3D> own = OwnMatrixOf(*link);
    if (!own || loop.Revisits(link)) return {.isBroken = true};
    walk.matrix = walk.matrix * *own;
  }
  walk.rest = link;
  return walk;
}

}  // namespace

MbPlacement geom::convPlacement2D(const IfcAxis2Placement2D* placement) {
  if (!placement) return {};
  const bool hasDirection = RatioCount(placement->m_RefDirection) == 2;
  return {ReadPoint<2>(placement->m_Location),
          hasDirection ? ReadDirection<2>(placement->m_RefDirection) : MbVector(1, 0)};
}

MbPlacement3D geom::convPlacement3D(const IfcAxis2Placement3D* placement) {
  if (!placement) return {};
  const MbCartPoint3D origin = ReadPoint<3>(placement->m_Location);
  const size_t referenceRatios = RatioCount(placement->m_RefDirection);
  const bool isUsable = placement->m_Axis
                            ? RatioCount(placement->m_Axis) == 3 && (referenceRatios == 3 || referenceRatios == 0)
                            : referenceRatios == 3;
  if (!isUsable) return MbPlacement3D(origin);
  return {origin, ReadDirection<3>(placement->m_Axis), ReadDirection<3>(placement->m_RefDirection)};
}

MbAxis3D geom::convAxis1Placement(const IfcAxis1Placement* placement) {
  if (!placement) return {};
  return {ReadPoint<3>(placement->m_Location),
          placement->m_Axis ? ReadDirection<3>(placement->m_Axis) : MbVector3D(0, 0, 1)};
}

MbMatrix geom::convTransformation2D(const IfcCartesianTransformationOperator2D* transformation) {
  if (!transformation) return {};
  MbVector axisX(1, 0);
  if (transformation->m_Axis1) {
    axisX = ReadDirection<2>(transformation->m_Axis1);
  } else if (transformation->m_Axis2) {
    axisX = -ReadDirection<2>(transformation->m_Axis2).Perpendicular();
  }
  const MbVector axisY = transformation->m_Axis2 ? ReadDirection<2>(transformation->m_Axis2) : axisX.Perpendicular();
  const double scale = transformation->m_Scale.value_or(1);
  const auto* nonUniform = As<IfcCartesianTransformationOperator2DnonUniform>(transformation);
  return {ReadPoint<2>(transformation->m_LocalOrigin), axisX * scale,
          axisY * (nonUniform ? nonUniform->m_Scale2.value_or(scale) : scale)};
}

MbMatrix3D geom::convTransformation3D(const IfcCartesianTransformationOperator3D* transformation) {
  if (!transformation) return {};
  MbMatrix3D matrix = AxesOf(*transformation);
  const double scale = transformation->m_Scale.value_or(1);
  const auto* nonUniform = As<IfcCartesianTransformationOperator3DnonUniform>(transformation);
  matrix.ScaleX(scale);
  matrix.ScaleY(nonUniform ? nonUniform->m_Scale2.value_or(scale) : scale);
  matrix.ScaleZ(nonUniform ? nonUniform->m_Scale3.value_or(scale) : scale);
  matrix.SetOrigin(ReadPoint<3>(transformation->m_LocalOrigin));
  return matrix;
}

MbPlacement3D ComputeRelativePlacement(const IfcObjectPlacement* placement,
                                       const IfcObjectPlacement* ipRelatingPlacement) {
  const ChainWalk walk = WalkChain(As<IfcLocalPlacement>(placement), ipRelatingPlacement);
  if (walk.isBroken) return {};
  MbPlacement3D accumulated(walk.matrix);
  if (ipRelatingPlacement && walk.rest != ipRelatingPlacement) {
    accumulated.Transform(ComputeRelativePlacement(ipRelatingPlacement).GetMatrixInto());
  }
  return accumulated;
}

MbMatrix3D GetProductTransformation(const IfcProduct* product) {
  return product ? ComputeRelativePlacement(product->m_ObjectPlacement).GetMatrixFrom() : MbMatrix3D();
}

MbMatrix3D WorldPlacements::GetProductTransformation(const IfcProduct* product) {
  const auto* link = product ? As<IfcLocalPlacement>(product->m_ObjectPlacement) : nullptr;
  if (!link) return {};
  Fill(link);
  return m_links.at(link).matrix.value_or(MbMatrix3D());
}

// Every link above a known one is known. So the unknown links are entered on the way up and worked out on the way down,
// each after its parent. A chain that comes back to a link entered on the way up finds it still without a matrix, as if
// broken, and so breaks every link that leads there.
void WorldPlacements::Fill(const IfcLocalPlacement* link) {
  std::vector<const IfcLocalPlacement*> unknown;
  for (; link && m_links.try_emplace(link).second; link = ParentOf(*link)) unknown.push_back(link);
  for (auto step = unknown.rbegin(); step != unknown.rend(); ++step) m_links[*step] = WorkOut(**step);
}

// A link near its root multiplies its whole chain from the inside out, as `ComputeRelativePlacement` does, and so gets
// the same bits; a deeper one multiplies its own matrix with its parent's, one step instead of one for each link.
WorldPlacements::Link WorldPlacements::WorkOut(const IfcLocalPlacement& link) const {
  const IfcLocalPlacement* parent = ParentOf(link);
  const Link above = parent ? m_links.at(parent) : Link{.matrix = MbMatrix3D(), .depth = 0};
  if (!above.matrix) return {};
  const size_t depth = above.depth + 1;
  if (depth <= kExactDepth) {
    const ChainWalk walk = WalkChain(&link, nullptr);
    return walk.isBroken ? Link{} : Link{.matrix = walk.matrix, .depth = depth};
  }
  const std::optional<MbMatrix3D> own = OwnMatrixOf(link);
  return own ? Link{.matrix = *own * *above.matrix, .depth = depth} : Link{};
}

MbMatrix3D GetMappedTransformation(const IfcMappedItem* item) {
  if (!item) return {};
  const auto* origin =
      item->m_MappingSource ? As<IfcAxis2Placement3D>(item->m_MappingSource->m_MappingOrigin) : nullptr;
  return geom::convPlacement3D(origin).GetMatrixFrom() *
         geom::convTransformation3D(As<IfcCartesianTransformationOperator3D>(item->m_MappingTarget));
}

}  // namespace ZEQ
