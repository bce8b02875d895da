/*
 * Checks bounding boxes and the Tessellation record, which keeps separate vertex lists for points,
 * edges and faces. Segments and triangles index into those lists, while edges and faces are begin
 * and end ranges over the segments and triangles. The tests build records through the Add methods
 * or by hand, then use CheckCorrectness to confirm that indices, ranges and normals still agree.
 * Most expected numbers come from one shared box.
 */
#include <gmock/gmock.h>

#include <cstring>

#include "ZEQKernel/PointMath.h"
#include "ZEQKernel/Tessellation.h"
#include "ZEQKernel/Transformation.h"
#include "ZEQKernel/Variant.h"

namespace ZEQ {
namespace {

using Point = Tessellation::Point;
using testing::ElementsAre;
using testing::FieldsAre;

// Sides of 3, 4 and 12 give exact results: volume 144 and diagonal 13.
constexpr BoundingBox kBox{{1, 2, 3}, {4, 6, 15}};

Tessellation WholeBox() {
  Tessellation record;
  record.AddBox(kBox, true, true, true);
  return record;
}

// Sums the signed tetrahedra between the origin and the triangles. The dot product with the area
// normal is six times such a volume. Triangles facing outward make the sum positive, so one turned
// the wrong way changes the result; the surface must be closed.
float Volume(const Tessellation& record) {
  const std::vector<Point>& points = record.faceVertices;
  float sixfold = 0;
  for (const auto& [a, b, c] : record.triangles) {
    sixfold += mesh::Dot(points[a], mesh::AreaNormal(points[a], points[b], points[c]));
  }
  return sixfold / 6;
}

TEST(BoundingBox, GrowsFromEmptyAndMeasuresItself) {
  BoundingBox box;
  box.Unite(BoundingBox());
  EXPECT_TRUE(box.IsEmpty());
  EXPECT_EQ(box.GetVolume(), 0);
  EXPECT_EQ(box.GetDiagonalLength(), 0);
  // A single point has no volume, yet the box is no longer empty. The point lies inside kBox, so
  // uniting them gives exactly kBox.
  box.UpdateByPoint(2, 3, 4);
  EXPECT_FALSE(box.IsEmpty());
  box.Unite(kBox);
  EXPECT_EQ(box.GetVolume(), 144);
  EXPECT_EQ(box.GetDiagonalLength(), 13);
  EXPECT_THAT(box.GetCenter(), ElementsAre(2.5, 4, 9));
  // The minimum x of 1 exceeds the maximum of 0, which makes the box empty, and an empty box
  // serializes to nothing.
  box.Set(1, 1, 1, 0, 2, 2);
  EXPECT_TRUE(box.Serialize().empty());
}

TEST(BoundingBox, ReadsBackOnlyItsOwnForm) {
  const auto read = [](const std::string& text) { return BoundingBox::Deserialize(Variant::Parse(text).RefMap()); };
  const std::string text = R"({"max":[4,6,15],"min":[1,2,3]})";
  EXPECT_EQ(read(text).Serialize().ToString(false), text);
  for (const char* bad :
       {R"({"min":[0,0,0]})", R"({"min":[0,0,0,0],"max":[1,1,1]})", R"({"min":[0,0,0],"max":[1,1,""]})"}) {
    EXPECT_TRUE(read(bad).IsEmpty()) << bad;
  }
}

TEST(Tessellation, ABoxFacesOutward) {
  const Tessellation box = WholeBox();
  EXPECT_TRUE(box.CheckCorrectness());
  EXPECT_EQ(Volume(box), 144);
  EXPECT_EQ(box.pointVertices[6], (Point{4, 6, 3}));
  // A group counts indices, not segments: twelve edges of one segment have two indices each.
  EXPECT_EQ(box.GetEdgeGroups(), std::vector(12, 2));
  // Three lists of 8 vertices at 12 bytes, 12 triangles at 12 bytes, and 12 segments, 12 edges and
  // 6 faces at 8 bytes.
  EXPECT_EQ(box.GetByteSize(), 3 * 8 * 12 + 12 * 12 + (12 + 12 + 6) * 8u);
  EXPECT_EQ(box.GetBox().GetVolume(), 144);
}

TEST(Tessellation, AddedGeometryIsMovedAndRenumberedEvenWhenItIsTheRecordsOwn) {
  auto halving = std::make_shared<Transformation>();
  // The last matrix element scales the homogeneous coordinate, so points are divided by 2.
  halving->matrix[15] = 2;
  Tessellation record = WholeBox();
  EXPECT_THAT(record.GetAbsoluteBox(*halving).max, FieldsAre(2, 3, 7.5));
  // Source and target are the same record, so its lists must not be read as if they stayed
  // unchanged while they grow. The halved copy adds 144 / 8 = 18 to the volume.
  record.Add(record, halving);
  record.AddEmptyFace();
  EXPECT_TRUE(record.CheckCorrectness());
  EXPECT_EQ(Volume(record), 144 + 18);
  // The first copied segment was (0, 1) and moves up by the 8 vertices already there.
  EXPECT_THAT(record.segments[12], FieldsAre(8, 9));
  EXPECT_THAT(record.faces.back(), FieldsAre(24, 24));
  record.TranslateToVector({1, 1, 1});
  EXPECT_THAT(record.GetBox().min, FieldsAre(1.5, 2, 2.5));
}

TEST(Tessellation, FlatListsLoseTheirIncompleteTails) {
  Tessellation record;
  // Seven coordinates make two points and five indices make two segments; the leftover 9 in both
  // lists is dropped.
  record.AddEdge({0, 0, 0, 1, 0, 0, 9}, {0, 1, 1, 0, 9});
  record.AddEdge({0, 0, 1, 1, 0, 1}, {0, 1});
  EXPECT_TRUE(record.CheckCorrectness());
  EXPECT_EQ(record.edgeVertices.size(), 4u);
  EXPECT_THAT(record.segments.back(), FieldsAre(2, 3));
  EXPECT_THAT(record.GetEdgeGroups(), ElementsAre(4, 2));
}

TEST(Tessellation, CellsWithoutVerticesAreReplacedWithTheirRanges) {
  Tessellation record;
  // These segments refer to vertices that the record does not have. Keeping them would make them
  // point at the vertices added next.
  record.segments = {{5, 6}, {7, 8}};
  record.edges = {{0, 1}, {1, 2}};
  record.AddEdge({0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 1, 1, 2});
  EXPECT_TRUE(record.CheckCorrectness());
  EXPECT_THAT(record.segments, ElementsAre(FieldsAre(0, 1), FieldsAre(1, 2)));
  EXPECT_THAT(record.GetEdgeGroups(), ElementsAre(4));

  record.AddEmptyFace();
  record.triangles = {{3, 4, 5}};
  record.faces.push_back({0, 1});
  record.normals.assign(2, {1, 0, 0});
  record.AddFace({0, 0, 0, 2, 0, 0, 0, 2, 0}, {0, 1, 2});
  ASSERT_TRUE(record.CheckCorrectness());
  // The empty face survives because it refers to no triangles. The old range (0, 1) goes with its
  // triangle, and the new face takes the same numbers.
  EXPECT_THAT(record.faces, ElementsAre(FieldsAre(0, 0), FieldsAre(0, 1)));
  EXPECT_THAT(record.triangles, ElementsAre(FieldsAre(0, 1, 2)));
  // The two old normals go too, but the record still counts as having normals, so the new face
  // gets its own.
  EXPECT_EQ(record.normals, std::vector<Point>(3, {0, 0, 1}));
}

TEST(Tessellation, ARecordWithNormalsGetsThemForAddedFaces) {
  Tessellation record;
  record.AddFace({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
  EXPECT_TRUE(record.normals.empty());
  record.normals.assign(3, {0, 0, 1});
  record.AddFace({0, 0, 0, 0, 5, 0, 0, 0, 5}, {0, 1, 2});
  record.AddBox(kBox, true, false, false);
  // The normals are indexed below, so the test must stop here if their count is wrong.
  ASSERT_TRUE(record.CheckCorrectness());
  EXPECT_EQ(record.normals[2], (Point{0, 0, 1}));
  EXPECT_EQ(record.normals[3], (Point{1, 0, 0}));
}

TEST(Tessellation, NormalsStayPerpendicularAndOutwardUnderStretchAndMirror) {
  Tessellation record;
  record.AddFace({1, 0, 0, 0, 1, 0, 0, 1, 1}, {0, 1, 2});
  record.normals.assign(3, mesh::Normalized({1, 1, 0}));
  // Maps x to 3y + 10 and y to 4x + 20, with determinant -12, so it also mirrors. The plane x + y
  // = 1 gets a normal along (1/3, 1/4), which is (0.8, 0.6) at unit length. Moving the normal like
  // a point offset would give (0.6, 0.8), and ignoring the negative determinant could turn it
  // inward.
  record.ApplyTransformation({{0, 3, 0, 10, 4, 0, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1}, false});
  EXPECT_EQ(record.faceVertices[0], (Point{10, 24, 30}));
  EXPECT_EQ(record.normals[0], (Point{0.8f, 0.6f, 0}));
}

TEST(Tessellation, EveryBrokenInvariantIsFound) {
  // Covers indices outside the 8 vertices, ranges that leave a cell out, ranges that join up but
  // run past the 12 triangles and back, and a normal count that differs from the vertex count.
  void (*const faults[])(Tessellation&) = {
      [](Tessellation& t) { t.segments[3].b = 8; },   [](Tessellation& t) { t.segments[3].a = -1; },
      [](Tessellation& t) { t.triangles[3].c = 8; },  [](Tessellation& t) { t.triangles[3].b = -1; },
      [](Tessellation& t) { t.edges.pop_back(); },    [](Tessellation& t) { t.faces[0].begin = 1; },
      [](Tessellation& t) { t.faces[2].begin += 1; }, [](Tessellation& t) { t.faces = {{0, 99}, {99, 12}}; },
      [](Tessellation& t) { t.normals.resize(9); }};
  for (const auto& fault : faults) {
    Tessellation record = WholeBox();
    fault(record);
    EXPECT_FALSE(record.CheckCorrectness()) << &fault - faults;
    EXPECT_FALSE(record.IsEqualTo(WholeBox())) << &fault - faults;
  }
}

TEST(Tessellation, RecordsCompareMoreStrictlyThanPoints) {
  Tessellation record = WholeBox();
  record.color = std::make_shared<Tessellation::Color>();
  EXPECT_TRUE(record.IsEqualTo(WholeBox()));
  // Large enough to change the stored float, but within the tolerance of the point comparisons.
  // The ordering uses that tolerance too: x counts as equal, and z decides.
  record.faceVertices[0].x += 2e-6f;
  EXPECT_FALSE(record.IsEqualTo(WholeBox()));
  EXPECT_EQ(record.faceVertices[0], (Point{1, 2, 3}));
  EXPECT_TRUE((record.faceVertices[0] < Point{1, 2, 4}));
  EXPECT_FALSE((Point{1, 2, 3} < record.faceVertices[0]));
}

TEST(Tessellation, ParsesArraysAndBinaryData) {
  const float coordinates[] = {1, 2, 3, 4, 5, 6};
  // The extra byte cannot complete a float and must be ignored.
  Variant::Bytes bytes(sizeof(coordinates) + 1);
  std::memcpy(bytes.data(), coordinates, sizeof(coordinates));
  const auto record = Tessellation::Parse(VariantMap{{"pointVertices", bytes},
                                                     {"faceVertices", VariantArray{1, 2, "3"}},
                                                     {"triangles", VariantArray{1.9, 2, 3u, 4}},
                                                     {"edgeGroups", VariantArray{6, 3}}});
  EXPECT_THAT(record->pointVertices, ElementsAre(Point{1, 2, 3}, Point{4, 5, 6}));
  EXPECT_TRUE(record->faceVertices.empty());
  EXPECT_THAT(record->triangles, ElementsAre(FieldsAre(1, 2, 3)));
  EXPECT_THAT(record->edges, ElementsAre(FieldsAre(0, 3), FieldsAre(3, 4)));
  EXPECT_EQ(Tessellation::Parse(VariantArray()), nullptr);
}

}  // namespace
}  // namespace ZEQ
