/*
 * Turns the shells and faces of a STEP item into one solid. ReadSolid passes each shell of the
 * item to a single FaceReader, which works down through faces, bounds and loops to edges and
 * vertices, and then gathers the faces of all shells into one face shell. The reader keeps
 * vertices and edges in maps by entity id, so faces that name the same entities meet on the same
 * objects; it therefore has to live for the whole item. Sense flags met on the way down are folded
 * into one boolean at each level.
 */
#include "q7g/exchange/StepSolids.h"

#include <algorithm>
#include <map>

#include "q7g/construction/Construction.h"
#include "q7g/topology/PolyhedronBuilder.h"
#include "q7g/topology/ShellIndex.h"

namespace q7g::step {
namespace {

using Faces = std::vector<SPtr<MbFace>>;

// One bound of a face while its loops are still being put in order. A VERTEX_LOOP leaves `loop`
// without edges but still puts its point into `box`.
struct Bound {
  MbLoop loop;
  MbCube box;
  bool isOuter = false;
};

// Two points for each edge: its start and the middle of its curve's parameter range. The middle
// gives a closed edge, which starts and ends at one point, a second place. For a range from 2 to 6
// it is taken at 2 + 4 / 2 = 4.
std::vector<MbCartPoint3D> SomePointsOf(const std::vector<MbLoop>& loops) {
  std::vector<MbCartPoint3D> points;
  for (const MbLoop& loop : loops) {
    for (const MbOrientedEdge& use : loop.edges) {
      points.push_back(use.GetBegPoint());
      const SPtr<MbCurve3D>& curve = use.edge->GetCurve();
      if (curve) points.push_back(curve->PointOn(curve->GetTMin() + curve->GetSpan() / 2));
    }
  }
  return points;
}

// Makes the faces of one solid, on common vertices and edges.
class FaceReader {
 public:
  FaceReader(File& file, Geometry& geometry, const Colors& colors)
      : m_file(file), m_geometry(geometry), m_colors(colors) {}

  // A closed shell faces outward, whichever way the file turns it.
  SPtr<MbSolid> Shell(const Value& reference) {
    Entity shell = m_file.Get(reference);
    bool isReversed = false;
    while (shell.Is("ORIENTED_CLOSED_SHELL") || shell.Is("ORIENTED_OPEN_SHELL")) {
      // A true flag keeps the sense and a false one turns it: from false, a false flag gives true,
      // and a second false flag gives false again, so two reversing wrappers cancel out.
      isReversed = isReversed == shell[3].Flag();
      shell = m_file.Get(shell[2]);
    }
    if (!shell.Is("CLOSED_SHELL") && !shell.Is("OPEN_SHELL") && !shell.Is("CONNECTED_FACE_SET")) {
      shell.FailAsUnknown("a shell");
    }
    Faces faces;
    for (const Value& face : shell[1].Members()) {
      if (SPtr<MbFace> made = Face(face, shell.GetId())) faces.push_back(isReversed ? made->Reversed() : made);
    }
    auto made = MakeSPtr<MbFaceShell>(std::move(faces));
    made->CheckClosed();
    return CreateSolid(made, {});
  }

 private:
  // Keyed by the point and not by the VERTEX_POINT, so two vertex entities on one point, or a
  // polygon corner there, give the same vertex.
  const SPtr<MbVertex>& VertexAt(const Value& point) {
    SPtr<MbVertex>& vertex = m_vertices[point.Reference()];
    if (!vertex) vertex = MakeSPtr<MbVertex>(m_geometry.Point(point));
    return vertex;
  }

  const SPtr<MbVertex>& Vertex(const Value& reference) { return VertexAt(m_file.Get(reference, "VERTEX_POINT")[1]); }

  // Its edge is null when it has no extent.
  MbOrientedEdge EdgeUse(const Value& reference) {
    Entity edge = m_file.Get(reference);
    bool isForward = true;
    for (; edge.Is("ORIENTED_EDGE") || edge.Is("SEAM_EDGE"); edge = m_file.Get(edge[3])) {
      isForward = isForward == edge[4].Flag();
    }
    if (!edge.Is("EDGE_CURVE")) edge.FailAsUnknown("an edge");
    // A null result stays in the map as well, so an edge without extent is worked out once and is
    // null for each later use.
    const auto [entry, isNew] = m_edges.try_emplace(edge.GetId());
    if (isNew) entry->second = m_geometry.Edge(edge[3], Vertex(edge[1]), Vertex(edge[2]), edge[4].Flag());
    return {entry->second, isForward};
  }

