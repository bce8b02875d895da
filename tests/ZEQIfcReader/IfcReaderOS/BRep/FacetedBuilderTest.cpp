/*
 * Checks how faces given as IFC polygons become faces and solids that share edges, and how the
 * same builder feeds a tessellation. The builder works in stages: face data are collected, loose
 * points may be welded, edges are collected, and then faces are created. Collected runs the first
 * and third stage for several tests, while those on resetting, turning and grids drive the builder
 * themselves. The expected areas and counts follow from the corner points below, so moving one of
 * these shifts results in several tests.
 */
#include <algorithm>

#include "ZEQIfcReader/IfcReaderOS/BRep/ZEQIfcFacetedBRepConverter.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/ZEQIfcMeshProcessorSolidConverter.h"
#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"
#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"
#include "ZEQKernel/Tessellation.h"
#include "ifc/classes/IfcConnectedFaceSet.h"
#include "ifc/classes/IfcPolyLoop.h"
#include "q7g/topology/ShellIndex.h"
#include "support/IfcSolids.h"

namespace {

using ZEQ::IfcFacetedBRepConverter;
using Polygons = std::vector<GeometryFile::Polygon>;

// The first four are the corners of a square of side 2, counterclockwise seen from above, and kTop
// lies 3 above its middle.
constexpr MbCartPoint3D kA{0, 0, 0}, kB{2, 0, 0}, kC{2, 2, 0}, kD{0, 2, 0}, kTop{1, 1, 3};

IfcFacetedBRepConverter Collected(const Polygons& polygons) {
  GeometryFile file;
  IfcFacetedBRepConverter builder;
  builder.CollectFaceData(file.Find<IfcConnectedFaceSet>(file.Shell(polygons)));
  builder.CollectEdgeData();
  return builder;
}

TEST(FacetedBuilder, PairsTheUsesOfAnEdgeAndSkipsFacesWithoutArea) {
  // The second polygon has its three corners on one line and the fourth has just two, so both drop
  // out. Faces 0, 1 and 2 are then the first, third and fifth polygon.
  const auto faces =
      Collected({{kA, kB, kC}, {kA, kB, {5, 0, 0}}, {kB, kA, kTop}, {kA, kB}, {kA, kB, {1, 0, -1}}}).CreateFaces();
  ASSERT_EQ(faces.size(), 3);
  const auto firstUse = [&](size_t face) { return faces[face]->GetLoops()[0].edges[0]; };
  EXPECT_EQ(firstUse(0).edge, firstUse(1).edge);
  EXPECT_NE(firstUse(0).orientation, firstUse(1).orientation);
  // An edge joins two uses. The third face along kA kB therefore gets an edge of its own, which is
  // left with one use and counts as boundary.
  EXPECT_NE(firstUse(2).edge, firstUse(0).edge);
  EXPECT_EQ(firstUse(2).edge->GetBuildType(), cbt_Boundary);
}

TEST(FacetedBuilder, ChainsAKeyholeLoopThatUsesAnEdgeTwice) {
  const MbCartPoint3D p{0.5, 0.5, 0}, q{0.5, 1.5, 0}, r{1.5, 0.5, 0};
  // The loop goes in from kA to p, round the triangle p q r, and back out from p to kA, so the
  // same face uses one edge in both directions.
  const auto faces = Collected({{kA, p, q, r, p, kA, kB, kC, kD}}).CreateFaces();
  ASSERT_EQ(faces.size(), 1);
  const auto& uses = faces[0]->GetLoops()[0].edges;
  for (size_t i = 0; i < uses.size(); ++i)
    EXPECT_EQ(uses[i].GetEndVertex(), uses[(i + 1) % uses.size()].GetBegVertex());
  EXPECT_EQ(faces[0]->GetPlaneNormal(), MbVector3D(0, 0, 1));
  // The square has area 4, and the triangle, which runs the other way round, takes away 0.5.
  EXPECT_DOUBLE_EQ(FactsOfMesh(MbFaceShell(faces)).area, 3.5);
}

TEST(FacetedBuilder, MakesNoFacesBeforeItHasAllEdgesAndIsEmptyAfterAReset) {
  IfcFacetedBRepConverter builder = Collected({{kA, kB, kC}});
  GeometryFile file;
  builder.Reset();
  builder.CollectFaceData(file.Find<IfcPolyLoop>(file.Entity("POLYLOOP", {file.Points({kA, kC, kD})})));
  // Had the reset kept kA, kB and kC, there would be more than three points now.
  EXPECT_EQ(builder._points.size(), 3);
  EXPECT_TRUE(builder.CreateFaces().empty());
  builder.CollectEdgeData();
  EXPECT_EQ(builder.CreateFaces().size(), 1);
}

TEST(FacetedBuilder, MakesAGridSolidOfTrianglesAndQuadrangles) {
  const auto gridSolid = [](const Polygons& polygons) {
    GeometryFile file;
    return IfcFacetedBRepConverter().CheckGridSolid(file.Find<IfcConnectedFaceSet>(file.Shell(polygons)));
  };
  // The pyramid mixes one quadrangle with four triangles, and its volume is 4 * 3 / 3 = 4.
  EXPECT_TRUE(
      IsBodyOf(gridSolid({{kA, kD, kC, kB}, {kA, kB, kTop}, {kB, kC, kTop}, {kC, kD, kTop}, {kD, kA, kTop}}), 4));
  // The quadrangle is dented at (0.5, 0.5). Cut from there to kA it has area 1, and the triangle
  // beside it adds 1; a cut from kB to kD would give 3 for the quadrangle alone.
  EXPECT_DOUBLE_EQ(FactsOfMesh(*gridSolid({{kB, {0.5, 0.5, 0}, kD, kA}, {kA, kB, {0, 0, 1}}})->GetShell()).area, 2);
  EXPECT_FALSE(gridSolid(GeometryFile::BoxFaces({kA, kTop})));
  EXPECT_FALSE(gridSolid({{kA, kB, kTop}, {kA, kB, kC, {1, 3, 0}, kD}}));
}

TEST(FacetedTessellation, TakesOnlyTheTrianglesOrAllFaces) {
  const IfcFacetedBRepConverter builder = Collected({{kA, kC, kB}, {kA, kC, {2, 2, 1}, {0, 0, 1}}});
  ZEQ::Tessellation triangles, all, empty;
  ZEQ::ImporterQ7G::AddTrianglesBRepTessellation(triangles, builder, {}, true, false);
  EXPECT_EQ(triangles.triangles.size(), 1);
  // kA, kC, kB runs clockwise seen from above, hence a normal that points down at all three
  // corners.
  EXPECT_EQ(triangles.normals, std::vector<ZEQ::Tessellation::Point>(3, {0, 0, -1}));
  // Points are numbered as they first occur: kA 0, kC 1, kB 2, then the quadrangle's two others 3
  // and 4. The quadrangle's sides are listed although its area is left out, and the shared side
  // {0, 1} comes once.
  const std::vector<ZEQ::Tessellation::IndexedLineSegment> segments = {{0, 1}, {0, 2}, {0, 4}, {1, 2}, {1, 3}, {3, 4}};
  EXPECT_EQ(triangles.segments, segments);

  ZEQ::ImporterQ7G::AddBRepTessellation(all, builder, {}, false, false);
  EXPECT_EQ(all.triangles.size(), 3);
  EXPECT_TRUE(all.segments.empty());
  ZEQ::ImporterQ7G::AddBRepTessellation(empty, builder, {}, true, true);
  EXPECT_TRUE(empty.faces.size() == 1 && empty.triangles.empty() && empty.segments.empty());
}

// Faces of points apart from the file's others, though these may lie at the same coordinates.
class FacesOfOwnPoints {
 public:
  explicit FacesOfOwnPoints(GeometryFile& file) : m_file(file) {}

