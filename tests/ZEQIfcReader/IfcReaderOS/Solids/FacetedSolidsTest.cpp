/*
 * Writes small faceted bodies as IFC text, converts them and checks the result by its volume,
 * area, closedness or number of faces. The helpers at the top give boxes as lists of polygons,
 * which the tests damage, turn or split before GeometryFile makes shells, faces and bounds of
 * them. Breps and surface models carry their own points, while the face sets refer to a shared
 * point list by index. The last test goes through the mesh processor, whose settings decide
 * whether facets are merged and dumped to a folder.
 */
#include <filesystem>

#include "ZEQIfcReader/IfcReaderOS/Solids/TriangulatedFaceSet.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/ZEQIfcMeshProcessorSolidConverter.h"
#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"
#include "ifc/classes/IfcTriangulatedFaceSet.h"
#include "support/IfcSolids.h"

namespace {

using Polygons = std::vector<GeometryFile::Polygon>;

Polygons Cube(double low, double high) { return GeometryFile::BoxFaces({{low, low, low}, {high, high, high}}); }

// Reversing the order of a face's points turns its normal round, so an outward box becomes the
// lining of a cavity.
Polygons InsideOut(Polygons faces) {
  for (auto& face : faces) std::ranges::reverse(face);
  return faces;
}

// Cuts along the diagonal from corner 0 to corner 2 and keeps the direction of the points. Every
// face must have four corners; the six faces of a cube give twelve triangles.
Polygons Triangulated(const Polygons& quadrangles) {
  Polygons triangles;
  for (const auto& q : quadrangles) triangles.insert(triangles.end(), {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}});
  return triangles;
}

// A tetrahedron of volume 1 on the points 2 to 5.
constexpr char kPointList[] = "#1=IFCCARTESIANPOINTLIST3D(((9.,9.,9.),(0.,0.,0.),(1.,0.,0.),(0.,2.,0.),(0.,0.,3.)));";

TEST(FacetedBrep, ComesOutClosedAndOutwardDespiteTheFile) {
  Polygons oneTurned = Cube(0, 2), roundedOff = Cube(0, 2), repeating = Cube(0, 2);
  std::ranges::reverse(oneTurned[1]);
  // This moves a corner in one face alone, so it no longer equals its copies in the neighbouring
  // faces to the bit. The faces join only if points this close count as one.
  roundedOff[1][0].x = 1e-12;
  // Closes each loop explicitly by repeating its first point at the end, which would leave an edge
  // of no length if the repetition were kept.
  for (auto& face : repeating) face.push_back(face.front());
  for (const Polygons& faces : {Cube(0, 2), InsideOut(Cube(0, 2)), oneTurned, roundedOff, repeating}) {
    GeometryFile file;
    EXPECT_TRUE(IsBodyOf(file.Convert(file.Entity("FACETEDBREP", {file.Shell(faces)})), 8));
  }
}

TEST(FacetedBrep, IsPatchedWhereItLacksASliverButNotAFace) {
  // The side at y = 0 bulges to a corner that the bottom skips.
  Polygons faces = Cube(0, 2);
  // Copied before the erase, because the three triangles below are built on the corners of the
  // removed side.
  const GeometryFile::Polygon side = faces[2];
  faces.erase(faces.begin() + 2);
  GeometryFile file;
  // With a whole side gone a solid still comes back, but an open one: a gap of 2 by 2 is not
  // patched.
  EXPECT_FALSE(file.Convert(file.Entity("FACETEDBREP", {file.Shell(faces)}))->IsClosed());
  // Three triangles join the edges 1-2, 2-3 and 3-0 of the side to the new corner. The edge 0-1
  // gets none, which leaves a gap 2 long and 0.03 wide. The bulge is a pyramid of 4 * 0.03 / 3 =
  // 0.04, hence 8.04 once the gap is closed.
  for (size_t i = 1; i < 4; ++i) faces.push_back({side[i], side[(i + 1) % 4], {1, -0.03, 0}});
  EXPECT_TRUE(IsBodyOf(file.Convert(file.Entity("FACETEDBREP", {file.Shell(faces)})), 8.04));
}