  MbLoop EdgeLoop(const Entity& entity) {
    MbLoop loop;
    for (const Value& use : entity.Own("PATH", 1)[0].Members()) {
      if (MbOrientedEdge edge = EdgeUse(use); edge.edge) loop.edges.push_back(std::move(edge));
    }
    // Some writers list the edges against their direction.
    const auto follows = [&](size_t first, size_t second) {
      return loop.edges[first].GetEndVertex() == loop.edges[second].GetBegVertex();
    };
    // Turns the order of the list, not the edges themselves: C-A, B-C, A-B becomes A-B, B-C, C-A.
    // With two edges the test would say nothing, as each may follow the other in a sound loop.
    if (loop.edges.size() > 2 && !follows(0, 1) && follows(1, 0)) std::ranges::reverse(loop.edges);
    return loop;
  }

  MbLoop PolygonLoop(const Entity& entity) {
    MbLoop loop;
    const std::span<const Value> points = entity[1].Members();
    for (size_t i = 0; i < points.size(); ++i) {
      const Value &from = points[i], &to = points[(i + 1) % points.size()];
      // Compares positions, not ids, so neither a repeated corner nor two point entities at one
      // place give a side without length.
      if (VertexAt(from)->GetCartPoint() == VertexAt(to)->GetCartPoint()) continue;
      // The smaller id goes first in the key, so a neighbour that runs from 7 to 4 finds the side
      // made from 4 to 7. Its use is then marked as backward, because the side begins at the
      // vertex of 4.
      SPtr<MbCurveEdge>& side = m_sides[std::minmax({from.Reference(), to.Reference()})];
      if (!side) side = MakeSPtr<MbCurveEdge>(VertexAt(from), VertexAt(to));
      loop.edges.push_back({side, side->GetBegVertex() == VertexAt(from)});
    }
    return loop;
  }

  Bound ReadBound(const Value& reference) {
    const Entity entity = m_file.Get(reference);
    if (!entity.Is("FACE_BOUND") && !entity.Is("FACE_OUTER_BOUND")) entity.FailAsUnknown("the bound of a face");
    const Attributes own = entity.Own("FACE_BOUND", 1);
    const Entity loop = m_file.Get(own[0]);
    Bound bound{.isOuter = entity.Is("FACE_OUTER_BOUND")};
    if (loop.Is("EDGE_LOOP")) {
      bound.loop = EdgeLoop(loop);
    } else if (loop.Is("POLY_LOOP")) {
      bound.loop = PolygonLoop(loop);
    } else if (loop.Is("VERTEX_LOOP")) {
      bound.box.Add(Vertex(loop[1])->GetCartPoint());
    } else {
      loop.FailAsUnknown("a loop");
    }
    for (const MbOrientedEdge& use : bound.loop.edges) use.edge->AddYourGabaritTo(bound.box);
    if (!own[1].Flag()) bound.loop = bound.loop.Reversed();
    return bound;
  }

  // The outer loop comes first; where none is marked, it is the largest.
  std::vector<MbLoop> Loops(const Value& list, MbCube& box) {
    std::vector<Bound> bounds;
    for (const Value& reference : list.Members()) bounds.push_back(ReadBound(reference));
    // Pairs compare their first member first, so a marked bound beats a larger unmarked one, and
    // the diagonal decides among equals.
    const auto rank = [](const Bound& bound) { return std::pair(bound.isOuter, bound.box.GetDiagonal()); };
    if (const auto outer = std::ranges::max_element(bounds, {}, rank); outer != bounds.end()) {
      // Moves the outer bound to the front and keeps the order of the others: A, B, C with C outer
      // becomes C, A, B.
      std::rotate(bounds.begin(), outer, outer + 1);
    }
    std::vector<MbLoop> loops;
    for (Bound& bound : bounds) {
      box.Add(bound.box);
      // A bound without edges has done its part once its box is added, and makes no loop.
      if (!bound.loop.edges.empty()) loops.push_back(std::move(bound.loop));
    }
    return loops;
  }

