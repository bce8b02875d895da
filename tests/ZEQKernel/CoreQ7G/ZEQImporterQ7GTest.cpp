/*
 * Drives the importer's static functions on small solids and hand-made meshes: identifiers, model
 * streams, tessellation and matrices. Tessellation takes up most of it. Faces and edge lines are
 * first meshed into separate vertex lists, then SimplifyEdgeTessellation welds the lines to the
 * face vertices. A plain prism has a shorter way, which must give the same bits as that general
 * one or refuse and leave the mesh empty. Coordinates are floats relative to the mesh's origin,
 * which has to be set before anything is added.
 */
#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "ZEQKernel/CoreQ7G/TracingModel.h"
#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"
#include "ZEQKernel/Tessellation.h"
#include "ZEQKernel/Transformation.h"
#include "q7g/meshing/PrismMesher.h"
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
  // The first call finds identifiers missing, attaches them and answers false; the second finds
  // them all and answers true. The walk goes through the instance to the box and its faces, and a
  // repeat adds no second attribute.
  EXPECT_FALSE(ImporterQ7G::CheckAttachUid(model));
  EXPECT_TRUE(ImporterQ7G::CheckAttachUid(model));
  EXPECT_EQ(box->GetFace(5)->AttributesCount(), 1u);
  // The form with a given identifier answers the other way round: false when the item has one
  // already, true when the given one was taken. An identifier set to "" counts as none.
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
  // The stream has been read by now, and the failed write has to show in the result, as it does
  // for a folder that does not exist.
  EXPECT_FALSE(ImporterQ7G::WriteModel(stream, model));
  EXPECT_FALSE(ImporterQ7G::WriteModel("/no/such/folder/model.q7g", model));

  // Importing into a model that already holds the lone assembly replaces it by its three boxes.
  // The largest is still the last, so their order is kept.
  ImporterQ7G::ImportModel("", ImporterQ7G::GetFormat(ModelFormat::Q7G), read);
  ASSERT_EQ(read.ItemsCount(), 3u);
  EXPECT_EQ(read.GetItems()[2]->GetCube().pmax.x, 3);
}

TEST(TracingModel, SavesAllThatWasAddedUnderRisingNumbers) {
  // The process number keeps runs side by side from writing to each other's files.
  const std::string prefix = testing::TempDir() + "trace" + std::to_string(getpid());
  TracingModel trace;
  // The null solid adds nothing, so the first file holds one item. Saving does not empty the
  // trace: the second file holds the same box again, then the surface and the point.
  trace.Add(BoxSolid({0, 0, 0}, {1, 1, 1})).Add(SPtr<MbSolid>()).SaveToFile(prefix);
  trace.Add(BoxSolid({0, 0, 0}, {1, 1, 1})->GetFace(0)->GetSurface(), 7).Add(MbCartPoint3D()).SaveToFile(prefix);
  MbModel model;
  for (const char* suffix : {"_000.q7g", "_001.q7g"}) {
    EXPECT_TRUE(ImporterQ7G::ReadModel(prefix + suffix, model));
    std::filesystem::remove(prefix + suffix);
  }
  // Reading appends to the model, so both files add up. Item 0 comes from the first file and item
  // 1 is the box again, which makes the surface named 7 item 2.
  ASSERT_EQ(model.ItemsCount(), 1u + 3u);
  EXPECT_EQ(model.GetItemName(2), 7u);
}

