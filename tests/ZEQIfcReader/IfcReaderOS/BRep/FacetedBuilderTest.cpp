#include "ZEQIfcReader/IfcReaderOS/BRep/ZEQIfcFacetedBRepConverter.h"
#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"
#include "ZEQKernel/Tessellation.h"
#include "ifc/classes/IfcConnectedFaceSet.h"
#include "ifc/classes/IfcPolyLoop.h"
#include "support/IfcSolids.h"

namespace {

using ZEQ::IfcFacetedBRepConverter;
using Polygons = std::vector<GeometryFile::Polygon>;

constexpr MbCartPoint3D kA{0, 0, 0}, kB{2, 0, 0}, kC{2, 2, 0}, kD{0, 2, 0}, kTop{1, 1, 3};

IfcFacetedBRepConverter Collected(const Polygons& polygons) {
  GeometryFile file;
  IfcFacetedBRepConverter builder;
  builder.CollectFaceData(file.Find<IfcConnectedFaceSet>(file.Shell(polygons)));
  builder.CollectEdgeData();
  return builder;
}

TEST(FacetedBuilder, PairsTheUsesOfAnEdgeAndSkipsFacesWithoutArea) {
  const auto faces =
      Collected({{kA, kB, kC}, {kA, kB, {5, 0, 0}}, {kB, kA, kTop}, {kA, kB}, {kA, kB, {1, 0, -1}}}).CreateFaces();
  ASSERT_EQ(faces.size(), 3);
  const auto firstUse = [&](size_t face) { return faces[face]->GetLoops()[0].edges[0]; };
  EXPECT_EQ(firstUse(0).edge, firstUse(1).edge);
  EXPECT_NE(firstUse(0).orientation, firstUse(1).orientation);
  EXPECT_NE(firstUse(2).edge, firstUse(0).edge);
  EXPECT_EQ(firstUse(2).edge->GetBuildType(), cbt_Boundary);
}

TEST(FacetedBuilder, ChainsAKeyholeLoopThatUsesAnEdgeTwice) {
  const MbCartPoint3D p{0.5, 0.5, 0}, q{0.5, 1.5, 0}, r{1.5, 0.5, 0};
  const auto faces = Collected({{kA, p, q, r, p, kA, kB, kC, kD}}).CreateFaces();
  ASSERT_EQ(faces.size(), 1);
  const auto& uses = faces[0]->GetLoops()[0].edges;
  for (size_t i = 0; i < uses.size(); ++i)
    EXPECT_EQ(uses[i].GetEndVertex(), uses[(i + 1) % uses.size()].GetBegVertex());
  EXPECT_EQ(faces[0]->GetPlaneNormal(), MbVector3D(0, 0, 1));
  EXPECT_DOUBLE_EQ(FactsOfMesh(MbFaceShell(faces)).area, 3.5);
}

TEST(FacetedBuilder, MakesNoFacesBeforeItHasAllEdgesAndIsEmptyAfterAReset) {
  IfcFacetedBRepConverter builder = Collected({{kA, kB, kC}});
  GeometryFile file;
  builder.Reset();
  builder.CollectFaceData(file.Find<IfcPolyLoop>(file.Entity("POLYLOOP", {file.Points({kA, kC, kD})})));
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
  EXPECT_TRUE(
      IsBodyOf(gridSolid({{kA, kD, kC, kB}, {kA, kB, kTop}, {kB, kC, kTop}, {kC, kD, kTop}, {kD, kA, kTop}}), 4));
  EXPECT_DOUBLE_EQ(FactsOfMesh(*gridSolid({{kB, {0.5, 0.5, 0}, kD, kA}, {kA, kB, {0, 0, 1}}})->GetShell()).area, 2);
  EXPECT_FALSE(gridSolid(GeometryFile::BoxFaces({kA, kTop})));
  EXPECT_FALSE(gridSolid({{kA, kB, kTop}, {kA, kB, kC, {1, 3, 0}, kD}}));
}

TEST(FacetedTessellation, TakesOnlyTheTrianglesOrAllFaces) {
  const IfcFacetedBRepConverter builder = Collected({{kA, kC, kB}, {kA, kC, {2, 2, 1}, {0, 0, 1}}});
  ZEQ::Tessellation triangles, all, empty;
  ZEQ::ImporterQ7G::AddTrianglesBRepTessellation(triangles, builder, {}, true, false);
  EXPECT_EQ(triangles.triangles.size(), 1);
  EXPECT_EQ(triangles.normals, std::vector<ZEQ::Tessellation::Point>(3, {0, 0, -1}));
  const std::vector<ZEQ::Tessellation::IndexedLineSegment> segments = {{0, 1}, {0, 2}, {0, 4}, {1, 2}, {1, 3}, {3, 4}};
  EXPECT_EQ(triangles.segments, segments);

  ZEQ::ImporterQ7G::AddBRepTessellation(all, builder, {}, false, false);
  EXPECT_EQ(all.triangles.size(), 3);
  EXPECT_TRUE(all.segments.empty());
  ZEQ::ImporterQ7G::AddBRepTessellation(empty, builder, {}, true, true);
  EXPECT_TRUE(empty.faces.size() == 1 && empty.triangles.empty() && empty.segments.empty());
}

TEST(FacetedBuilder, GivesEachTriangleOfAGridItsOwnPoints) {
  IfcFacetedBRepConverter builder;
  builder.CollectFaceData(MbGrid{{kA, kB, kC, kD}, {}, {{0, 1, 2}, {0, 2, 3}, {0, 1, 4}}});
  builder.CollectEdgeData();
  EXPECT_EQ(builder._faces.size(), 2);
  EXPECT_EQ(builder._vertToEdgesMap.size(), 6);
}

}  // namespace
