/*
 * Converts a face shell, moved by a matrix, into a solid or compound of Open CASCADE. One maker
 * builds the faces in turn and hands neighbours the same edge and vertex objects, so the result is
 * joined by shared topology and not by coincident geometry. Repairs of curved faces may replace
 * edges that other faces use, so the replacements are recorded in one context and applied only
 * after the last face is made. The finished pieces then go into one shell per part number, the
 * origin of each surface is recorded, and tolerances are settled last.
 */
#include "q7g/occt/ToShape.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Precision.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Wire.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "q7g/occt/ToGeometry.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/topology/ShellIndex.h"

namespace occt {
namespace {

// A tolerance must exceed the gap that it covers.
constexpr double kGapCover = 1.05;
// The widest gap between an edge and its face that is bridged, in sizes of the face.
constexpr double kWidestGap = 1e-2;

struct MadeFace {
  TopoDS_Face face;
  bool isFlipped = false;
};

// Serves all faces of one shell, since edges are shared only within its maps. The keys are
// addresses of source vertices and edges, so the source shell must outlive the maker. Call
// Finished only after the last Make, as a later face may still split an edge of an earlier one.
class FaceMaker {
 public:
  MadeFace Make(const MbFace& source) {
    MbCube box;
    source.AddYourGabaritTo(box);
    const auto [surface, isFlipped] = ToOcct(*source.GetSurface(), box);
    // The face is built along its new surface first and turned round at the end. A same-sense face
    // on a flipped surface gives true != true, so its loops are reversed here and the face is
    // reversed below; the two reversals cancel for the edges, and only the side of the face
    // changes.
    const bool isAlongSurface = source.IsSameSense() != isFlipped;
    TopoDS_Face face;
    if (source.GetLoops().empty()) {
      // Without loops the natural bounds of the surface become the edges. The conversion to a face
      // throws if the build has failed.
      face = BRepBuilderAPI_MakeFace(surface, Precision::Confusion());
    } else {
      m_builder.MakeFace(face, surface, Precision::Confusion());
      for (const MbLoop& loop : source.GetLoops()) AddWire(isAlongSurface ? loop : loop.Reversed(), face);
      // Open CASCADE derives parameter curves on a plane by itself, so a planar face needs only
      // tolerances. For the others the bridged gap grows with the face: a box diagonal of 200
      // allows 2.
      source.IsPlanar() ? CoverGaps(source) : AddParameterCurves(face, kWidestGap * box.GetDiagonal());
    }
    if (!isAlongSurface) face.Reverse();
    return {face, isFlipped};
  }

  // A seam splits the edges that it meets, in the neighbouring faces too.
  TopoDS_Shape Finished(const TopoDS_Face& face) const { return m_changes->Apply(face); }

 private:
  const TopoDS_Vertex& VertexOf(const MbVertex& source) {
    // References into an unordered_map survive later insertions, so the returned vertex stays
    // valid while more are added.
    const auto [entry, isNew] = m_vertices.try_emplace(&source);
    if (isNew) m_builder.MakeVertex(entry->second, ToOcct(source.GetCartPoint()), Precision::Confusion());
    return entry->second;
  }

  void AddEnd(const MbVertex& source, const gp_Pnt& curveEnd, TopAbs_Orientation end, TopoDS_Edge& edge) {
    const TopoDS_Vertex& vertex = VertexOf(source);
    // UpdateVertex only ever raises a tolerance, so a vertex ends up covering the worst of its
    // edges. A curve that ends 0.002 away asks for 0.0021.
    m_builder.UpdateVertex(vertex, kGapCover * curveEnd.Distance(ToOcct(source.GetCartPoint())));
    m_builder.Add(edge, vertex.Oriented(end));
  }

  // Null for an edge that stays in one point.
  const TopoDS_Edge& EdgeOf(const MbCurveEdge& source) {
    const auto [entry, isNew] = m_edges.try_emplace(&source);
    TopoDS_Edge& edge = entry->second;
    // The null entry stays in the map, so a point edge is recognised again at its next use. The
    // test for straightness matters: a full circle also begins and ends in one point, but needs an
    // edge.
    if (!isNew || (source.IsStraight() && source.GetBegPoint() == source.GetEndPoint())) return edge;
    const auto [curve, first, last] = ToOcct(*source.MakeCurve());
    m_builder.MakeEdge(edge, curve, Precision::Confusion());
    AddEnd(*source.GetBegVertex(), curve->Value(first), TopAbs_FORWARD, edge);
    AddEnd(*source.GetEndVertex(), curve->Value(last), TopAbs_REVERSED, edge);
    // The curve may run on past the edge, as a full circle does under an arc, so the range is what
    // bounds it.
    m_builder.Range(edge, first, last);
    return edge;
  }