TEST(KernelTessellation, OfABoxHasItsEdgesOnItsFaceVertices) {
  Tessellation mesh;
  ASSERT_TRUE(ImporterQ7G::BuildSolidTessellation(BoxSolid({0, 0, 0}, {1, 2, 3}), mesh, true));
  EXPECT_TRUE(mesh.CheckCorrectness());
  EXPECT_EQ(mesh.faces.size(), 6u);
  EXPECT_EQ(mesh.edges.size(), 12u);

  // In ten-thousandths these ends lie at 10000.4 and 10000.6. The first rounds to the box corner
  // at 1 and is welded to it, the second rounds to 10001 and becomes the one added vertex.
  ImporterQ7G::AddPolygonTessellation(mesh, {{{1.00004, 0, 0}, {1.00006, 0, 0}}});
  ImporterQ7G::SimplifyEdgeTessellation(mesh);
  EXPECT_EQ(mesh.faceVertices.size(), 24u + 1u);
  float length = 0;
  for (const auto [a, b] : mesh.segments) {
    const Point &p = mesh.faceVertices.at(a), &q = mesh.faceVertices.at(b);
    length += std::hypot(p.x - q.x, p.y - q.y, p.z - q.z);
  }
  // A box has four edges in each direction, so their length is 4 * (1 + 2 + 3) = 24. The tiny
  // extra line disappears in the tolerance.
  EXPECT_NEAR(length, 24, 1e-3);
}

TEST(KernelTessellation, DropsSegmentsThatReachNoEdgeVertex) {
  Tessellation mesh;
  mesh.faceVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
  mesh.edgeVertices = {{1, 0, 0}, {0, 1, 0}};
  // Only indices 0 and 1 are valid here, so {1, 3}, {-1, 0} and {2, 0} are dropped. The two edge
  // vertices equal face vertices 1 and 2, so {0, 1} becomes {1, 2} and {1, 0} becomes {2, 1}.
  mesh.segments = {{0, 1}, {1, 3}, {-1, 0}, {1, 0}, {2, 0}};
  // An edge is a range of segments, from its first to one past its last. As segments go the ranges
  // shrink: {0, 2} loses its second and becomes {0, 1}, {2, 3} becomes the empty {1, 1}, and {3,
  // 5} becomes {1, 2}.
  mesh.edges = {{0, 2}, {2, 3}, {3, 5}};
  ImporterQ7G::SimplifyEdgeTessellation(mesh);
  EXPECT_EQ(mesh.faceVertices.size(), 4u);
  EXPECT_THAT(mesh.segments, ElementsAre(FieldsAre(1, 2), FieldsAre(2, 1)));
  EXPECT_THAT(mesh.edges, ElementsAre(FieldsAre(0, 1), FieldsAre(1, 1), FieldsAre(1, 2)));

  mesh.edgeVertices.clear();
  ImporterQ7G::SimplifyEdgeTessellation(mesh);
  EXPECT_TRUE(mesh.segments.empty());
  // Edges stay in the list even when they have no segments left, so their indices still hold.
  EXPECT_THAT(mesh.edges, ElementsAre(FieldsAre(0, 0), FieldsAre(0, 0), FieldsAre(0, 0)));
}

// The general way: mesh the shell, then weld the edge lines to the faces.
Tessellation ShellTessellation(const MbSolid& solid, const MbStepData& step, const std::array<double, 3>& origin) {
  Tessellation mesh;
  mesh.origin = origin;
  ImporterQ7G::AddSolidTessellation(mesh, solid, true, step);
  ImporterQ7G::SimplifyEdgeTessellation(mesh);
  return mesh;
}

template <class Part>
bool HaveSameBits(const std::vector<Part>& a, const std::vector<Part>& b) {
  // Comparing bytes tells -0 from 0 and lets equal NaNs match, which == on floats does not. It
  // asks for parts without padding, whose bytes could differ at random.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Part)) == 0;
}

void ExpectSameBits(const Tessellation& a, const Tessellation& b) {
  EXPECT_TRUE(HaveSameBits(a.faceVertices, b.faceVertices));
  EXPECT_TRUE(HaveSameBits(a.normals, b.normals));
  EXPECT_EQ(a.triangles, b.triangles);
  EXPECT_EQ(a.faces, b.faces);
  EXPECT_TRUE(HaveSameBits(a.edgeVertices, b.edgeVertices));
  EXPECT_EQ(a.segments, b.segments);
  EXPECT_EQ(a.edges, b.edges);
}

