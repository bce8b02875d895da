/*
 * Carries Booleans on shells with curved faces over to polyhedra. Each operand is meshed over
 * welded points into a closed polyhedron whose polygons name the exact face they stand for. The
 * polyhedra are then combined, and the result goes back onto exact surfaces, stays a shell of
 * planar facets, or only lends its volume as a check. While a shell is added, its vertices and
 * edge courses are recorded, and these lookups are what can lead from polylines back to exact
 * edges. An outcome without a value means undecided, while a null shell means that nothing is
 * left.
 */
#include "q7g/booleans/FacetedShells.h"

#include <algorithm>

#include "q7g/booleans/ShellBooleans.h"
#include "q7g/meshing/MassProperties.h"
#include "q7g/meshing/Meshing.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace planar {
namespace {

// Listed from coarse to fine: `CombineCurved` tries them in this order, and `FinelyFaceted` takes
// the last one as the finest.
struct Fineness {
  double angle;
  // A part of the diagonal of the shell's box: for a diagonal of 1000, the two entries allow a sag
  // of 1 and of 0.06.
  double sagOfSize;
};
// Finer facets are slower, but leave less room for doubt.
constexpr Fineness kFinenesses[] = {{Math::kPi / 12, 1e-3}, {Math::kPi / 48, 6e-5}};

// The mesher keeps to its sag along parameter lines, but less so across them.
constexpr double kBulgeOfSag = 3;
// How much more than the volume between its faces and their facets an operand may differ from its faceted copy.
constexpr double kSlackOfBulge = 2;

bool HasOnlyLinesAndArcs(const MbFace& face) {
  return std::ranges::all_of(face.GetLoops(), [](const MbLoop& loop) {
    return std::ranges::all_of(loop.edges, [](const MbOrientedEdge& use) {
      return use.edge->IsStraight() || use.edge->GetCurve()->As<MbArc3D>();
    });
  });
}

// The triangles of the curved faces and the polylines of all edges, over welded points.
struct Tessellation {
  Tessellation(const MbFaceShell& shell, const MbStepData& step) {
    for (const MbCurveEdge* edge : shell.GetEdges()) edges.Add(edge);
    // The callbacks get no index, so a grid's face is told from the number of grids so far, and a
    // polygon's edge likewise from its place. This needs grids in the order of the faces and
    // polygons in the order of the edges numbered above.
    MeshShell(
        shell, step, [&](const MbGrid& grid) { AddGrid(grid, *shell.GetFace(trianglesOfFace.size())); },
        [&](const MbPolygon3D& polygon) { AddPolyline(polygon); });
  }

  void AddGrid(const MbGrid& grid, const MbFace& face) {
    const Index first = Count(triangles);
    // A planar face leaves its triangles out, as `AddPolygon` builds it from its edges, but it
    // still gets an empty range below. Without that, the ranges would no longer line up with the
    // face numbers.
    if (!face.IsPlanar()) {
      for (MbTriangle triangle : grid.triangles) {
        for (Index& corner : triangle) corner = points.Add(grid.points[corner]).first;
        const auto [a, b, c] = triangle;
        // Welding can merge corners of a sliver, and a triangle with two equal corners has no
        // normal.
        if (a != b && b != c && c != a) triangles.push_back(triangle);
      }
    }
    trianglesOfFace.push_back({first, Count(triangles)});
  }

  void AddPolyline(const MbPolygon3D& polygon) {
    const Index first = Count(polylinePoints);
    for (const MbCartPoint3D& point : polygon.points) polylinePoints.push_back(points.Add(point).first);
    polylineOfEdge.push_back({first, Count(polylinePoints)});
  }

  // The points come in the direction of the edge itself. Callers must read them backwards where
  // the use is reversed.
  std::span<const Index> PolylineOf(const MbOrientedEdge& use) const {
    return polylineOfEdge[edges.Find(use.edge.get())].Of(polylinePoints);
  }

