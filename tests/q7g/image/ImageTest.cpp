/*
 * Writes models into images in memory and reads them back, expecting the same geometry, sharing,
 * names and attributes. SampleModel builds the common input, and ExpectSampleModel builds it again
 * to compare it with a model read from a fresh image or from a stored file. The other tests change
 * or shorten an image, offer models that cannot be kept, or compare bytes with a layout written by
 * hand. The positions of items in SampleModel matter, because the comparison finds them by index.
 */
#include <gtest/gtest.h>

#include "io/Crc32c.h"
#include "io/LittleEndian.h"
#include "q7g/curves/DerivedCurves.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/image/Format.h"
#include "q7g/image/Image.h"
#include "q7g/meshing/MassProperties.h"
#include "q7g/model/Model.h"
#include "q7g/surfaces/CurveBoundedSurface.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/surfaces/SurfaceCurve.h"
#include "support/KernelShapes.h"
#include "support/ShellMesh.h"

namespace {

SPtr<MbSolid> Revolved(SPtr<MbContour> contour) {
  SPtr<MbSolid> solid;
  // The axis runs through the origin along y, so contours must stay on one side of x = 0.
  RevolutionSolid({MbPlacement3D(), std::move(contour)}, {{}, {0, 1, 0}}, {{}, 2, 0}, {}, solid);
  return solid;
}

// Between them, these have every kind of surface.
std::vector<SPtr<MbSolid>> Solids() {
  // Half axes of 1 and 2 about (4, 0): x stays between 3 and 5, clear of the y axis about which
  // this contour is also revolved.
  const auto ellipse = ClosedContour({MakeSPtr<MbArc>(MbCartPoint(4, 0), MbVector(1, 0), MbVector(0, 2))});
  SPtr<MbSolid> sphere, loft, bent;
  ElementarySolid(std::vector<MbCartPoint3D>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, et_Sphere, {}, sphere);
  LoftedSolid(std::vector{MbPlacement3D(), MbPlacement3D(MbCartPoint3D(0, 0, 3))},
              std::vector{CircleContour({}, 2), CircleContour({}, 1)}, nullptr, {}, loft);
  EvolutionSolid({MbPlacement3D(), RectangleContour({0, 0}, {1, 1})},
                 *MbNurbs3D::FromControlPoints({{0, 0, 0}, {0, 0, 9}, {2, 0, 19}}, false), {}, {}, bent);
  // The box must stay first, as SampleModel places it and ExpectSampleModel relies on its size.
  // Scaling by (-1, 2, 1) mirrors a solid and stretches it, so the faces' orientation is tested
  // too and a round cylinder becomes elliptic.
  return {BoxSolid({0, 0, 0}, {2, 3, 4}),
          BoxSolid({0, 0, 0}, {2, 3, 4})->Transformed(MbMatrix3D::Scaling(-1, 2, 1)),
          CylinderSolid({}, {0, 0, 3}, 2)->Transformed(MbMatrix3D::Scaling(-1, 2, 1)),
          Extruded({MbPlacement3D(), ellipse}, {0, 1, 1}),
          Revolved(PolygonContour({{0, 0}, {3, 0}, {0, 2}})),
          Revolved(CircleContour({3, 0}, 1)),
          Revolved(ellipse),
          sphere,
          loft,
          bent};
}

SPtr<MbAssembly> Curves() {
  const auto cylinder = MakeSPtr<MbCylinderSurface>(MbPlacement3D(), 2);
  // A straight line in the cylinder's parameters, angle and height, which becomes a helix on the
  // surface.
  const auto helix = MakeSPtr<MbLineSegment>(MbCartPoint(0, 0), MbCartPoint(5, 1));
  const auto corner = MbPolyline3D::Through({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  // Several of these share one cylinder, polyline or helix rather than having copies.
  const MbSpaceInstance::Geometry geometries[] = {
      MakeSPtr<MbPoint3D>(MbCartPoint3D(1, 2, 3)),
      MakeSPtr<MbLine3D>(MbCartPoint3D(), MbVector3D(1, 2, 3)),
      MakeSPtr<MbReparamCurve3D>(corner, 5, 7),
      MakeSPtr<MbOffsetCurve3D>(corner, MbVector3D(0, 0, 1)),
      MakeSPtr<MbSurfaceCurve>(cylinder, helix),
      MakeSPtr<MbSurfaceIntersectionCurve>(cylinder, helix, cylinder, helix, -1),
      MakeSPtr<MbCurveBoundedSurface>(cylinder, std::vector{CircleContour({1, 1}, 1)})};
  auto assembly = MakeSPtr<MbAssembly>();
  for (const auto& geometry : geometries) assembly->AddItem(MakeSPtr<MbSpaceInstance>(geometry));
  // A plane contour comes with its own placement, so it needs another kind of item than the
  // geometries above.
  assembly->AddItem(MakeSPtr<MbPlaneInstance>(RectangleContour({0, 0}, {1, 1}), MbPlacement3D(MbCartPoint3D(0, 0, 1))));
  return assembly;
}

// A solid placed twice, a mesh, the curves, and then the other solids.
MbModel SampleModel() {
  const std::vector<SPtr<MbSolid>> solids = Solids();
  // Colour and attributes go on the very box that the instances below refer to, so they must be
  // found through the instance as well.
  solids[0]->SetColor(0x332211);
  solids[0]->AddAttribute(std::make_unique<MbProductInfo>("P1", "Block", "A block"));
  solids[0]->GetFace(1)->AddAttribute(std::make_unique<MbDoubleAttribute>("Roughness", 0.5));
  auto pair = MakeSPtr<MbAssembly>();
  // The box is 2 wide, so the pair reaches from x = 10 to 22.
  for (const double x : {10, 20}) pair->AddItem(MakeSPtr<MbInstance>(solids[0], MbPlacement3D(MbCartPoint3D(x, 0, 0))));
  auto mesh = MakeSPtr<MbMesh>();
  mesh->AddGrid() = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}}, {{0, 1, 2}}};
  // The line reaches z = 7 while the triangle lies in z = 0, so the mesh's bounds show whether the
  // polygon was kept.
  mesh->polygons = {{{{0, 0, 0}, {0, 0, 7}}}};