TEST(SurfaceModel, TellsHolesFromIslandsAmongSeveralOuterBounds) {
  GeometryFile file;
  const auto square = [&](double low, double high) {
    return file.PolyBound(GeometryFile::BoxFaces({{low, low, 0}, {high, high, 1}})[0]);
  };
  // The square from 1 to 2 lies inside the one from 0 to 4 and is a hole. The one from 0 to 4 is
  // given twice but counts once, and the one from 5 to 7 lies apart and is an island: 16 - 1 + 4 =
  // 19.
  const std::string face = file.Entity("FACE", {file.List({square(1, 2), square(0, 4), square(0, 4), square(5, 7)})});
  const auto sheet =
      file.Convert(file.Entity("SHELLBASEDSURFACEMODEL", {file.List({file.Entity("OPENSHELL", {file.List({face})})})}));
  ASSERT_TRUE(sheet);
  EXPECT_NEAR(FactsOfMesh(*sheet->GetShell()).area, 16 - 1 + 4, 1e-9);
}

TEST(FacetedBrep, KeepsSmallFacesOfAFileInMetres) {
  GeometryFile file;
  const std::string brep = file.Entity("FACETEDBREP", {file.Shell(Cube(0, 0.0005))});
  // The expected volume is 0.0005 cubed, so the result stays in the units of the file. A tolerance
  // of a thousandth in those units would be wider than the whole cube and merge its corners.
  EXPECT_TRUE(IsBodyOf(file.Convert(brep, ZEQ::IfcUnitsConverter(1, 1000)), 1.25e-10));
}

TEST(FacetedBrep, FindsTheOuterBoundAndTurnsHolesAgainstIt) {
  const Polygons outer = GeometryFile::BoxFaces({{0, 0, 0}, {4, 4, 2}});
  const Polygons bore = InsideOut(GeometryFile::BoxFaces({{1, 1, 0}, {2, 2, 2}}));
  GeometryFile file;
  std::vector<std::string> faces;
  // Both bounds of an end face are plain FACEBOUNDs with the hole listed first, so neither the
  // class nor the order tells which is the outer one. The flag of the hole differs between the two
  // ends, yet both must be cut out.
  for (const size_t end : {0, 1}) {
    const std::string hole = file.PolyBound(bore[end], "FACEBOUND", end == 0);
    faces.push_back(file.Entity("FACE", {file.List({hole, file.PolyBound(outer[end], "FACEBOUND")})}));
  }
  // The faces 2 to 5 are the sides. Those of the bore line the hole and close the body: 4 * 4 * 2
  // - 1 * 1 * 2 = 30.
  for (size_t side = 2; side < 6; ++side) faces.insert(faces.end(), {file.Face(outer[side]), file.Face(bore[side])});
  EXPECT_TRUE(IsBodyOf(file.Convert(file.Entity("FACETEDBREP", {file.Entity("CLOSEDSHELL", {file.List(faces)})})), 30));
}

TEST(FacetedBrep, LosesItsVoidsWhicheverWayTheyFace) {
  GeometryFile file;
  // The voids take 1 and 8 from the 1000 of the outer cube, though one faces inward and the other
  // outward; the shell without faces takes nothing. Without an outer shell the voids alone give
  // null.
  const std::string voids = file.List({file.Shell(Cube(1, 2)), file.Shell(InsideOut(Cube(3, 5))), file.Shell({})});
  EXPECT_TRUE(IsBodyOf(file.Convert(file.Entity("FACETEDBREPWITHVOIDS", {file.Shell(Cube(0, 10)), voids})), 991));
  EXPECT_FALSE(file.Convert(file.Entity("FACETEDBREPWITHVOIDS", {"$", voids})));
}

TEST(SurfaceModel, KeepsEveryShell) {
  GeometryFile file;
  const std::string closed = file.List({file.Shell(Cube(0, 2)), file.Shell({}), file.Shell(Cube(5, 6))});
  EXPECT_TRUE(IsBodyOf(file.Convert(file.Entity("FACEBASEDSURFACEMODEL", {closed})), 9));

  const std::string sheet = file.Entity("OPENSHELL", {file.List({file.Face(Cube(1, 4)[0])})});
  const auto mixed = file.Convert(file.Entity("SHELLBASEDSURFACEMODEL", {file.List({file.Shell(Cube(0, 2)), sheet})}));
  ASSERT_TRUE(mixed);
  // One open shell makes the whole solid open, so the area is checked instead of the volume: six
  // faces of 4 and a sheet of 3 by 3.
  EXPECT_FALSE(mixed->IsClosed());
  EXPECT_DOUBLE_EQ(MeasureShell(*mixed->GetShell()).area, 24 + 9);
}