  PointIndex points;
  KeyIndex<const MbCurveEdge*> edges;
  std::vector<MbTriangle> triangles;
  std::vector<Range> trianglesOfFace;
  std::vector<Index> polylinePoints;
  std::vector<Range> polylineOfEdge;
};

bool AddPolygon(const MbFace& face, const Tessellation& mesh, Source source, Polyhedron& shape) {
  shape.BeginFace(PlaneOf(face), source);
  for (const MbLoop& loop : face.GetLoops()) {
    const size_t firstCorner = shape.corners.size();
    for (const MbOrientedEdge& use : loop.edges) {
      const std::span<const Index> polyline = mesh.PolylineOf(use);
      // The last point of each polyline is left to the next edge, which starts with it. An edge of
      // 4 points gives the corners 0, 1, 2, or 3, 2, 1 when it is reversed.
      for (size_t at = 0; at + 1 < polyline.size(); ++at) {
        shape.corners.push_back(polyline[use.orientation ? at : polyline.size() - 1 - at]);
      }
    }
    // Fewer than three corners enclose no area. The face stays half built then, so the caller has
    // to give up the whole shape.
    if (shape.corners.size() < firstCorner + 3) return false;
    shape.EndLoop();
  }
  return !face.GetLoops().empty();
}

bool AddTriangles(std::span<const MbTriangle> triangles, Source source, Polyhedron& shape) {
  for (const MbTriangle& triangle : triangles) {
    // The corners index the points of the shape directly, which works because `Add` copies the
    // welded points in their order before any face is built.
    const MbCartPoint3D& origin = shape.points[triangle[0]];
    const MbVector3D normal = Cross(shape.points[triangle[1]] - origin, shape.points[triangle[2]] - origin);
    shape.BeginFace({origin, normal.Normalized()}, source);
    shape.AddLoop(triangle);
  }
  return !triangles.empty();
}

void Measure(FacetedFace& face, const Polyhedron& shape, double sag) {
  // Must come first, since `IsFreeForm` goes by whether a cylinder was found.
  if (HasOnlyLinesAndArcs(*face.exact)) face.cylinder = Cylinder::Of(*face.exact->GetSurface());
  if (face.IsFreeForm()) face.bulge = kBulgeOfSag * sag;
  for (const Face& facet : face.facets.Of(shape.faces)) {
    shape.ForEachSide(facet, [&](Index from, Index to) {
      face.box.Add(shape.points[to]);
      if (!face.cylinder) return;
      // On a cylinder the bulge is measured, at the middle of each facet side, instead of being
      // estimated from the sag as for a free-form face, where a sag of 0.1 gives 0.3.
      face.bulge = std::max(face.bulge, face.cylinder->Gap(Lerp(shape.points[from], shape.points[to], 0.5)));
    });
  }
  face.box.Enlarge(face.bulge);
  for (const MbLoop& loop : face.exact->GetLoops()) {
    for (const MbOrientedEdge& use : loop.edges) {
      // A straight edge is already spanned by its end points, but a curved one may reach past its
      // chords.
      if (!use.edge->IsStraight()) use.edge->AddYourGabaritTo(face.box);
    }
  }
}

// Pairs the first shape with each of the others and keeps the strictest tolerance. A single shape
// gets `kHuge`, and an empty list is not allowed.
double LeastTolerance(std::span<const Polyhedron> shapes) {
  const MbCube firstBox = shapes.front().Box();
  double tolerance = Math::kHuge;
  for (const Polyhedron& shape : shapes.subspan(1))
    tolerance = std::min(tolerance, ToleranceFor(firstBox, shape.Box()));
  return tolerance;
}

// Testing the points is enough, because planar polygons never reach beyond the hull of their
// corners. Points above the plane by up to `tolerance` still count as below.
bool LiesBelow(const Polyhedron& shape, const Plane& plane, double tolerance) {
  return std::ranges::all_of(shape.points,
                             [&](const MbCartPoint3D& point) { return plane.Height(point) <= tolerance; });
}

// Whether two shells end face to face in a plane that parts them, as the pieces of a pipe do.
bool AreButted(const FacetedShells& shells, double tolerance) {
  // One flag for each operand, as both must have a face in a parting plane. Boxes from z = 0 to 1
  // and from 1 to 2 qualify: the top of the first has its own shell below it and the other above,
  // and for the bottom of the second it is the same with the sides swapped.
  bool hasPartingFace[2] = {};
  for (const FacetedFace& face : shells.Faces()) {
    if (!face.exact->IsPlanar()) continue;
    const Plane plane = PlaneOf(*face.exact);
    hasPartingFace[face.operand] |=
        LiesBelow(shells.Shapes()[1 - face.operand], {plane.origin, -plane.normal}, tolerance) &&
        LiesBelow(shells.Shapes()[face.operand], plane, tolerance);
  }
  return hasPartingFace[0] && hasPartingFace[1];
}

// Planar faces for the facets of a result, with the attributes of the faces that they stand for.
SPtr<MbFaceShell> FacetedShell(const FacetedShells& shells, const Polyhedron& shape) {
  PolyhedronBuilder builder(shape.points, shape.faces.size());
  for (const Face& face : shape.faces) {
    std::vector<MbLoop> loops;
    loops.reserve(face.loops.Size());
    for (const Range& loop : face.loops.Of(shape.loops)) loops.push_back(builder.MakeLoop(loop.Of(shape.corners)));
    auto facet = MakeSPtr<MbFace>(std::move(loops), PlaneWithNormal(face.plane.origin, face.plane.normal), true);
    // `source.face` is an index into `Faces()`, so a facet finds its exact face even after the
    // Boolean has cut it.
    facet->CopyAttributes(*shells.Faces()[face.source.face].exact);
    builder.AddFace(std::move(facet));
  }
  SPtr<MbFaceShell> shell = builder.TakeShell();
  shell->SetClosed(true);
  return shell;
}

}  // namespace