// One extrusion: the first contour bounds the section and further ones are holes in it. The depth
// runs along the direction and back is the second side's depth.
struct PrismCase {
  const char* name;
  std::vector<SPtr<MbContour>> contours;
  MbPlacement3D placement;
  MbVector3D direction;
  double depth;
  double back = 0;
  std::array<double, 3> origin{};
};

std::vector<PrismCase> PrismCases() {
  const auto rectangle = [] { return RectangleContour({-150, -100}, {150, 100}); };
  // The last vector is at right angles to the normal, as 1 * 3 + 2 * 0 - 3 * 1 = 0. At 1e5 from
  // zero floats step by 1/128, so rounding takes part in the comparison.
  const auto skew = MbPlacement3D({1e5, -3e4, 12.5}, MbVector3D(1, 2, 3).Normalized(), MbVector3D(3, 0, -1));
  // Twelve corners on a circle of radius 100, so that each side is a rectangle whose diagonals tie but for rounding.
  const auto dodecagon = [] {
    return PolygonContour({{100, 0},
                           {80, 60},
                           {60, 80},
                           {0, 100},
                           {-60, 80},
                           {-80, 60},
                           {-100, 0},
                           {-80, -60},
                           {-60, -80},
                           {0, -100},
                           {60, -80},
                           {80, -60}});
  };
  return {
      {"Rectangle", {rectangle()}, MbPlacement3D(), {0, 0, 1}, 3000},
      {"L", {PolygonContour({{0, 0}, {100, 0}, {100, 10}, {10, 10}, {10, 80}, {0, 80}})}, skew, {0, 0, 1}, 2500},
      {"I",
       {PolygonContour({{-50, -100},
                        {50, -100},
                        {50, -90},
                        {4, -90},
                        {4, 90},
                        {50, 90},
                        {50, 100},
                        {-50, 100},
                        {-50, 90},
                        {-4, 90},
                        {-4, -90},
                        {-50, -90}})},
       skew,
       {0, 0, 1},
       6000,
       0,
       {1e5, -3e4, 0}},
      {"HollowRectangle", {rectangle(), RectangleContour({-140, -90}, {140, 90})}, skew, {0, 0, 1}, 4000},
      {"Concave",
       {PolygonContour({{0, 0}, {60, 0}, {60, 50}, {40, 50}, {30, 10}, {20, 50}, {0, 50}})},
       skew,
       {0, 0, 1},
       700},
      {"TwoHoles",
       {rectangle(), RectangleContour({-120, -60}, {-20, 60}), PolygonContour({{20, -60}, {120, -60}, {70, 60}})},
       MbPlacement3D(),
       {0, 0, 1},
       200},
      {"Slanted", {rectangle()}, skew, MbVector3D(0.3, -0.2, 1), 3000},
      {"NegativeDepthAndBack", {rectangle()}, skew, {0, 0, 1}, -1200, 300},
      {"ReversedNormal", {rectangle()}, MbPlacement3D({0, 0, 0}, {0, 0, -1}, {1, 0, 0}), {0, 0, 1}, 500},
      {"Mirrored",
       {PolygonContour({{0, 0}, {100, 0}, {100, 10}, {10, 10}, {10, 80}, {0, 80}})},
       MbPlacement3D({5, 6, 7}, {0, 0, 1}, {0, 1, 0}, true),
       {0, 0, 1},
       900},
      {"CocircularCorners", {dodecagon()}, skew, {0, 0, 1}, 800},
      {"SlantedCocircularCorners", {dodecagon()}, skew, MbVector3D(0.3, -0.2, 1), 800},
      // Two sides so thin that no corner of theirs turns clearly.
      {"NearlyFlatSides", {rectangle()}, MbPlacement3D(), MbVector3D(1, 0, 3e-5), 3000},
  };
}