  MbModel model;
  model.AddItem(pair, 7);
  model.AddItem(mesh);
  model.AddItem(Curves());
  // The first of these is the box already used by the pair. It makes one object with two roles, at
  // index 3.
  for (const SPtr<MbSolid>& solid : solids) model.AddItem(solid);
  return model;
}

// A failed ASSERT leaves only this function, not the test that calls it, so callers should do
// nothing afterwards that depends on it.
void ExpectSampleModel(const MbModel& model) {
  const MbModel original = SampleModel();
  ASSERT_EQ(model.ItemsCount(), original.ItemsCount());
  EXPECT_EQ(model.GetItemName(0), 7u);
  EXPECT_EQ(model.GetItemName(1), MbModel::kNoName);

  const auto& pair = ItemAs<MbAssembly>(model.GetItems()[0].get())->GetItems();
  const auto* block = ItemAs<MbSolid>(ItemAs<MbInstance>(pair.at(1).get())->GetItem().get());
  // Compares addresses: the instance must refer to the same object as the item at index 3, not to
  // an equal copy.
  EXPECT_EQ(block, model.GetItems()[3].get());
  EXPECT_EQ(model.GetItems()[0]->GetCube(), (MbCube{{10, 0, 0}, {22, 3, 4}}));
  EXPECT_EQ(block->GetColor(), 0x332211u);
  // The colour counts as an attribute, beside the product information.
  EXPECT_EQ(block->AttributesCount(), 2u);
  EXPECT_EQ(std::get<double>(block->GetFace(1)->GetAttributes().at(0)->GetAnyValue()), 0.5);
  EXPECT_EQ(model.GetItems()[1]->GetCube(), (MbCube{{0, 0, 0}, {1, 1, 7}}));

  const auto& curves = ItemAs<MbAssembly>(model.GetItems()[2].get())->GetItems();
  for (size_t i = 0; i < curves.size(); ++i) {
    // Compares the upper corners of the bounds only, as a coarse check that each curve came back
    // in its place.
    EXPECT_TRUE(Coincide(curves[i]->GetCube().pmax, Curves()->GetItems()[i]->GetCube().pmax, 1e-2)) << i;
  }
  for (size_t i = 3; i < model.ItemsCount(); ++i) {
    const MbFaceShell& shell = *ItemAs<MbSolid>(model.GetItems()[i].get())->GetShell();
    // Both volumes are measured with the same setting, so that they can be compared; the tolerance
    // is relative to the volume.
    const InertiaProperties expected = MeasureShell(*ItemAs<MbSolid>(original.GetItems()[i].get())->GetShell(), 1e-3);
    EXPECT_TRUE(shell.IsClosed());
    EXPECT_NEAR(MeasureShell(shell, 1e-3).volume, expected.volume, 1e-3 * expected.volume) << i;
    // Neither count can be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(FactsOfMesh(shell).openSides + FactsOfMesh(shell).wrongNormals, 0u) << i;
  }
}

TEST(Image, KeepsAllThatAModelHolds) {
  MbModel model;
  ASSERT_TRUE(ReadModelItems(WriteModelItems(SampleModel()), model));
  ExpectSampleModel(model);
}