// On failure the shape and faces added so far remain, so the whole object must be dropped, as both
// callers in this file do.
bool FacetedShells::Add(const MbFaceShell& shell, double angle, double sagOfSize) {
  MbCube box;
  shell.AddYourGabaritTo(box);
  const double sag = sagOfSize * box.GetDiagonal();
  const Tessellation mesh(shell, MbStepData(MbStepData::kBySag | MbStepData::kByAngle, sag, angle));
  Polyhedron& shape = m_shapes.emplace_back();
  shape.points.assign(mesh.points.begin(), mesh.points.end());
  for (size_t index = 0; index < shell.GetFacesCount(); ++index) {
    const MbFace& exact = *shell.GetFace(index);
    // Taken before the face is pushed, so that it equals the index the face is about to get in
    // `m_faces`.
    const Source source{Count(m_faces)};
    const Index firstFacet = Count(shape.faces);
    const bool isFaceted = exact.IsPlanar()
                               ? AddPolygon(exact, mesh, source, shape)
                               : AddTriangles(mesh.trianglesOfFace[index].Of(mesh.triangles), source, shape);
    if (!isFaceted) return false;
    m_faces.push_back({&exact, Count(m_shapes) - 1, {firstFacet, Count(shape.faces)}});
    Measure(m_faces.back(), shape, sag);
    for (const MbLoop& loop : exact.GetLoops()) {
      for (const MbOrientedEdge& use : loop.edges) {
        const std::span<const Index> polyline = mesh.PolylineOf(use);
        if (polyline.size() < 2) return false;
        // The second point as seen along the use: of 5 points it is number 1 forwards and number 3
        // backwards. An edge used in both directions therefore leaves two courses.
        Remember(use, shape.points[polyline[use.orientation ? 1 : polyline.size() - 2]], polyline.size());
      }
    }
  }
  return shape.IsClosed();
}

// `m_vertices` and `m_courses` grow only when their index takes a new key, which keeps the
// numbering of both in step. Where operands share a point or a course, the first one added is
// kept.
void FacetedShells::Remember(const MbOrientedEdge& edge, const MbCartPoint3D& secondPoint, size_t pointCount) {
  const auto [vertex, isNewVertex] = m_vertexPoints.Add(edge.GetBegPoint());
  if (isNewVertex) m_vertices.push_back(edge.GetBegVertex());
  const bool isNewCourse = m_courseStarts.Add(DirectedKey(vertex, m_secondPoints.Add(secondPoint).first)).second;
  if (isNewCourse) m_courses.push_back({edge, pointCount});
}

SPtr<MbVertex> FacetedShells::VertexAt(const MbCartPoint3D& point) const {
  const Index vertex = m_vertexPoints.Find(point);
  return vertex == kNone ? nullptr : m_vertices[vertex];
}

// Needs at least two points. The start and second point pick a course, then its point count and
// end must agree too. An edge of 9 points of which a Boolean left 6 is thus not found. The edge
// returned runs the same way as the polyline.
MbOrientedEdge FacetedShells::EdgeAlong(std::span<const MbCartPoint3D> polyline) const {
  const Index course =
      m_courseStarts.Find(DirectedKey(m_vertexPoints.Find(polyline[0]), m_secondPoints.Find(polyline[1])));
  if (course == kNone) return {};
  const auto& [edge, pointCount] = m_courses[course];
  return pointCount == polyline.size() && edge.GetEndPoint() == polyline.back() ? edge : MbOrientedEdge();
}