// The same vertices, normals, triangles and edge lines, in the same order, as meshing the shell and welding its edges.
TEST(KernelTessellation, OfAnUntouchedPrismComesStraightFromItsLayoutAsFromItsShell) {
  const MbStepData step{MbStepData::kBySag, 0.5};
  // One mesher serves all the cases, so anything left over from one prism would show in the next.
  q7g::PrismMesher mesher;
  for (const PrismCase& prism : PrismCases()) {
    SCOPED_TRACE(prism.name);
    const MbSweptData section(prism.placement, prism.contours);
    ExtrusionValues values;
    values.side1 = prism.depth;
    values.side2 = prism.back;
    SPtr<MbSolid> fromSection, fromPlan;
    ExtrusionSolid(section, prism.direction, values, {}, fromSection);
    ExtrusionSolid(PlanSections(section), prism.placement, prism.direction, values, {}, fromPlan);
    // Both ways of giving the section, as contours and as planned sections, have to leave a layout
    // on the solid and lead to the same mesh.
    for (const SPtr<MbSolid>& solid : {fromSection, fromPlan}) {
      ASSERT_TRUE(solid && solid->GetPrismLayout());
      Tessellation direct;
      direct.origin = prism.origin;
      ASSERT_TRUE(ImporterQ7G::AddPrismTessellation(direct, *solid, true, step, mesher));
      const Tessellation general = ShellTessellation(*solid, step, prism.origin);
      // Without this two empty meshes would pass as equal.
      ASSERT_FALSE(general.triangles.empty());
      ExpectSameBits(direct, general);

      Tessellation facesOnly;
      facesOnly.origin = prism.origin;
      ASSERT_TRUE(ImporterQ7G::AddPrismTessellation(facesOnly, *solid, false, step, mesher));
      // The face vertices equal those of the welded mesh, so in these cases welding added none:
      // the edge ends all found a corner.
      EXPECT_TRUE(HaveSameBits(facesOnly.faceVertices, general.faceVertices));
      EXPECT_TRUE(facesOnly.edges.empty() && facesOnly.edgeVertices.empty());
    }
  }
}

// Anything else is left to the shell: a solid that may have changed, curved edges, edges split by length, corners that
// would weld together, and a tessellation that holds something already.
TEST(KernelTessellation, OfAnythingButAPlainUntouchedPrismIsLeftToItsShell) {
  const MbStepData step{MbStepData::kBySag, 0.5};
  const SPtr<MbSolid> box = BoxSolid({0, 0, 0}, {1, 2, 3});
  q7g::PrismMesher mesher;
  // Refusing means more than answering false: the mesh must be left empty, so that a caller can go
  // on to mesh the shell into it.
  const auto refused = [&](const MbSolid& solid, const MbStepData& by = {MbStepData::kBySag, 0.5}) {
    Tessellation mesh;
    return !ImporterQ7G::AddPrismTessellation(mesh, solid, true, by, mesher) && mesh.faces.empty() &&
           mesh.faceVertices.empty() && mesh.edges.empty();
  };
  EXPECT_TRUE(refused(*box->Duplicate()));
  EXPECT_TRUE(refused(*box->Transformed(MbMatrix3D::Translation({1, 0, 0}))));
  // A plain copy still has the layout, which describes the solid as it was built. Moving the copy
  // has to end its use, or the mesh would appear at the old place.
  MbSolid moved = *box;
  ASSERT_TRUE(moved.GetPrismLayout());
  moved.Transform(MbMatrix3D::Translation({1, 0, 0}));
  EXPECT_TRUE(refused(moved));
  MbSolid reshelled = *box;
  // Even the same shell set again counts as a change.
  reshelled.SetShell(box->GetShell());
  EXPECT_TRUE(refused(reshelled));

  EXPECT_FALSE(CylinderSolid({0, 0, 0}, {0, 0, 1}, 1)->GetPrismLayout());
  EXPECT_TRUE(refused(*box, {MbStepData::kBySag | MbStepData::kByLength, 0.5, 0, 0.4}));
  // Corners a twentieth, three tenths or, across zero, nine tenths of a key apart share their key, on whichever axis;
  // three keys apart they do not, even where the corners of the far side lie between them in order of x.
  for (const auto& [low, high] : {std::pair(MbCartPoint3D(0, 0, 0), MbCartPoint3D(1, 2, 0.000005)),
                                  std::pair(MbCartPoint3D(0, 0, 0), MbCartPoint3D(0.00003, 2, 3)),
                                  std::pair(MbCartPoint3D(0, 0, 0), MbCartPoint3D(1, 0.00003, 3)),
                                  std::pair(MbCartPoint3D(0, 0, 0), MbCartPoint3D(1, 2, 0.00003)),
                                  std::pair(MbCartPoint3D(-0.000045, 0, 0), MbCartPoint3D(0.000045, 2, 3))}) {
    // For the last pair, -0.000045 and 0.000045 are -0.45 and 0.45 of a key. Both round to 0,
    // although they lie nine tenths apart.
    EXPECT_TRUE(refused(*BoxSolid(low, high)));
  }
  Tessellation thin;
  EXPECT_TRUE(ImporterQ7G::AddPrismTessellation(thin, *BoxSolid({0, 0, 0}, {0.0003, 2, 3}), true, step, mesher));

  Tessellation holding;
  ImporterQ7G::AddPointTessellation(holding, {0, 0, 0});
  ImporterQ7G::AddPolygonTessellation(holding, {{{0, 0, 0}, {1, 0, 0}}});
  EXPECT_FALSE(ImporterQ7G::AddPrismTessellation(holding, *box, true, step, mesher));
  // The point adds no edge and the polygon one; the refusal leaves what was there as it is.
  EXPECT_EQ(holding.edges.size(), 1u);
}

