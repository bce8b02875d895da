/*
 * Adds the faces of a face set to the B-rep that the base class builds, those with a surface of
 * their own apart from the plain ones. Edges that have a curve go to the base class; the others
 * become straight segments between their two vertices.
 */
#include "ZEQIfcReader/IfcReaderOS/BRep/ZEQIfcShellBrepConverter.h"

#include "ifc/classes/IfcConnectedFaceSet.h"
#include "ifc/classes/IfcEdgeCurve.h"
#include "ifc/classes/IfcFaceSurface.h"
#include "ifc/classes/IfcOrientedEdge.h"
#include "ifc/classes/IfcVertexPoint.h"

namespace ZEQ::brep {

void IfcShellBrepConverter::AddFaceSet(const IfcConnectedFaceSet* faceSet) {
  if (!faceSet) return;
  for (const IfcFace* face : faceSet->m_CfsFaces) {
    if (const auto* onSurface = As<IfcFaceSurface>(face)) {
      AddFace(onSurface);
    } else {
      AddPlainFace(*face);
    }
  }
}

IfcBrepConverter::EdgeUse IfcShellBrepConverter::AddOrientedEdge(const IfcOrientedEdge* edge, size_t face) {
  if (!edge || Is<IfcEdgeCurve>(edge->m_EdgeElement)) return IfcBrepConverter::AddOrientedEdge(edge, face);
  const bool orientation = !edge->m_Orientation.IsFalse();
  // The edge is registered with its sense within the face, the returned use keeps its sense within
  // the bound: a forward edge in a reversed bound is passed on as false but returned as true.
  return {AddEdge(edge->m_EdgeElement, face, orientation != m_isBoundReversed), orientation};
}

size_t IfcShellBrepConverter::AddEdge(const IfcEdge* edge, size_t face, bool orientation) {
  if (!edge) return kNone;
  // Must come before the vertices, so that an edge already known is used again and not appended
  // twice.
  if (const size_t known = UseKnownEdge(*edge, face, orientation, __func__); known != kNone) return known;
  const size_t begin = AddVertex(As<IfcVertexPoint>(edge->m_EdgeStart));
  const size_t end = AddVertex(As<IfcVertexPoint>(edge->m_EdgeEnd));
  return AppendEdge(edge, {AddLineSegment(begin, end), begin, end}, face, orientation);
}

}  // namespace ZEQ::brep