namespace {

// None where a shell is open or gives no closed polyhedron.
std::optional<FacetedShells> FinelyFaceted(std::span<const SPtr<MbFaceShell>> operands) {
  const auto [angle, sagOfSize] = kFinenesses[std::size(kFinenesses) - 1];
  FacetedShells shells;
  for (const SPtr<MbFaceShell>& operand : operands) {
    if (!operand->IsClosed() || !shells.Add(*operand, angle, sagOfSize)) return std::nullopt;
  }
  return shells;
}

}  // namespace

// Goes on to finer facets when the facets are not faithful, when they cannot be combined, or when
// no exact shell can be restored. An open shell, or one that gives no closed polyhedron, ends the
// attempt at once.
ShellOutcome CombineCurved(std::span<const SPtr<MbFaceShell>> operands, Operation operation, Settling settling) {
  for (const auto [angle, sagOfSize] : kFinenesses) {
    FacetedShells shells;
    for (const SPtr<MbFaceShell>& operand : operands) {
      if (!operand->IsClosed() || !shells.Add(*operand, angle, sagOfSize)) return std::nullopt;
    }
    const double tolerance = LeastTolerance(shells.Shapes());
    // Decided before the facets are tested: shells on opposite sides of a plane share no volume,
    // whatever their curved faces do where they meet it.
    if (operation == Operation::kIntersection && AreButted(shells, tolerance)) return nullptr;
    if (!AreFacetsFaithful(shells, tolerance)) continue;
    const std::optional<Polyhedron> result = Combine(shells.Shapes(), operation, settling);
    if (!result) continue;
    if (result->faces.empty()) return nullptr;
    if (SPtr<MbFaceShell> shell = RestoreExactShell(shells, *result, tolerance)) return shell;
  }
  return std::nullopt;
}

ShellOutcome CommonOfFacets(std::span<const SPtr<MbFaceShell>> operands) {
  const std::optional<FacetedShells> shells = FinelyFaceted(operands);
  if (!shells) return std::nullopt;
  const std::optional<Polyhedron> result = Combine(shells->Shapes(), Operation::kIntersection);
  if (!result) return std::nullopt;
  // The facets of faces that only touch may overlap by as much as they bulge, in a layer of twice that at most.
  const double bulge = std::ranges::max(shells->Faces(), {}, &FacetedFace::bulge).bulge;
  // A layer of thickness 2b between faces of area A has the volume 2bA and a surface of at least
  // 2A, so b times its surface is no less than its volume. With b = 0.1 and faces of 10 by 10, the
  // volume is 20 and the limit 20.8, so the layer counts as nothing.
  if (result->faces.empty() || result->Volume() <= bulge * result->Area()) return nullptr;
  return FacetedShell(*shells, *result);
}

FacetedVolume::FacetedVolume(std::span<const SPtr<MbFaceShell>> operands, Operation operation, double tolerance) {
  const std::optional<FacetedShells> shells = FinelyFaceted(operands);
  const std::optional<Polyhedron> faceted = shells ? Combine(shells->Shapes(), operation) : std::nullopt;
  if (!faceted) return;
  m_volume = faceted->Volume();
  // The result can differ from that of the facets by no more than the operands do from theirs.
  std::vector<double> bulges(operands.size());
  // The worst bulge of an operand is applied to its whole area below. This makes the slack
  // generous rather than tight.
  for (const FacetedFace& face : shells->Faces()) bulges[face.operand] = std::max(bulges[face.operand], face.bulge);
  for (size_t operand = 0; operand < operands.size(); ++operand) {
    // With a bulge of 0.1, a tolerance of 0.001 and an area of 600, an operand adds 0.201 * 600 =
    // 120.6.
    m_slack += (kSlackOfBulge * bulges[operand] + tolerance) * shells->Shapes()[operand].Area();
  }
}

// Without a faceted volume to compare with, every result is allowed. A null result counts as
// volume 0.
bool FacetedVolume::Allows(const MbFaceShell* result) const {
  return !m_volume || std::abs((result ? MeasureShell(*result).volume : 0) - *m_volume) <= m_slack;
}

}  // namespace planar
