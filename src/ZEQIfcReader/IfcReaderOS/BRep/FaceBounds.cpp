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

double SizeOf(const IfcFaceBound* bound) {
  const auto* loop = As<IfcPolyLoop>(bound->m_Bound);
  if (!loop) return 0;
  std::vector<MbCartPoint3D> polygon;
  for (const IfcCartesianPoint* point : loop->m_Polygon) polygon.push_back(geom::ReadPoint<3>(point));
  return WindingVector(polygon).Length2();
}

}  // namespace

const IfcFaceBound* FindOuterBound(const IfcFace& face) {
  for (const IfcFaceBound* bound : face.m_Bounds) {
    if (IsExactly<IfcFaceOuterBound>(bound)) return bound;
  }
  return nullptr;
}

const IfcFaceBound* ChooseOuterBound(const IfcFace& face) {
  if (face.m_Bounds.size() < 2) return face.m_Bounds.front();
  if (const IfcFaceBound* outer = FindOuterBound(face)) return outer;
  std::vector<double> sizes;
  for (const IfcFaceBound* bound : face.m_Bounds) sizes.push_back(SizeOf(bound));
  return face.m_Bounds[std::ranges::max_element(sizes) - sizes.begin()];
}

}  // namespace ZEQ::brep