TEST(Image, OfTheFirstVersionStaysReadable) {
  MbModel model;
  // The stored file holds the sample model, so a change to SampleModel that alters what is
  // compared must still fit this file.
  ASSERT_TRUE(ReadModelFile(QOSTRA_TEST_DATA "/images/version1.q7g", model));
  ExpectSampleModel(model);
}

TEST(Image, ThatIsDamagedAddsNothing) {
  MbModel source, model;
  source.AddItem(CylinderSolid({}, {0, 0, 1}, 1));
  const std::vector<char> image = WriteModelItems(source);
  // Tries every shorter length, from the empty image on, and a change to every single byte, header
  // included. XOR with 0x55 never leaves a byte as it was.
  for (size_t i = 0; i < image.size(); ++i) {
    EXPECT_FALSE(ReadModelItems(std::span(image).first(i), model));
    std::vector<char> damaged = image;
    damaged[i] ^= 0x55;
    EXPECT_FALSE(ReadModelItems(damaged, model));
  }
  // One model took all the attempts, so an item left behind by any of them would show here. It
  // must be checked before the next loop, where some reads may succeed.
  EXPECT_EQ(model.ItemsCount(), 0u);

  // With a fitting checksum, the counts and indices themselves must be checked.
  size_t refused = 0;
  for (size_t i = q7g::image::kHeaderSize; i < image.size(); ++i) {
    std::vector<char> damaged = image;
    damaged[i] ^= 0x55;
    const std::span bytes(reinterpret_cast<uint8_t*>(damaged.data()), damaged.size());
    // The checksum covers what follows the header and is stored within it. The span views damaged
    // itself, so this changes the image that is read next.
    io::Store(&bytes[q7g::image::kChecksumOffset], io::Crc32c(bytes.subspan(q7g::image::kHeaderSize)));
    // A changed byte may still give a valid model, for instance with another coordinate, so
    // refusals are counted rather than demanded each time.
    refused += !ReadModelItems(damaged, model);
  }
  EXPECT_GT(refused, 20u);
}

TEST(Image, RefusesWhatHasNoMeasure) {
  MbModel notFinite, doubling, read;
  notFinite.AddItem(MakeSPtr<MbSpaceInstance>(MakeSPtr<MbPoint3D>(MbCartPoint3D(NAN, 0, 0))));
  // The writer reports a model that it cannot keep by an empty image.
  EXPECT_TRUE(WriteModelItems(notFinite).empty());

  SPtr<MbItem> item = BoxSolid({0, 0, 0}, {1, 1, 1});
  // Each level holds the one below twice, so 40 small assemblies stand for 2^40 boxes, about
  // 10^12. Anything that visits each placement would not finish.
  for (int level = 0; level < 40; ++level) {
    auto twice = MakeSPtr<MbAssembly>();
    twice->AddItem(item);
    twice->AddItem(item);
    item = twice;
  }
  doubling.AddItem(item);
  // An empty image is refused as well, so this holds whether the writer or the reader turns the
  // model down.
  EXPECT_FALSE(ReadModelItems(WriteModelItems(doubling), read));
}

// The corners of a quarter disc bound a triangle in the disc's plane. Still the disc has a curved edge, so its image
// keeps the plane itself, with its own origin and axes, rather than the one that the corners imply.
TEST(Image, KeepsThePlaneOfAFlatFaceWithACurvedEdge) {
  const auto o = MakeSPtr<MbVertex>(MbCartPoint3D(0, 0, 0)), p = MakeSPtr<MbVertex>(MbCartPoint3D(2, 0, 0)),
             q = MakeSPtr<MbVertex>(MbCartPoint3D(0, 2, 0));
  // A quarter turn from (2, 0, 0) to (0, 2, 0), which are the places of p and q.
  const auto arc = MakeSPtr<MbArc3D>(MbCartPoint3D(), MbVector3D(2, 0, 0), MbVector3D(0, 2, 0), Math::kPi / 2);
  const std::vector<MbOrientedEdge> uses{{MakeSPtr<MbCurveEdge>(o, p), true},
                                         {MakeSPtr<MbCurveEdge>(p, q, arc), true},
                                         {MakeSPtr<MbCurveEdge>(q, o), true}};
  // Unit axes turned within z = 0, and an origin away from the disc. No corner or straight edge
  // suggests them, so they can only come from the image.
  const auto plane = MakeSPtr<MbPlane>(MbCartPoint3D(5, 5, 0), MbVector3D(0.6, 0.8, 0), MbVector3D(-0.8, 0.6, 0));
  MbModel written, read;
  written.AddItem(MakeSPtr<MbSolid>(
      MakeSPtr<MbFaceShell>(std::vector{MakeSPtr<MbFace>(std::vector{MbLoop{uses}}, plane, true)}, false)));
  ASSERT_TRUE(ReadModelItems(WriteModelItems(written), read));

  const MbFace& face = *ItemAs<MbSolid>(read.GetItems().at(0).get())->GetShell()->GetFaces().at(0);
  ASSERT_TRUE(face.IsPlanar());
  // Exact equality, as the numbers must come back bit for bit.
  EXPECT_EQ(face.GetPlane()->GetOrigin(), MbCartPoint3D(5, 5, 0));
  EXPECT_EQ(face.GetPlane()->GetAxisX(), MbVector3D(0.6, 0.8, 0));
}