TEST(FaceSets, MapTheirIndicesThroughPnIndexAndSkipBadOnes) {
  GeometryFile file(kPointList);
  // The index (2,3,4,5) maps corner 1 to the second point and corner 4 to the fifth, which leaves
  // out the stray first point. Three faces are bad: corner 5 is past the four entries, corner 0 is
  // below the first, and (1,2) has too few corners. The other four close the tetrahedron.
  const std::vector<std::string> corners = {"(1,3,2)", "(1,2,4)", "(1,2,5)", "(2,3,4)", "(0,1,2)", "(3,1,4)", "(1,2)"};
  std::vector<std::string> faces;
  for (const std::string& face : corners) faces.push_back(file.Entity("INDEXEDPOLYGONALFACE", {face}));
  EXPECT_TRUE(IsBodyOf(file.Convert(file.Entity("POLYGONALFACESET", {"#1", "$", file.List(faces), "(2,3,4,5)"})), 1));

  const std::string set =
      file.Entity("TRIANGULATEDFACESET", {"#1", "((0.,0.,1.))", "$", file.List(corners), "(2,3,4,5)"});
  EXPECT_TRUE(IsBodyOf(file.Convert(set), 1));
  MbGrid grid;
  std::vector<std::size_t> setTriangles;
  ZEQ::solid::convTriangulatedFaceSetToGrid(*file.Find<IfcTriangulatedFaceSet>(set), grid, &setTriangles);
  // These are the positions of the triangles in the file's list, counted from 0, with gaps where
  // bad ones were skipped.
  EXPECT_EQ(setTriangles, (std::vector<std::size_t>{0, 1, 3, 5}));
  ASSERT_EQ(grid.triangles.size(), setTriangles.size());
  // The grid counts from 0 in the full point list. Corner 3 maps to the fourth point, which is 3
  // again, so the numbers match those in the file only because the mapping shifts by one.
  EXPECT_EQ(grid.triangles[3], (MbTriangle{3, 1, 4}));
  // The set gives one normal for five points, and the grid takes none from it.
  EXPECT_TRUE(grid.normals.empty());
  EXPECT_TRUE(IsBodyOf(ZEQ::solid::IfcMeshProcessorSolidConverter({}).ConvertTriangulatedFaceSetSolid(
                           *file.Find<IfcTriangulatedFaceSet>(set)),
                       1));
  EXPECT_FALSE(file.Convert(file.Add("IFCTRIANGULATEDFACESET(#1,$,$,(),$)")));
}

// The outer triangle has an area of 32 and the first void one of 2. The other two voids are
// dropped: one has two corners, the other names a seventh point where there are six.
TEST(PolygonalFaceSet, HasHoles) {
  GeometryFile file(R"(
#1=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(8.,0.,0.),(0.,8.,0.),(1.,1.,0.),(3.,1.,0.),(1.,3.,0.)));
#2=IFCINDEXEDPOLYGONALFACEWITHVOIDS((1,2,3),((4,5,6),(4,5),(4,5,7)));
#3=IFCPOLYGONALFACESET(#1,$,(#2),$);)");
  EXPECT_DOUBLE_EQ(MeasureShell(*file.Convert("#3")->GetShell()).area, 32 - 2);
}

TEST(MeshProcessor, MergesCoplanarFacetsOfTheClassesItTakes) {
  GeometryFile file;
  const std::string block = file.Add("IFCBLOCK(@origin,1.,1.,1.)");
  const IfcRepresentationItem* brep = file.Find(file.Entity("FACETEDBREP", {file.Shell(Triangulated(Cube(0, 2)))}));
  const ZEQ::IfcConverter converter(ZEQ::IfcUnitsConverter(1));
  Qostra::MeshSimplificationImplParams settings;
  // The settings as constructed leave the twelve triangles alone; merging starts when enabled is
  // set below.
  EXPECT_EQ(converter.ConvertWithMeshProcessor(brep, settings)->GetFacesCount(), 12);

  const std::filesystem::path folder = file.Path() + ".dump";
  std::filesystem::create_directory(folder);
  settings.enabled = settings.dumpMesh = true;
  settings.dumpFolder = folder;
  const auto merged = converter.ConvertWithMeshProcessor(brep, settings);
  ASSERT_TRUE(IsBodyOf(merged, 8));
  EXPECT_EQ(merged->GetFacesCount(), 6);
  MbModel dumped;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    ZEQ::ImporterQ7G::ReadModel(entry.path(), dumped);
  // Everything in the folder is read into one model, so a second dumped body would show in this
  // count.
  EXPECT_EQ(dumped.ItemsCount(), 1);
  std::filesystem::remove_all(folder);

  // A block is not among the classes taken here, so even with merging enabled the result is null.
  EXPECT_FALSE(converter.ConvertWithMeshProcessor(file.Find(block), settings));
}

}  // namespace
