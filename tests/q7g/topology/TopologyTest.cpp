/*
 * Checks what edges and faces refuse to be built from, and how a shell keeps its box and closes.
 * Shells are made by PolyhedronBuilder from a list of corners and polygons that index into it.
 * CheckClosed does more than answer: it may turn faces and weld vertices, so the tests call it
 * before they look at normals or at the final box.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <thread>

#include "q7g/curves/Line.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/topology/Face.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace {

TEST(Topology, NoEdgeLacksAVertexAndNoLoopAnEdge) {
  const auto corner = MakeSPtr<MbVertex>(MbCartPoint3D(0, 0, 0));
  const auto side = MakeSPtr<MbLineSegment3D>(MbCartPoint3D(0, 0, 0), MbCartPoint3D(1, 0, 0));
  EXPECT_THROW(MakeSPtr<MbCurveEdge>(corner, nullptr), std::invalid_argument);
  EXPECT_THROW(MakeSPtr<MbCurveEdge>(nullptr, corner, side), std::invalid_argument);

  const auto a = MakeSPtr<MbVertex>(MbCartPoint3D(1, 0, 0)), b = MakeSPtr<MbVertex>(MbCartPoint3D(0, 1, 0));
  // The third entry is left empty, so the loop has a place without an edge.
  MbLoop triangle{{{MakeSPtr<MbCurveEdge>(corner, a)}, {MakeSPtr<MbCurveEdge>(a, b)}, {}}};
  const auto ground = MakeSPtr<MbPlane>(MbPlacement3D());
  EXPECT_THROW(MakeSPtr<MbFace>(std::vector{triangle}, ground, true), std::invalid_argument);
  // The edge back to the first vertex completes the loop. Nothing else changes, so the missing
  // edge alone was the reason for the refusal.
  triangle.edges.back() = {MakeSPtr<MbCurveEdge>(b, corner)};
  EXPECT_EQ(MakeSPtr<MbFace>(std::vector{triangle}, ground, true)->GetEdges().size(), 3u);
}

TEST(Topology, AShellGivesItsBoxToReadersOnSeveralThreadsAtOnce) {
  const std::vector<MbCartPoint3D> corners{{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4}};
  PolyhedronBuilder builder(corners);
  for (const std::array<uint32_t, 3> triangle : {std::array<uint32_t, 3>{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}}) {
    builder.AddPolygon(triangle);
  }
  // Nobody asks for the box before the threads start, so any of them may be the first to need it.
  const SPtr<MbFaceShell> shell = builder.TakeShell();
  std::array<MbCube, 4> boxes;
  {
    // Each reader writes a box of its own and shares only the shell. The threads join at the end
    // of this block, before the boxes are compared.
    std::vector<std::jthread> readers;
    for (MbCube& box : boxes) readers.emplace_back([&] { shell->AddYourGabaritTo(box); });
  }
  for (const MbCube& box : boxes) EXPECT_EQ(box, MbCube({0, 0, 0}, {2, 3, 4}));
  // A box given to it keeps what it held.
  MbCube larger({-1, 0, 0}, {0, 5, 0});
  shell->AddYourGabaritTo(larger);
  // The union of both: x starts at the old -1 and ends at the shell's 2, y keeps the old 5, and z
  // reaches the shell's 4.
  EXPECT_EQ(larger, MbCube({-1, 0, 0}, {2, 5, 4}));
}

// The faces of a unit cube, some given inside out, either sharing their vertices or each on vertices of its own at the
// same points. Closing the shell turns those faces back, so that every face looks away from the centre.
TEST(Topology, ClosingAShellTurnsTheFacesThatDisagreeWhetherOrNotTheyShareVertices) {
  const std::vector<MbCartPoint3D> corners{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                           {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Each loop runs counterclockwise seen from outside, which makes its normal point outwards.
  const std::array<std::array<uint32_t, 4>, 6> outwards{
      {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}}};
  // With five faces turned, following the majority would give the wrong side. With all six turned,
  // neighbours agree with one another and yet look inwards, so agreement alone is not enough.
  const std::vector<std::vector<size_t>> turnedSets{{}, {0}, {1, 2}, {0, 3, 5}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}};
  for (const bool sharing : {true, false}) {
    for (const std::vector<size_t>& turned : turnedSets) {
      PolyhedronBuilder builder(corners);
      for (size_t face = 0; face < outwards.size(); ++face) {
        std::array<uint32_t, 4> loop = outwards[face];
        if (std::ranges::find(turned, face) != turned.end()) std::ranges::reverse(loop);
        if (sharing) {
          builder.AddPolygon(loop);
        } else {
          // A separate builder gives the face vertices that no other face holds, so closing has to
          // match them by position.
          PolyhedronBuilder own(corners);
          own.AddPolygon(loop);
          builder.AddFace(own.TakeShell()->GetFaces().front());
        }
      }
      const SPtr<MbFaceShell> shell = builder.TakeShell();
      ASSERT_TRUE(shell->CheckClosed()) << sharing << " " << turned.size();
      ASSERT_EQ(shell->GetFacesCount(), 6u);
      for (const SPtr<MbFace>& face : shell->GetFaces()) {
        const MbCartPoint3D& corner = face->GetLoops().front().edges.front().GetBegPoint();
        // Any corner of the face will do: with a unit normal the product is 0.5 looking outwards
        // and -0.5 looking inwards.
        EXPECT_GT(Dot(face->GetPlaneNormal(), corner - MbCartPoint3D(0.5, 0.5, 0.5)), 0)
            << sharing << " " << turned.size();
      }
    }
  }
}

TEST(Topology, AShellForgetsItsBoxWhenClosingMovesACorner) {
  // One face reaches a hair above the apex that the others share; closing welds it to theirs.
  const std::vector<MbCartPoint3D> corners{{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4}, {0, 0, 4 + 1e-6}};
  PolyhedronBuilder builder(corners);
  // Only the second triangle uses corner 4, the raised apex.
  for (const std::array<uint32_t, 3> triangle : {std::array<uint32_t, 3>{0, 2, 1}, {0, 1, 4}, {1, 2, 3}, {0, 3, 2}}) {
    builder.AddPolygon(triangle);
  }
  const SPtr<MbFaceShell> shell = builder.TakeShell();
  MbCube open;
  // Asking before closing matters: it gives the shell a box to remember, whose top at 4 + 1e-6
  // would be out of date after the weld.
  shell->AddYourGabaritTo(open);
  EXPECT_EQ(open, MbCube({0, 0, 0}, {2, 3, 4 + 1e-6}));
  ASSERT_TRUE(shell->CheckClosed());
  MbCube closed;
  shell->AddYourGabaritTo(closed);
  EXPECT_EQ(closed, MbCube({0, 0, 0}, {2, 3, 4}));
}

}  // namespace