  void AddWire(const MbLoop& loop, TopoDS_Face& face) {
    TopoDS_Wire wire;
    m_builder.MakeWire(wire);
    for (const MbOrientedEdge& use : loop.edges) {
      const TopoDS_Edge& edge = EdgeOf(*use.edge);
      if (!edge.IsNull()) m_builder.Add(wire, edge.Oriented(use.orientation ? TopAbs_FORWARD : TopAbs_REVERSED));
    }
    wire.Closed(true);
    // A loop made only of point edges leaves an empty wire, which is not added.
    if (wire.NbChildren() > 0) m_builder.Add(face, wire);
  }

  // Widens the tolerance of the edges that stray from the plane of their face.
  void CoverGaps(const MbFace& planar) {
    const MbVector3D normal = planar.GetPlaneNormal();
    for (const MbCurveEdge* source : planar.GetEdges()) {
      std::vector<MbCartPoint3D> points;
      source->Sample({MbStepData::kByAngle, 0}, points);
      double gap = 0;
      for (const MbCartPoint3D& point : points) {
        gap = std::max(gap, std::abs(Dot(point - planar.GetPlane()->GetOrigin(), normal)));
      }
      // The edge is the object that the neighbouring face uses too, so the wider tolerance holds
      // for both. A gap of 0.004 gives 0.0042, and a smaller gap never narrows what is already
      // set.
      if (const TopoDS_Edge& edge = EdgeOf(*source); !edge.IsNull()) m_builder.UpdateEdge(edge, kGapCover * gap);
    }
  }

  // Our loops are in order and run the right way, so nothing but what is missing may change.
  void AddParameterCurves(const TopoDS_Face& face, double widestGap) const {
    ShapeFix_Face fix;
    // The repaired face is not read from the tool: its replacements land in this shared context,
    // and Finished looks them up.
    fix.SetContext(m_changes);
    fix.Init(face);
    fix.SetPrecision(Precision::Confusion());
    fix.SetMaxTolerance(widestGap);
    // A mode of 0 turns a repair off, while the default lets the tool decide.
    fix.FixOrientationMode() = 0;
    fix.FixSplitFaceMode() = 0;
    fix.FixSmallAreaWireMode() = 0;
    fix.FixIntersectingWiresMode() = 0;
    fix.FixWireTool()->FixSmallMode() = 0;
    fix.FixWireTool()->FixSelfIntersectionMode() = 0;
    fix.Perform();
  }

  BRep_Builder m_builder;
  Handle(ShapeBuild_ReShape) m_changes = new ShapeBuild_ReShape;
  std::unordered_map<const MbVertex*, TopoDS_Vertex> m_vertices;
  std::unordered_map<const MbCurveEdge*, TopoDS_Edge> m_edges;
};

TopoDS_Shape Gathered(std::vector<TopoDS_Shell>& parts, bool isClosed) {
  const BRep_Builder builder;
  TopoDS_Solid solid;
  TopoDS_Compound sheets;
  isClosed ? builder.MakeSolid(solid) : builder.MakeCompound(sheets);
  // A copy of a shape refers to the same underlying object, so the shells added to it fill the
  // solid or compound made above.
  TopoDS_Shape whole = isClosed ? TopoDS_Shape(solid) : sheets;
  for (TopoDS_Shell& part : parts) {
    part.Closed(isClosed);
    builder.Add(whole, part);
  }
  return whole;
}

}  // namespace

TopoDS_Shape ToShape(const MbFaceShell& shell, const MbMatrix3D& matrix, FaceOrigins& origins) {
  const SPtr<MbFaceShell> image = shell.Transformed(matrix);
  FaceMaker maker;
  std::vector<MadeFace> faces;
  // All faces are made before the loop below asks for the first finished one.
  for (const SPtr<MbFace>& face : image->GetFaces()) faces.push_back(maker.Make(*face));

  const BRep_Builder builder;
  // Parts are numbered on the source shell and used by index, so the image must keep the order of
  // the faces.
  const std::vector<uint32_t> partOfFace = ShellIndex(shell.GetFaces()).NumberParts();
  std::vector<TopoDS_Shell> parts;
  for (size_t i = 0; i < faces.size(); ++i) {
    while (parts.size() <= partOfFace[i]) builder.MakeShell(parts.emplace_back());
    // A face that was split comes back as several, and each piece joins the shell of its source
    // face.
    for (TopExp_Explorer piece(maker.Finished(faces[i].face), TopAbs_FACE); piece.More(); piece.Next()) {
      builder.Add(parts[partOfFace[i]], piece.Current());
      const Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(piece.Current()));
      // The origin names the face of the caller's shell, because the image is released on return.
      // Pieces of one face share a surface and write the same entry.
      origins[surface.get()] = {shell.GetFace(i), faces[i].isFlipped, surface};
    }
  }
  const TopoDS_Shape shape = Gathered(parts, shell.IsClosed());
  // False leaves out the edges already flagged as having matching parameters.
  if (!shell.IsPolygonal()) ShapeFix::SameParameter(shape, false);
  // Open CASCADE expects a vertex to be at least as tolerant as its edges, and an edge as its
  // faces. The steps above widen edges alone, so this comes last.
  BRepLib::UpdateTolerances(shape);
  return shape;
}

}  // namespace occt
