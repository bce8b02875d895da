#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

#include "ZEQKernel/CoreQ7G/TracingModel.h"
#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"
#include "ZEQKernel/Tessellation.h"
#include "ZEQKernel/Transformation.h"
#include "support/KernelShapes.h"

namespace ZEQ {
namespace {

using Point = Tessellation::Point;
using testing::ElementsAre;
using testing::FieldsAre;

TEST(ItemIdentifiers, AreAttachedOnceToItemsAndFaces) {
  const SPtr<MbSolid> box = BoxSolid({0, 0, 0}, {1, 1, 1});
  MbModel model;
  model.AddItem(MakeSPtr<MbInstance>(box, MbPlacement3D()));
  EXPECT_FALSE(ImporterQ7G::CheckAttachUid(model));
  EXPECT_TRUE(ImporterQ7G::CheckAttachUid(model));
  EXPECT_EQ(box->GetFace(5)->AttributesCount(), 1u);
  EXPECT_FALSE(ImporterQ7G::CheckAttachUid(*box, "other"));

  ImporterQ7G::SetUid(*box, "");
  EXPECT_EQ(ImporterQ7G::GetUid(*box), "");
  EXPECT_TRUE(ImporterQ7G::CheckAttachUid(*box, "given"));
  EXPECT_EQ(ImporterQ7G::GetUid(*box), "given");
}

TEST(ModelFiles, GoThroughStreamsAndLoseALoneAssembly) {
  auto assembly = MakeSPtr<MbAssembly>();
  for (const double size : {1, 2, 3}) assembly->AddItem(BoxSolid({0, 0, 0}, {size, size, size}));
  MbModel model, read;
  model.AddItem(assembly);
  std::stringstream stream;
  ASSERT_TRUE(ImporterQ7G::WriteModel(stream, model));
  ASSERT_TRUE(ImporterQ7G::ReadModel(stream, read));
  EXPECT_FALSE(ImporterQ7G::WriteModel(stream, model));
  EXPECT_FALSE(ImporterQ7G::WriteModel("/no/such/folder/model.q7g", model));

  ImporterQ7G::ImportModel("", ImporterQ7G::GetFormat(ModelFormat::Q7G), read);
  ASSERT_EQ(read.ItemsCount(), 3u);
  EXPECT_EQ(read.GetItems()[2]->GetCube().pmax.x, 3);
}

TEST(TracingModel, SavesAllThatWasAddedUnderRisingNumbers) {
  const std::string prefix = testing::TempDir() + "trace" + std::to_string(getpid());
  TracingModel trace;
  trace.Add(BoxSolid({0, 0, 0}, {1, 1, 1})).Add(SPtr<MbSolid>()).SaveToFile(prefix);
  trace.Add(BoxSolid({0, 0, 0}, {1, 1, 1})->GetFace(0)->GetSurface(), 7).Add(MbCartPoint3D()).SaveToFile(prefix);
  MbModel model;
  for (const char* suffix : {"_000.q7g", "_001.q7g"}) {
    EXPECT_TRUE(ImporterQ7G::ReadModel(prefix + suffix, model));
    std::filesystem::remove(prefix + suffix);
  }
  ASSERT_EQ(model.ItemsCount(), 1u + 3u);
  EXPECT_EQ(model.GetItemName(2), 7u);
}

TEST(KernelTessellation, OfABoxHasItsEdgesOnItsFaceVertices) {
  Tessellation mesh;
  ASSERT_TRUE(ImporterQ7G::BuildSolidTessellation(BoxSolid({0, 0, 0}, {1, 2, 3}), mesh, true));
  EXPECT_TRUE(mesh.CheckCorrectness());
  EXPECT_EQ(mesh.faces.size(), 6u);
  EXPECT_EQ(mesh.edges.size(), 12u);

  ImporterQ7G::AddPolygonTessellation(mesh, {{{1.00004, 0, 0}, {1.00006, 0, 0}}});
  ImporterQ7G::SimplifyEdgeTessellation(mesh);
  EXPECT_EQ(mesh.faceVertices.size(), 24u + 1u);
  float length = 0;
  for (const auto [a, b] : mesh.segments) {
    const Point &p = mesh.faceVertices.at(a), &q = mesh.faceVertices.at(b);
    length += std::hypot(p.x - q.x, p.y - q.y, p.z - q.z);
  }
  EXPECT_NEAR(length, 24, 1e-3);
}

TEST(KernelTessellation, DropsSegmentsThatReachNoEdgeVertex) {
  Tessellation mesh;
  mesh.faceVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
  mesh.edgeVertices = {{1, 0, 0}, {0, 1, 0}};
  mesh.segments = {{0, 1}, {1, 3}, {-1, 0}, {1, 0}, {2, 0}};
  mesh.edges = {{0, 2}, {2, 3}, {3, 5}};
  ImporterQ7G::SimplifyEdgeTessellation(mesh);
  EXPECT_EQ(mesh.faceVertices.size(), 4u);
  EXPECT_THAT(mesh.segments, ElementsAre(FieldsAre(1, 2), FieldsAre(2, 1)));
  EXPECT_THAT(mesh.edges, ElementsAre(FieldsAre(0, 1), FieldsAre(1, 1), FieldsAre(1, 2)));

  mesh.edgeVertices.clear();
  ImporterQ7G::SimplifyEdgeTessellation(mesh);
  EXPECT_TRUE(mesh.segments.empty());
  EXPECT_THAT(mesh.edges, ElementsAre(FieldsAre(0, 0), FieldsAre(0, 0), FieldsAre(0, 0)));
}

// Keys are tenths of a thousandth of a unit: 1.00003 rounds as 1 does, 1.00006 does not.
TEST(KernelTessellation, WeldsEdgeEndsToTheFirstFaceVertexOfTheirKeyWhateverItsBits) {
  const float nan = std::nanf("");
  Tessellation mesh;
  mesh.faceVertices = {{0, 0, 0}, {1, 0, 0}, {1.00003f, 0, 0}, {nan, 0, 0}};
  mesh.edgeVertices = {{1, 0, 0},        {1.00003f, 0, 0}, {-0.0f, 0, 0},    {2, 0, 0},
                       {2.00001f, 0, 0}, {nan, 0, 0},      {1.00006f, 0, 0}, {1.00006f, 0, 0}};
  mesh.segments = {{0, 1}, {2, 3}, {4, 5}, {6, 7}};
  mesh.edges = {{0, 4}};
  ImporterQ7G::SimplifyEdgeTessellation(mesh);
  EXPECT_THAT(mesh.segments, ElementsAre(FieldsAre(1, 1), FieldsAre(0, 4), FieldsAre(4, 5), FieldsAre(6, 6)));
  ASSERT_EQ(mesh.faceVertices.size(), 7u);
  EXPECT_EQ(mesh.faceVertices[4].x, 2);
  EXPECT_TRUE(std::isnan(mesh.faceVertices[5].x));
  EXPECT_EQ(mesh.faceVertices[6].x, 1.00006f);
}

TEST(KernelTessellation, KeepsNormalsOnTheirVertices) {
  const MbGrid bare{{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}, {{0, 1, 2}}};
  MbGrid partial = bare;
  partial.normals = {{0, 1, 0}};
  Tessellation mesh;
  ImporterQ7G::AddGridTessellation(mesh, bare);
  EXPECT_TRUE(mesh.normals.empty());
  ImporterQ7G::AddGridTessellation(mesh, partial);
  const Point x{1, 0, 0}, y{0, 1, 0};
  EXPECT_EQ(mesh.normals, (std::vector{x, x, x, y, x, x}));
}

// Floats step by 0.125 mm from 1.05 km to 2.1 km from the origin, and by 0.25 mm from there to 4.2 km.
TEST(KernelTessellation, IsRelativeToAPointNearItWhereFloatsWouldMoveItByATenthOfAMillimetre) {
  struct Case {
    double corner, millimetresPerUnit;
    bool isMoved;
  };
  const Case cases[] = {{0, 1, false},       {1.9e6, 1, false},  {2.2e6, 1, true}, {-2.2e6, 1, true}, {6e9, 1, true},
                        {1900, 1000, false}, {2200, 1000, true}, {2200, 0, false}, {1e39, 1, false}};
  for (const auto& [corner, millimetresPerUnit, isMoved] : cases) {
    const MbCube box({corner, 0, 0}, {corner + 1000 / std::max(millimetresPerUnit, 1.0), 1, 1});
    const std::array<double, 3> origin = ImporterQ7G::GetTessellationOrigin(box, millimetresPerUnit);
    if (!isMoved) {
      EXPECT_EQ(origin, (std::array<double, 3>{})) << corner;
      continue;
    }
    EXPECT_NEAR(origin[0] * millimetresPerUnit, box.GetCentre().x * millimetresPerUnit, 256) << corner;
    EXPECT_NEAR(origin[1], 0.5, 1e-6);
    for (const double coordinate : origin) {
      const double millimetres = coordinate * millimetresPerUnit;
      EXPECT_EQ(static_cast<float>(millimetres), millimetres) << corner;
    }
  }
  // Where the centre is at zero, so is the point.
  const MbCube centred({-1, -1, 6e9}, {1, 1, 6e9 + 1000});
  EXPECT_EQ(ImporterQ7G::GetTessellationOrigin(centred, 1), (std::array<double, 3>{0, 0, 6e9 + 512}));
}

TEST(KernelTransformation, IsTheTranspose) {
  EXPECT_TRUE(ImporterQ7G::ConvertTransformation({})->isIdentity);
  const std::vector<double> rows =
      ImporterQ7G::ConvertTransformation(MbMatrix3D::Translation({1, 2, 3}))->ToArray(true);
  EXPECT_EQ((std::vector{rows[3], rows[7], rows[11]}), (std::vector{1.0, 2.0, 3.0}));
}

}  // namespace
}  // namespace ZEQ