// A tetrahedron on the corners a, b, c and d, made in that order with the edges ab, ac, ad, bc, bd and cd. Its faces,
// bcd, acb, abd and adc, first use the edges bc, cd, bd, ac, ab, ad, and so list the vertices b, c, d, a.
TEST(Image, NumbersEdgesAndVerticesInTheOrderOfFirstUse) {
  const MbCartPoint3D corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  std::vector<SPtr<MbVertex>> v;
  for (const MbCartPoint3D& corner : corners) v.push_back(MakeSPtr<MbVertex>(corner));
  const auto [a, b, c, d] = std::array{v[0], v[1], v[2], v[3]};
  // Made in an order other than that of first use, so numbering by creation would give different
  // bytes.
  const auto ab = MakeSPtr<MbCurveEdge>(a, b), ac = MakeSPtr<MbCurveEdge>(a, c), ad = MakeSPtr<MbCurveEdge>(a, d),
             bc = MakeSPtr<MbCurveEdge>(b, c), bd = MakeSPtr<MbCurveEdge>(b, d), cd = MakeSPtr<MbCurveEdge>(c, d);
  const auto face = [](std::vector<MbOrientedEdge> uses, const MbCartPoint3D& origin, MbVector3D x, MbVector3D y) {
    return MakeSPtr<MbFace>(std::vector{MbLoop{std::move(uses)}}, MakeSPtr<MbPlane>(origin, x, y), true);
  };
  // The axes of each plane are chosen so that x × y points out of the solid: for bcd it is (1, 1,
  // 1).
  const std::vector faces{face({{bc, true}, {cd, true}, {bd, false}}, corners[1], {-1, 1, 0}, {-1, 0, 1}),
                          face({{ac, true}, {bc, false}, {ab, false}}, corners[0], {0, 1, 0}, {1, 0, 0}),
                          face({{ab, true}, {bd, true}, {ad, false}}, corners[0], {1, 0, 0}, {0, 0, 1}),
                          face({{ad, true}, {cd, false}, {ac, false}}, corners[0], {0, 0, 1}, {0, 1, 0})};
  MbModel model;
  model.AddItem(MakeSPtr<MbSolid>(MakeSPtr<MbFaceShell>(faces, true)));

  // Closed; four vertices without tolerance; six edges along no curve, each by its vertices; four faces on the implied
  // planes of their one loop, each use twice the edge's number and 1 along it; no attributes.
  std::vector<uint8_t> expected{2, 4};
  // Corners b, c, d and a, which thus get the numbers 0, 1, 2 and 3.
  for (const int corner : {1, 2, 3, 0}) {
    for (const double coordinate : {corners[corner].x, corners[corner].y, corners[corner].z}) {
      expected.resize(expected.size() + sizeof coordinate);
      // Makes room for eight bytes and stores the coordinate there in little-endian order.
      io::Store(&expected[expected.size() - sizeof coordinate], coordinate);
    }
    expected.push_back(0);
  }
  // The count, then three bytes for each edge, ending in its two vertices. The first is bc, from 0
  // to 1, and the fourth is ac, from 3 to 1.
  expected.insert(expected.end(), {6, 1, 0, 1, 1, 1, 2, 1, 0, 2, 1, 3, 1, 1, 3, 0, 1, 3, 2});
  // In bcd the uses are 1, 3 and 4: bc is edge 0 along its direction, 2 · 0 + 1, cd is 2 · 1 + 1,
  // and bd is edge 2 against its direction, 2 · 2.
  expected.insert(expected.end(), {4, 3, 1, 3, 1, 3, 4, 3, 1, 3, 7, 0, 8, 3, 1, 3, 9, 5, 10, 3, 1, 3, 11, 2, 6, 0});

  const std::vector<char> image = WriteModelItems(model);
  // Needed before the comparison, since last() must not ask for more bytes than there are.
  ASSERT_GT(image.size(), expected.size());
  // Only the end of the image is compared, where the shell lies, so the bytes before it are left
  // open.
  EXPECT_TRUE(std::ranges::equal(std::span(image).last(expected.size()), expected,
                                 [](char byte, uint8_t wanted) { return static_cast<uint8_t>(byte) == wanted; }));
}

}  // namespace