  // Null for a face without an area.
  SPtr<MbFace> BareFace(const Entity& entity) {
    const bool hasSurface = entity.Is("ADVANCED_FACE") || entity.Is("FACE_SURFACE");
    if (!hasSurface && !entity.Is("FACE")) entity.FailAsUnknown("a face");
    MbCube box;
    std::vector<MbLoop> loops = Loops(entity.Own("FACE", 1)[0], box);
    if (!hasSurface) {
      // A plain FACE names no surface, so its plane comes from the winding of the outer loop, and
      // the face always agrees with that plane.
      const MbVector3D normal = loops.empty() ? MbVector3D() : WindingVector(loops.front().Sample({}));
      if (normal.Length() < Math::kNullLength) return nullptr;
      SPtr<MbSurface> plane = PlaneWithNormal(loops.front().edges.front().GetBegPoint(), normal.Normalized());
      return MakeSPtr<MbFace>(std::move(loops), std::move(plane), true);
    }
    const Attributes own = entity.Own("FACE_SURFACE", 2);
    auto [surface, sameSense] = m_geometry.Surface(own[0], {box, SomePointsOf(loops)});
    if (loops.empty() && !surface->IsBounded()) return nullptr;
    // Two opposite senses cancel: when the surface and the face both say false, the face runs with
    // the surface it is given.
    return MakeSPtr<MbFace>(std::move(loops), std::move(surface), sameSense == own[1].Flag());
  }

  SPtr<MbFace> Face(const Value& reference, Id shell) {
    Entity entity = m_file.Get(reference);
    bool isReversed = false;
    for (; entity.Is("ORIENTED_FACE"); entity = m_file.Get(entity[2])) isReversed = isReversed == entity[3].Flag();
    const SPtr<MbFace> face = BareFace(entity);
    if (!face) return nullptr;
    // The shell goes first, so that a colour of the face itself replaces it; a face without one
    // keeps that of the shell.
    Paint(m_colors, shell, *face);
    Paint(m_colors, entity.GetId(), *face);
    return isReversed ? face->Reversed() : face;
  }

  File& m_file;
  Geometry& m_geometry;
  const Colors& m_colors;
  // By their points.
  std::unordered_map<Id, SPtr<MbVertex>> m_vertices;
  std::unordered_map<Id, SPtr<MbCurveEdge>> m_edges;
  // The sides of polygons, which have no entity of their own, by the ids of their two points in
  // ascending order.
  std::map<std::pair<Id, Id>, SPtr<MbCurveEdge>> m_sides;
};

}  // namespace

bool IsSolid(const Entity& item) {
  return item.Is("MANIFOLD_SOLID_BREP") || item.Is("BREP_WITH_VOIDS") || item.Is("FACETED_BREP") ||
         item.Is("SHELL_BASED_SURFACE_MODEL") || item.Is("FACE_BASED_SURFACE_MODEL");
}

SPtr<MbSolid> ReadSolid(File& file, Geometry& geometry, const Colors& colors, const Entity& item) {
  FaceReader reader(file, geometry, colors);
  Faces faces;
  const auto addShells = [&](const Value& shells, bool areVoids) {
    // The attribute may be one reference or a list of them; a single one is read as a list of one.
    for (const Value& reference : shells.IsList() ? shells.Members() : std::span(&shells, 1)) {
      const SPtr<MbSolid> part = reader.Shell(reference);
      if (!part) continue;
      // Closed shells come back facing outward, but the wall of a void has to face into the
      // cavity. An open shell has no such side and stays as it is.
      const SPtr<MbFaceShell> shell = areVoids && part->IsClosed() ? part->GetShell()->Reversed() : part->GetShell();
      faces.insert(faces.end(), shell->GetFaces().begin(), shell->GetFaces().end());
    }
  };
  addShells(item.Own("MANIFOLD_SOLID_BREP", 1)[0], false);
  if (item.Is("BREP_WITH_VOIDS")) addShells(item.Own("BREP_WITH_VOIDS", 2)[0], true);
  if (faces.empty()) return nullptr;
  // Has to be asked before `faces` is moved away below. It looks at the faces of all shells
  // together, so one open shell leaves the whole solid open.
  const bool isClosed = !ShellIndex(faces).HasBoundary();
  auto solid = MakeSPtr<MbSolid>(MakeSPtr<MbFaceShell>(std::move(faces), isClosed));
  Paint(colors, item.GetId(), *solid);
  return solid;
}

}  // namespace q7g::step
