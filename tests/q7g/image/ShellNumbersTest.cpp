#include <gtest/gtest.h>

#include "q7g/image/ShellNumbers.h"
#include "q7g/model/Solid.h"
#include "q7g/topology/ShellIndex.h"
#include "support/KernelShapes.h"

namespace {

SPtr<MbSolid> Sphere() {
  SPtr<MbSolid> sphere;
  ElementarySolid(std::vector<MbCartPoint3D>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, et_Sphere, {}, sphere);
  return sphere;
}

SPtr<MbSolid> HollowSection() {
  return Extruded({MbPlacement3D(), {RectangleContour({0, 0}, {4, 3}), RectangleContour({1, 1}, {3, 2})}}, {0, 0, 9});
}

// A prism on a polygon of 60 corners has 360 uses of edges, more than the writer numbers without the heap.
SPtr<MbSolid> ManySidedPrism() {
  std::vector<MbCartPoint> corners;
  for (int i = 0; i < 60; ++i) corners.emplace_back(std::cos(i * Math::kTwoPi / 60), std::sin(i * Math::kTwoPi / 60));
  return Extruded({MbPlacement3D(), PolygonContour(corners)}, {0, 0, 2});
}

// One side of each of 80 boxes: 320 uses of as many edges, which share nothing, so that numbering their 320 vertices
// takes more room than numbering the edges did.
std::vector<SPtr<MbFace>> LoneSides() {
  std::vector<SPtr<MbFace>> sides;
  for (int i = 0; i < 80; ++i) sides.push_back(BoxSolid({3.0 * i, 0, 0}, {1, 1, 1})->GetShell()->GetFaces().front());
  return sides;
}

// The image's numbers are those of the general index: a box, a tube with two loops on each cap, a cylinder with curved
// edges and a seam, a sphere whose poles are edges from a vertex to itself, a prism with many sides, and faces that
// share no edges.
TEST(ShellNumbers, AreThoseOfTheShellIndex) {
  std::vector<std::vector<SPtr<MbFace>>> shells;
  for (const SPtr<MbSolid>& solid :
       {BoxSolid({0, 0, 0}, {2, 3, 4}), HollowSection(), CylinderSolid({}, {0, 0, 3}, 2), Sphere(), ManySidedPrism()}) {
    shells.push_back(solid->GetShell()->GetFaces());
  }
  shells.push_back(LoneSides());
  for (const std::vector<SPtr<MbFace>>& faces : shells) {
    const ShellIndex index(faces);
    const q7g::image::ShellNumbers numbers(faces);
    EXPECT_TRUE(std::ranges::equal(numbers.Edges(), index.Edges()));
    EXPECT_TRUE(std::ranges::equal(numbers.Vertices(), index.NumberVertices()));
    std::vector<uint32_t> edgeOfUse;
    for (size_t face = 0; face < faces.size(); ++face)
      std::ranges::copy(index.EdgesOfFace(face), back_inserter(edgeOfUse));
    EXPECT_TRUE(std::ranges::equal(numbers.EdgeOfUse(), edgeOfUse));
    ASSERT_EQ(numbers.VerticesOfEdge().size(), numbers.Edges().size());
    for (size_t edge = 0; edge < numbers.Edges().size(); ++edge) {
      const auto [begin, end] = numbers.VerticesOfEdge()[edge];
      ASSERT_LT(std::max(begin, end), numbers.Vertices().size());
      EXPECT_EQ(numbers.Vertices()[begin], numbers.Edges()[edge]->GetBegVertex().get());
      EXPECT_EQ(numbers.Vertices()[end], numbers.Edges()[edge]->GetEndVertex().get());
    }
  }
}

}  // namespace