// Keys are tenths of a thousandth of a unit: 1.00003 rounds as 1 does, 1.00006 does not.
TEST(KernelTessellation, WeldsEdgeEndsToTheFirstFaceVertexOfTheirKeyWhateverItsBits) {
  const float nan = std::nanf("");
  Tessellation mesh;
  mesh.faceVertices = {{0, 0, 0}, {1, 0, 0}, {1.00003f, 0, 0}, {nan, 0, 0}};
  // Ends 0 and 1 both go to face vertex 1, the first with their key, and -0 goes to vertex 0. The
  // ends at 2 and 2.00001 share the new vertex 4. NaN matches nothing, not even the NaN already
  // there, and becomes vertex 5. The last two share vertex 6.
  mesh.edgeVertices = {{1, 0, 0},        {1.00003f, 0, 0}, {-0.0f, 0, 0},    {2, 0, 0},
                       {2.00001f, 0, 0}, {nan, 0, 0},      {1.00006f, 0, 0}, {1.00006f, 0, 0}};
  mesh.segments = {{0, 1}, {2, 3}, {4, 5}, {6, 7}};
  mesh.edges = {{0, 4}};
  ImporterQ7G::SimplifyEdgeTessellation(mesh);
  // Segments whose ends fall together, such as (1, 1), are kept.
  EXPECT_THAT(mesh.segments, ElementsAre(FieldsAre(1, 1), FieldsAre(0, 4), FieldsAre(4, 5), FieldsAre(6, 6)));
  ASSERT_EQ(mesh.faceVertices.size(), 7u);
  EXPECT_EQ(mesh.faceVertices[4].x, 2);
  EXPECT_TRUE(std::isnan(mesh.faceVertices[5].x));
  EXPECT_EQ(mesh.faceVertices[6].x, 1.00006f);
}

TEST(KernelTessellation, KeepsNormalsOnTheirVertices) {
  const MbGrid bare{{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}, {{0, 1, 2}}};
  MbGrid partial = bare;
  // One normal for three vertices. The gaps take the normal of the triangle, which is X, as (0, 1,
  // 0) x (0, 0, 1) = (1, 0, 0).
  partial.normals = {{0, 1, 0}};
  Tessellation mesh;
  ImporterQ7G::AddGridTessellation(mesh, bare);
  EXPECT_TRUE(mesh.normals.empty());
  ImporterQ7G::AddGridTessellation(mesh, partial);
  const Point x{1, 0, 0}, y{0, 1, 0};
  // The first grid added no normals, so its three vertices are filled in once the second brings
  // some. Otherwise the given y would slip from vertex 3 to vertex 0.
  EXPECT_EQ(mesh.normals, (std::vector{x, x, x, y, x, x}));
}

