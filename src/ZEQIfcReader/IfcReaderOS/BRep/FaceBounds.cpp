/*
 * Picks the outer bound of a face and measures bounds by their polygons. Stated outer bounds come
 * first, and areas decide only where the statement is missing or ambiguous. Loops other than poly
 * loops yield no points, so they add nothing to a box.
 */
#include "ZEQIfcReader/IfcReaderOS/BRep/FaceBounds.h"

#include <algorithm>

#include "ZEQIfcReader/IfcReaderOS/Coordinates.h"
#include "ifc/classes/IfcCartesianPoint.h"
#include "ifc/classes/IfcFace.h"
#include "ifc/classes/IfcFaceOuterBound.h"
#include "ifc/classes/IfcPolyLoop.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace ZEQ::brep {
namespace {

// Empty for another kind of loop than a poly loop.
std::vector<MbCartPoint3D> PolygonOf(const IfcFaceBound& bound) {
  std::vector<MbCartPoint3D> polygon;
  if (const auto* loop = As<IfcPolyLoop>(bound.m_Bound)) {
    for (const IfcCartesianPoint* point : loop->m_Polygon) polygon.push_back(geom::ReadPoint<3>(point));
  }
  return polygon;
}

bool IsOuter(const IfcFaceBound* bound) { return IsExactly<IfcFaceOuterBound>(bound); }

}  // namespace

bool HasOuterBound(const IfcFace& face) { return std::ranges::any_of(face.m_Bounds, IsOuter); }

MbCube BoxOf(const IfcFaceBound& bound) {
  MbCube box;
  for (const MbCartPoint3D& point : PolygonOf(bound)) box.Add(point);
  return box;
}

const IfcFaceBound* ChooseOuterBound(const IfcFace& face) {
  if (face.m_Bounds.size() < 2) return face.m_Bounds.front();
  std::vector<const IfcFaceBound*> candidates;
  std::ranges::copy_if(face.m_Bounds, std::back_inserter(candidates), IsOuter);
  if (candidates.size() == 1) return candidates.front();
  // None is called outer, so all bounds compete; with several so called, just those do.
  if (candidates.empty()) candidates.assign(face.m_Bounds.begin(), face.m_Bounds.end());
  std::vector<double> sizes;
  // The squared length ranks areas in the same order as the area itself, so no root is needed.
  for (const IfcFaceBound* bound : candidates) sizes.push_back(WindingVector(PolygonOf(*bound)).Length2());
  // Of equal sizes, max_element gives the first, which settles ties by the order in the file.
  return candidates[std::ranges::max_element(sizes) - sizes.begin()];
}

}  // namespace ZEQ::brep
