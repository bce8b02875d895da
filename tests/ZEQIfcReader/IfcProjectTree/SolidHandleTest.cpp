/*
 * Checks solid handles, placement helpers, the tessellator and two file-path helpers against
 * shapes small enough to work out by hand. Most tests start from one brick, send it through an
 * operation (image, stream, export file or mesh) and compare the box, volume or counts that come
 * back. The mirror-and-move placement recurs because a wrong order or a transposed matrix changes
 * its result visibly. Apart from the files written and removed by the export test, the tests share
 * just the two constants and the brick helper.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "ZEQIfcReader/IfcProjectTree/IfcSolidImpl.h"
#include "ZEQIfcReader/IfcProjectTree/IfcTessellator.h"
#include "ZEQIfcReader/IfcProjectTree/MatrixToArray.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcProjectUtils.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcTessellateParameters.h"
#include "ZEQKernel/Tessellation.h"
#include "ZEQKernel/Transformation.h"
#include "ZEQKernel/Variant.h"
#include "q7g/exchange/Exchange.h"
#include "support/KernelShapes.h"
#include "support/MemoryFile.h"

namespace ifcapi {
namespace {

using namespace testing;

// Row by row, with the translation in the fourth column: x becomes 10 - x while y and z stay. The
// brick's x range 0..2 therefore lands on 8..10.
constexpr std::array<double, 16> kMirrorAndMove{-1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Three different edge lengths, so swapped axes show up. Volume is 2*3*6 = 36 and surface is
// 2*(6+12+18) = 72.
const MbCube kBrick{{0, 0, 0}, {2, 3, 6}};

std::shared_ptr<IfcSolid> Brick() { return TIfcSolidImpl::create(BoxSolid(kBrick.pmin, kBrick.pmax)); }

TEST(SolidHandle, SurvivesItsImageButNotADamagedOne) {
  std::vector<char> image = Brick()->GetGeometryBuffer();
  const auto loaded = IfcSolid::Load(image);
  EXPECT_FALSE(loaded->check());
  EXPECT_EQ(loaded->GetGabarits(), kBrick);
  // The pair holds volume first, then surface area.
  EXPECT_THAT(loaded->GetInertProperties(), Pair(DoubleEq(36), DoubleEq(72)));

  std::stringstream stream;
  // The handle has a single representation, so index 1 is refused and index 0 is written.
  EXPECT_FALSE(loaded->SaveGeometry(stream, 1));
  EXPECT_TRUE(loaded->SaveGeometry(stream, 0));
  EXPECT_EQ(IfcSolid::Load(stream)->GetGeometryBuffer(), image);

  // One missing byte is enough to make the image unreadable. Load still returns a handle, and the
  // calls below must work on it: it has no representation, gives a null solid and makes check()
  // return true.
  image.pop_back();
  const auto damaged = IfcSolid::Load(image);
  damaged->TransformIfcSolid(kMirrorAndMove);
  EXPECT_EQ(damaged->reprCount(), 0);
  EXPECT_EQ(damaged->GetSolid(), nullptr);
  EXPECT_TRUE(damaged->check());
}

TEST(SolidHandle, ScalesItsInstanceButTransformsItsSolid) {
  const auto brick = Brick();
  brick->ScaleIfcSolid(2);
  // The scale sits on the instance, so the solid inside keeps its original box.
  EXPECT_EQ(brick->GetSolid()->GetCube(), kBrick);

  std::stringstream stream;
  // The entry with a null solid is skipped and does not fail the call. The scaled brick measures 4
  // x 6 x 12, and mirroring its x range 0..4 gives 6..10.
  ASSERT_TRUE(IfcSolid::CreateBlockSolid({{nullptr, {}}, {brick, {kMirrorAndMove}}}, stream));
  const auto block = IfcSolid::Load(stream);
  EXPECT_EQ(block->reprCount(), 1);
  EXPECT_EQ(block->GetGabarits(), (MbCube{{6, 0, 0}, {10, 6, 12}}));

  brick->TransformIfcSolid(kMirrorAndMove);
  // Here the placement goes into the solid, beneath the scale: x 0..2 is first mirrored to 8..10,
  // then doubled to 16..20. Applying the scale first would give 6..10, as in the block above.
  EXPECT_EQ(brick->GetGabarits(), (MbCube{{16, 0, 0}, {20, 6, 12}}));
  // The volume is that of the unscaled solid; with the scale of 2 it would be 36*8 = 288.
  EXPECT_DOUBLE_EQ(brick->GetInertProperties().first, 36);
}

TEST(SolidHandle, ExportsItsSolidAtEveryPlacement) {
  const std::pair<MCADFormat, const char*> formats[] = {
      {MCADFormat::Native, ".q7g"}, {MCADFormat::STEP, ".stp"}, {MCADFormat::IGES, ".igs"}, {MCADFormat::STL, ".stl"}};
  // The process id keeps test processes that run at the same time from writing to the same file.
  const std::string stem = TempDir() + "brick" + std::to_string(getpid());
  for (const auto& [format, extension] : formats) {
    const std::string path = stem + extension;
    ASSERT_TRUE(Brick()->SaveMCADGeometry(path, {ZEQ::Transformation::kIdentity, kMirrorAndMove}, format)) << path;
    MbModel model;
    EXPECT_EQ(q7g::ImportFromFile(model, path), cnv_Success) << path;
    // The text form of STL opens with this word, so the export is expected as text.
    if (format == MCADFormat::STL) {
      std::string firstWord;
      std::ifstream(path) >> firstWord;
      EXPECT_EQ(firstWord, "solid");
    }
    std::remove(path.c_str());
    MbCube box;
    model.AddYourGabaritTo(box);
    // The two placements cover x 0..2 and 8..10, so the joint box runs from the origin to (10, 3,
    // 6). Losing either placement moves a corner by far more than the tolerance.
    EXPECT_LT(Distance(box.pmin, kBrick.pmin) + Distance(box.pmax, MbCartPoint3D(10, 3, 6)), 1e-4) << path;
  }
  // A listed format can be refused as well as values cast from 8 and -1; each must return false.
  for (const MCADFormat format : {MCADFormat::JT, MCADFormat(8), MCADFormat(-1)}) {
    EXPECT_FALSE(Brick()->SaveMCADGeometry(stem, {kMirrorAndMove}, format));
  }
}

TEST(SolidHandle, IsSoundOnlyAsAnInstanceOfAClosedSolid) {
  const SPtr<MbSolid> brick = BoxSolid(kBrick.pmin, kBrick.pmax);
  std::vector<SPtr<MbFace>> faces = brick->GetShell()->GetFaces();
  // Dropping one of the six faces leaves the shell open.
  faces.pop_back();
  const auto modelOf = [](SPtr<MbItem> item) {
    auto model = std::make_shared<MbModel>();
    if (item) model->AddItem(std::move(item));
    return model;
  };
  // The flag is the expected result of check(), where true means a problem. Only an instance of
  // the closed brick passes; a bare solid, an instance of nothing and an empty model are all
  // reported.
  const std::pair<std::shared_ptr<MbModel>, bool> cases[] = {
      {modelOf(MakeSPtr<MbInstance>(brick, MbPlacement3D())), false},
      {modelOf(MakeSPtr<MbInstance>(MakeSPtr<MbSolid>(MakeSPtr<MbFaceShell>(faces)), MbPlacement3D())), true},
      {modelOf(brick), true},
      {modelOf(MakeSPtr<MbInstance>(nullptr, MbPlacement3D())), true},
      {modelOf(nullptr), true}};
  for (const auto& [model, isFaulty] : cases) EXPECT_EQ(TIfcSolidImpl::create(model)->check(), isFaulty);

  // A null argument yields no handle at all, unlike the empty model above, which yields a handle
  // that check() reports. createMultiSolid returns null for an empty model too.
  EXPECT_EQ(TIfcSolidImpl::create(SPtr<MbSolid>()), nullptr);
  EXPECT_EQ(TIfcSolidImpl::create(std::shared_ptr<MbModel>()), nullptr);
  EXPECT_EQ(TIfcSolidImpl::createMultiSolid(modelOf(nullptr)), nullptr);
  EXPECT_EQ(Brick()->reprCount(), 1);
}

TEST(ProjectUtils, PlacementArraysAreKernelMatricesTransposed) {
  // The arguments are the origin followed by the three axes. In the array the axes become columns
  // and the origin the fourth column, so the first row reads 0, -2, 0, 10.
  const MbMatrix3D matrix({10, 20, 30}, {0, 1, 0}, {-2, 0, 0}, {0, 0, 1});
  const std::array<double, 16> placement = MatrixToArray(matrix);
  EXPECT_THAT(placement, ElementsAre(0, -2, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1));
  const MbPlacement3D kernelPlacement = ArrayTransform(placement);
  EXPECT_EQ(kernelPlacement.GetOrigin(), MbCartPoint3D(10, 20, 30));
  // The axis keeps its length of 2, so a scale held in the array survives the conversion.
  EXPECT_EQ(kernelPlacement.GetAxisY(), MbVector3D(-2, 0, 0));
  EXPECT_EQ(GetPlacementOrigin(placement), MbCartPoint3D(10, 20, 30));

  MbModel model;
  EXPECT_EQ(ExtractSolidWithPlace(model).first, nullptr);
  const SPtr<MbSolid> brick = BoxSolid(kBrick.pmin, kBrick.pmax);
  model.AddItem(MakeSPtr<MbInstance>(brick, kernelPlacement));
  const auto [solid, place] = ExtractSolidWithPlace(model);
  // Comparing addresses shows that the solid handed out is the one in the model and not a copy.
  EXPECT_EQ(solid, brick.get());
  EXPECT_EQ(place.GetOrigin(), MbCartPoint3D(10, 20, 30));

  EXPECT_EQ(TesselParamsToStepData({}).stepType, MbStepData::kBySag | MbStepData::kByAngle);
}

TEST(Tessellator, TellsNoModelFromNoSolid) {
  IfcTessellator tessellator;
  std::shared_ptr<ZEQ::Tessellation> mesh;
  std::shared_ptr<const ZEQ::Transformation> placement;
  ASSERT_TRUE(tessellator.ProcessElement(Brick(), mesh, placement));
  // Six rectangular faces of two triangles each make 12, and a box has 12 edges.
  EXPECT_THAT(mesh->triangles, SizeIs(12));
  EXPECT_THAT(mesh->segments, SizeIs(12));
  EXPECT_TRUE(placement->isIdentity);
  // The brick's diagonal: the square root of 4 + 9 + 36 is 7.
  EXPECT_DOUBLE_EQ(tessellator.maxElementSize(), 7);
  EXPECT_THAT(packTessellation({mesh, placement}), ElementsAre(Key("tessellation"), Key("transformation")));

  tessellator.parameters.edgesOnly = true;
  ASSERT_TRUE(tessellator.ProcessElement(Brick(), mesh, placement));
  // A null solid returns false and leaves both outputs alone, so the mesh checked next is still
  // the edges-only one from the call before.
  EXPECT_FALSE(tessellator.ProcessElement(nullptr, mesh, placement));
  EXPECT_THAT(mesh->triangles, IsEmpty());
  EXPECT_THAT(mesh->segments, SizeIs(12));

  // A model without a solid counts as processed, but both outputs are reset to null. Callers must
  // test the pointers even after true.
  EXPECT_TRUE(tessellator.ProcessElement(TIfcSolidImpl::create(std::make_shared<MbModel>()), mesh, placement));
  EXPECT_FALSE(mesh || placement);
}

TEST(ProjectUtils, AnIfcFileHasItsThreeMarkersInOrderNearItsStart) {
  // Letter case, a leading byte order mark, comments and some 640 characters before ENDSEC are
  // accepted. Markers in the wrong order, or an ENDSEC 100,000 characters further on, are not.
  const std::pair<std::string, bool> cases[] = {{"iso-10303-21;header;endsec;", true},
                                                {"\xEF\xBB\xBFISO-10303-21;\r\n\r\n/* note */ HEADER;" +
                                                     std::string(600, 'x') + std::string(40, '\n') + "ENDSEC;",
                                                 true},
                                                {"HEADER;ISO-10303-21;ENDSEC;", false},
                                                {"ISO-10303-21;HEADER;" + std::string(100'000, ' ') + "ENDSEC;", false},
                                                {"", false}};
  for (const auto& [text, isCorrect] : cases) {
    const MemoryFile file({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    EXPECT_EQ(IsCorrectIfcFile(file.Path()), isCorrect) << text.substr(0, 40);
  }
  EXPECT_FALSE(IsCorrectIfcFile("no/such.ifc"));
}

TEST(ProjectUtils, FormatsGoByTheExtensionInAnyCase) {
  const std::pair<const char*, int> cases[] = {{"a.STEP", 5}, {"a.igs", 2},  {"a.x_b", 4},
                                               {"a.q7g", 0},  {"a.ifc", 10}, {"", 10}};
  // An extension that is not a solid format and an empty path both give 10.
  for (const auto& [path, format] : cases) EXPECT_EQ(GetQ7GFormat(path), format) << path;
}

}  // namespace
}  // namespace ifcapi