// Floats step by 0.125 mm from 1.05 km to 2.1 km from the origin, and by 0.25 mm from there to 4.2 km.
TEST(KernelTessellation, IsRelativeToAPointNearItWhereFloatsWouldMoveItByATenthOfAMillimetre) {
  struct Case {
    double corner, millimetresPerUnit;
    bool isMoved;
  };
  // The limit lies at 2^21 mm, about 2.1 km, so 1.9e6 stays and 2.2e6 moves, in metres as in
  // millimetres. A scale of 0 and a corner beyond the range of floats leave the origin at zero.
  const Case cases[] = {{0, 1, false},       {1.9e6, 1, false},  {2.2e6, 1, true}, {-2.2e6, 1, true}, {6e9, 1, true},
                        {1900, 1000, false}, {2200, 1000, true}, {2200, 0, false}, {1e39, 1, false}};
  for (const auto& [corner, millimetresPerUnit, isMoved] : cases) {
    // The lower bound of 1 keeps the width finite for a scale of 0. With the other scales the box
    // is a metre wide.
    const MbCube box({corner, 0, 0}, {corner + 1000 / std::max(millimetresPerUnit, 1.0), 1, 1});
    const std::array<double, 3> origin = ImporterQ7G::GetTessellationOrigin(box, millimetresPerUnit);
    if (!isMoved) {
      EXPECT_EQ(origin, (std::array<double, 3>{})) << corner;
      continue;
    }
    // At 6e9 floats step by 512, so the nearest one may lie up to 256 from the centre.
    EXPECT_NEAR(origin[0] * millimetresPerUnit, box.GetCentre().x * millimetresPerUnit, 256) << corner;
    EXPECT_NEAR(origin[1], 0.5, 1e-6);
    for (const double coordinate : origin) {
      const double millimetres = coordinate * millimetresPerUnit;
      // The origin in millimetres must be a float exactly, so that storing it as one shifts
      // nothing.
      EXPECT_EQ(static_cast<float>(millimetres), millimetres) << corner;
    }
  }
  // For a source that its use places far out, where floats would move it by a thousandth of a millimetre.
  const MbCube hundredMetres({1e5, 0, 0}, {1e5 + 1000, 1, 1});
  EXPECT_EQ(ImporterQ7G::GetTessellationOrigin(hundredMetres, 1), (std::array<double, 3>{}));
  EXPECT_NEAR(ImporterQ7G::GetTessellationOrigin(hundredMetres, 1, true)[0], 1e5 + 500, 0.01);
  // Where the centre is at zero, so is the point.
  const MbCube centred({-1, -1, 6e9}, {1, 1, 6e9 + 1000});
  // The centre is at 6e9 + 500. Multiples of 512 are the floats there, and 6e9 is one of them, so
  // the nearest is 6e9 + 512.
  EXPECT_EQ(ImporterQ7G::GetTessellationOrigin(centred, 1), (std::array<double, 3>{0, 0, 6e9 + 512}));
}

TEST(KernelTransformation, IsTheTranspose) {
  EXPECT_TRUE(ImporterQ7G::ConvertTransformation({})->isIdentity);
  const std::vector<double> rows =
      ImporterQ7G::ConvertTransformation(MbMatrix3D::Translation({1, 2, 3}))->ToArray(true);
  // In rows of four, places 3, 7 and 11 end the first three rows, so the translation stands in the
  // last column.
  EXPECT_EQ((std::vector{rows[3], rows[7], rows[11]}), (std::vector{1.0, 2.0, 3.0}));
}

}  // namespace
}  // namespace ZEQ
