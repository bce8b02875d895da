/*
 * Rebuilds our faces from those of an Open CASCADE shape, going down from face to wires, edges and
 * vertices. A converter remembers the vertices and edges it has made, so faces that pass through
 * the same converter share them wherever their sources do. `FromShape` therefore sends all faces
 * through one converter and then checks the result for a rim. A face with a known origin takes
 * over that face's surface and attributes instead of a converted surface.
 */
#include "q7g/occt/FromShape.h"

#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Standard_ConstructionError.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>

#include "q7g/occt/FromGeometry.h"
#include "q7g/topology/ShellIndex.h"

namespace occt {
namespace {

// Neither a pole nor a line drawn on the face.
bool IsBound(const TopoDS_Shape& edge) {
  return (edge.Orientation() == TopAbs_FORWARD || edge.Orientation() == TopAbs_REVERSED) &&
         !BRep_Tool::Degenerated(TopoDS::Edge(edge));
}

// The explorer that follows a wire stops at a gap; the stored order is then the best there is.
std::vector<TopoDS_Shape> EdgesInOrder(const TopoDS_Wire& wire, const TopoDS_Face& face) {
  std::vector<TopoDS_Shape> followed, stored;
  for (BRepTools_WireExplorer edge(wire, face); edge.More(); edge.Next()) {
    if (IsBound(edge.Current())) followed.push_back(edge.Current());
  }
  for (TopExp_Explorer edge(wire, TopAbs_EDGE); edge.More(); edge.Next()) {
    if (IsBound(edge.Current())) stored.push_back(edge.Current());
  }
  // Equal counts mean that the explorer reached each bounding edge. If it stops after two of four,
  // the stored order is used, which loses none.
  return followed.size() == stored.size() ? followed : stored;
}

std::vector<TopoDS_Wire> WiresFromOuter(const TopoDS_Face& face) {
  std::vector<TopoDS_Wire> wires;
  for (TopExp_Explorer wire(face, TopAbs_WIRE); wire.More(); wire.Next()) wires.push_back(TopoDS::Wire(wire.Current()));
  if (wires.size() > 1) {
    const TopoDS_Wire outer = BRepTools::OuterWire(face);
    std::ranges::stable_partition(wires, [&](const TopoDS_Wire& wire) { return wire.IsSame(outer); });
  }
  return wires;
}

SPtr<MbSurface> SurfaceOf(const TopoDS_Face& face) {
  MbRect area;
  BRepTools::UVBounds(face, area.pmin.x, area.pmax.x, area.pmin.y, area.pmax.y);
  return FromOcct(BRep_Tool::Surface(face), area);
}

const FaceOrigin* FindOrigin(const FaceOrigins* origins, const TopoDS_Face& face) {
  if (!origins) return nullptr;
  // The key is the address of the surface object, so the pieces of a cut face lead to one origin
  // as long as they still refer to that surface.
  const auto entry = origins->find(BRep_Tool::Surface(face).get());
  return entry == origins->end() ? nullptr : &entry->second;
}

}  // namespace

const SPtr<MbVertex>& FaceConverter::VertexOf(const TopoDS_Shape& shape) {
  // An edge without a vertex at one end yields a null shape from `TopExp`.
  if (shape.IsNull()) throw Standard_ConstructionError();
  SPtr<MbVertex>& vertex = m_vertices[shape];
  if (!vertex) {
    // The tolerance is a length and must grow with the geometry: 0.001 under a scale of 10 becomes
    // 0.01.
    vertex = MakeSPtr<MbVertex>(FromOcct(BRep_Tool::Pnt(TopoDS::Vertex(shape))) * m_matrix,
                                BRep_Tool::Tolerance(TopoDS::Vertex(shape)) * m_matrix.MaxScale());
  }
  return vertex;
}

const SPtr<MbCurveEdge>& FaceConverter::EdgeOf(const TopoDS_Shape& shape) {
  SPtr<MbCurveEdge>& edge = m_edges[shape];
  if (edge) return edge;
  // The shared edge runs along its curve whichever use is met first; each loop records its own
  // direction.
  const TopoDS_Edge source = TopoDS::Edge(shape.Oriented(TopAbs_FORWARD));
  // An edge may have just a curve in a face's parameters; the conversion below needs one in space.
  BRepLib::BuildCurve3d(source);
  double first = 0, last = 0;
  const Handle(Geom_Curve) whole = BRep_Tool::Curve(source, first, last);
  const SPtr<MbCurve3D> curve = FromOcct(whole, first, last);
  const SPtr<MbVertex> begin = VertexOf(TopExp::FirstVertex(source));
  const SPtr<MbVertex> end = VertexOf(TopExp::LastVertex(source));
  // The vertices are already transformed and define a straight edge alone, but a curve still needs
  // the matrix.
  edge = curve->IsStraight() ? MakeSPtr<MbCurveEdge>(begin, end)
                             : MakeSPtr<MbCurveEdge>(begin, end, curve->Transformed(m_matrix));
  return edge;
}

std::vector<MbLoop> FaceConverter::LoopsOf(const TopoDS_Face& face) {
  // With the face turned forward, the wires are read relative to the surface; a reversed face then
  // has its finished loops reversed as a whole.
  const TopoDS_Face alongSurface = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  std::vector<MbLoop> loops;
  for (const TopoDS_Wire& wire : WiresFromOuter(alongSurface)) {
    MbLoop loop;
    for (const TopoDS_Shape& edge : EdgesInOrder(wire, alongSurface)) {
      loop.edges.push_back({EdgeOf(edge), edge.Orientation() == TopAbs_FORWARD});
    }
    if (!loop.edges.empty()) loops.push_back(face.Orientation() == TopAbs_REVERSED ? loop.Reversed() : loop);
  }
  return loops;
}

SPtr<MbFace> FaceConverter::Convert(const TopoDS_Face& face) {
  const bool isAlongSurface = face.Orientation() != TopAbs_REVERSED;
  const FaceOrigin* origin = FindOrigin(m_origins, face);
  if (!origin) return MakeSPtr<MbFace>(LoopsOf(face), SurfaceOf(face)->Transformed(m_matrix), isAlongSurface);
  // A flipped origin turns the sense over: a reversed face of one gives `false != true`, so it
  // runs along our surface.
  auto piece = MakeSPtr<MbFace>(LoopsOf(face), origin->face->GetSurface(), isAlongSurface != origin->isFlipped);
  piece->CopyAttributes(*origin->face);
  return piece;
}

SPtr<MbFaceShell> FromShape(const TopoDS_Shape& shape, FaceConverter converter) {
  std::vector<SPtr<MbFace>> faces;
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
    const TopAbs_Orientation side = face.Current().Orientation();
    if (side != TopAbs_INTERNAL && side != TopAbs_EXTERNAL)
      faces.push_back(converter.Convert(TopoDS::Face(face.Current())));
  }
  if (faces.empty()) return nullptr;
  // This needs the faces before they are moved into the shell.
  const bool isClosed = !ShellIndex(faces).HasBoundary();
  return MakeSPtr<MbFaceShell>(std::move(faces), isClosed);
}

}  // namespace occt