  std::string Face(const GeometryFile::Polygon& polygon) {
    std::vector<std::string> points;
    for (const MbCartPoint3D& point : polygon) points.push_back(Point(point));
    const std::string loop = m_file.Entity("POLYLOOP", {GeometryFile::List(points)});
    return m_file.Entity("FACE", {GeometryFile::List({m_file.Entity("FACEOUTERBOUND", {loop, ".T."})})});
  }

 private:
  std::string Point(const MbCartPoint3D& p) {
    // The number doubles as the place in m_references, so a new point's reference must be appended
    // before another point is added. Equal coordinates give the same entity again, so the faces
    // made here still share corners with one another.
    const auto [number, isNew] = m_points.Add(p);
    const auto text = GeometryFile::Number;
    if (isNew)
      m_references.push_back(m_file.Entity("CARTESIANPOINT", {GeometryFile::List({text(p.x), text(p.y), text(p.z)})}));
    return m_references[number];
  }

  GeometryFile& m_file;
  PointIndex m_points;
  std::vector<std::string> m_references;
};

// What a solid's faces are, to the bit: their surfaces and senses, the points and orientations of their uses, and
// which uses share an edge.
void ExpectSameShell(const MbSolid& made, const MbSolid& expected) {
  ASSERT_EQ(made.IsClosed(), expected.IsClosed());
  const auto& faces = made.GetShell()->GetFaces();
  const auto& expectedFaces = expected.GetShell()->GetFaces();
  // Faces, loops and uses are compared by position, so the sizes have to agree before the indexing
  // below. A failed ASSERT leaves this function but not its caller, which goes on to its next
  // case.
  ASSERT_EQ(faces.size(), expectedFaces.size());
  const ShellIndex edges(faces), expectedEdges(expectedFaces);
  for (size_t face = 0; face < faces.size(); ++face) {
    SCOPED_TRACE(face);
    EXPECT_EQ(faces[face]->GetSurface(), expectedFaces[face]->GetSurface());
    EXPECT_EQ(faces[face]->IsSameSense(), expectedFaces[face]->IsSameSense());
    EXPECT_TRUE(std::ranges::equal(edges.EdgesOfFace(face), expectedEdges.EdgesOfFace(face)));
    const auto& loops = faces[face]->GetLoops();
    const auto& expectedLoops = expectedFaces[face]->GetLoops();
    ASSERT_EQ(loops.size(), expectedLoops.size());
    for (size_t loop = 0; loop < loops.size(); ++loop) {
      ASSERT_EQ(loops[loop].edges.size(), expectedLoops[loop].edges.size());
      for (size_t use = 0; use < loops[loop].edges.size(); ++use) {
        const MbOrientedEdge &one = loops[loop].edges[use], &other = expectedLoops[loop].edges[use];
        EXPECT_EQ(one.orientation, other.orientation);
        EXPECT_EQ(one.GetBegPoint(), other.GetBegPoint());
        EXPECT_EQ(one.GetEndPoint(), other.GetEndPoint());
      }
    }
  }
}

TEST(FacetedBuilder, TurnsFacesToAgreeAsClosingTheShellWould) {
  const Polygons cube = GeometryFile::BoxFaces({{0, 0, 0}, {2, 2, 2}});
  const auto turned = [&](std::initializer_list<size_t> faces) {
    Polygons polygons = cube;
    for (const size_t face : faces) std::ranges::reverse(polygons[face]);
    return polygons;
  };
  // The top in two halves, whose middle splits a side of two other faces.
  Polygons split = turned({3});
  // Both halves are wound clockwise seen from above, so they point down into the cube. Their
  // corners (1, 0, 2) and (1, 2, 2) lie within sides of length 2 of two neighbours, which
  // therefore find no equal partner among the edges.
  split[1] = {{0, 0, 2}, {0, 2, 2}, {1, 2, 2}, {1, 0, 2}};
  split.push_back({{1, 0, 2}, {1, 2, 2}, {2, 2, 2}, {2, 0, 2}});
  Polygons slanted = turned({0, 2});
  slanted[1][2] = {2, 2, 2 + 1e-9};
  // A second cube that touches the first at a corner.
  Polygons touching = turned({3});
  for (const GeometryFile::Polygon& face : GeometryFile::BoxFaces({{2, 2, 2}, {3, 3, 3}})) touching.push_back(face);
  std::ranges::reverse(touching[7]);
  const struct {
    const char* name;
    Polygons faces;
    // Faces whose points the others share by coordinates only.
    std::vector<size_t> ownPoints;
    // Whether the converter's edges already close the faces it has turned.
    bool closedByEdges;
    bool closes;
  } cases[] = {
      {"faces that agree", cube, {}, true, true},
      {"all faces inside out", turned({0, 1, 2, 3, 4, 5}), {}, true, true},
      {"three faces inside out", turned({0, 2, 5}), {}, true, true},
      {"one face inside out", turned({4}), {}, true, true},
      {"a top split in two", split, {}, false, true},
      {"two cubes that share a corner point by its coordinates", touching, {6, 7, 8, 9, 10, 11}, false, true},
      {"a face of points of its own, which are welded", turned({0, 1}), {2}, true, true},
      {"a corner slightly apart", slanted, {}, false, true},
      {"an open shell", Polygons(cube.begin() + 1, cube.end()), {}, false, false},
  };
  for (const auto& [name, polygons, ownPoints, closedByEdges, closes] : cases) {
    SCOPED_TRACE(name);
    GeometryFile file;
    FacesOfOwnPoints apart(file);
    std::vector<std::string> faces;
    for (size_t face = 0; face < polygons.size(); ++face) {
      const bool own = std::ranges::find(ownPoints, face) != ownPoints.end();
      faces.push_back(own ? apart.Face(polygons[face]) : file.Face(polygons[face]));
    }
    const std::string shell = file.Entity("CLOSEDSHELL", {GeometryFile::List(faces)});
    IfcFacetedBRepConverter builder;
    builder.CollectFaceData(file.Find<IfcConnectedFaceSet>(shell));
    // Points have to be welded before edges are collected. Otherwise the face with points of its
    // own could not share edges with its neighbours, and its case would not be closed by edges.
    builder.WeldLoosePoints();
    builder.CollectEdgeData();
    const IfcFacetedBRepConverter::AgreeingFaces agreeing = builder.CreateFacesTurnedToAgree();
    EXPECT_EQ(!ShellIndex(agreeing.faces).HasBoundary(), closedByEdges);
    EXPECT_EQ(agreeing.closedByEdges, closedByEdges);
    // As the converter makes it, which does not look for the sides of a shell closed by its edges.
    const SPtr<MbSolid> solid = ZEQ::solid::DefaultMeshProcessorConverter()(builder);
    EXPECT_EQ(solid->IsClosed(), closes);
    // The reference is made from CreateFaces and not from the turned faces, so turning them first
    // must lead to the same shell as leaving that to CreateSolid.
    ExpectSameShell(*solid, *ZEQ::CreateSolid(builder.CreateFaces()));
  }
}

// The second triangle names the first corner again under another number, as a grid split by colour does.
TEST(FacetedBuilder, WeldsTheCornersThatTheTrianglesOfAGridShare) {
  IfcFacetedBRepConverter builder;
  // Of the five points the first and last coincide. The third triangle names number 5, which is
  // past the end, and drops out.
  builder.CollectFaceData(MbGrid{{kA, kB, kC, kD, kA}, {}, {{0, 1, 2}, {4, 2, 3}, {0, 1, 5}}});
  builder.CollectEdgeData();
  EXPECT_EQ(builder._faces.size(), 2);
  EXPECT_EQ(builder._points.size(), 4);
  // Four sides and one diagonal; without welding the diagonal would count twice and make six.
  EXPECT_EQ(builder._vertToEdgesMap.size(), 5);
}

}  // namespace
