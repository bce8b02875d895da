#include <gtest/gtest.h>

#include <stdexcept>

#include "q7g/curves/Line.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/topology/Face.h"

namespace {

TEST(Topology, NoEdgeLacksAVertexAndNoLoopAnEdge) {
  const auto corner = MakeSPtr<MbVertex>(MbCartPoint3D(0, 0, 0));
  const auto side = MakeSPtr<MbLineSegment3D>(MbCartPoint3D(0, 0, 0), MbCartPoint3D(1, 0, 0));
  EXPECT_THROW(MakeSPtr<MbCurveEdge>(corner, nullptr), std::invalid_argument);
  EXPECT_THROW(MakeSPtr<MbCurveEdge>(nullptr, corner, side), std::invalid_argument);

  const auto a = MakeSPtr<MbVertex>(MbCartPoint3D(1, 0, 0)), b = MakeSPtr<MbVertex>(MbCartPoint3D(0, 1, 0));
  MbLoop triangle{{{MakeSPtr<MbCurveEdge>(corner, a)}, {MakeSPtr<MbCurveEdge>(a, b)}, {}}};
  const auto ground = MakeSPtr<MbPlane>(MbPlacement3D());
  EXPECT_THROW(MakeSPtr<MbFace>(std::vector{triangle}, ground, true), std::invalid_argument);
  triangle.edges.back() = {MakeSPtr<MbCurveEdge>(b, corner)};
  EXPECT_EQ(MakeSPtr<MbFace>(std::vector{triangle}, ground, true)->GetEdges().size(), 3u);
}

}  // namespace
