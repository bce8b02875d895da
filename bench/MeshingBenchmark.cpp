/*
 * Times the steps from a solid to its triangles and its measured properties. Small helpers make
 * contours and sweep them into solids by extrusion or revolution, and the benchmarks then
 * triangulate a bare polygon, mesh whole shells, mesh prisms by their own route, or measure
 * shells. The general and the prism mesher run on some of the same solids and report the same
 * counter, so their results can be set side by side.
 */
#include <benchmark/benchmark.h>

#include "q7g/construction/Construction.h"
#include "q7g/curves/Arc.h"
#include "q7g/curves/Line.h"
#include "q7g/meshing/MassProperties.h"
#include "q7g/meshing/Meshing.h"
#include "q7g/meshing/PolygonTriangulator.h"
#include "q7g/meshing/PrismMesher.h"

namespace {

SPtr<MbContour> Polygon(std::vector<MbCartPoint> points) {
  return MakeSPtr<MbContour>(MakeSPtr<MbPolyline>(std::move(points), true));
}

// The two vectors are perpendicular radii of equal length, which makes the arc a circle about (x,
// 0).
SPtr<MbContour> Circle(double x, double radius) {
  return MakeSPtr<MbContour>(MakeSPtr<MbArc>(MbCartPoint(x, 0), MbVector(radius, 0), MbVector(0, radius)));
}

std::vector<MbCartPoint> Gear(int64_t corners) {
  std::vector<MbCartPoint> points;
  for (int64_t i = 0; i < corners; ++i) {
    const double angle = Math::kTwoPi * static_cast<double>(i) / static_cast<double>(corners);
    // Corners go in fours, two at radius 1 and two at 0.5, so 12 corners make three teeth. The
    // counts used here are multiples of 4, which keeps the pattern whole where the outline closes.
    points.push_back(ToPoint(MbVector(std::cos(angle), std::sin(angle)) * (i % 4 < 2 ? 1 : 0.5)));
  }
  return points;
}

SPtr<MbSolid> Extruded(std::vector<SPtr<MbContour>> contours) {
  SPtr<MbSolid> solid;
  ExtrusionSolid({MbPlacement3D(), std::move(contours)}, {0, 0, 1}, {{}, 3}, {}, solid);
  return solid;
}

// A section of 0.1 by 0.2 with walls 0.0063 thick. The outer contour runs anticlockwise and the
// inner one clockwise.
SPtr<MbSolid> HollowSection() {
  return Extruded({Polygon({{0, 0}, {0.1, 0}, {0.1, 0.2}, {0, 0.2}}),
                   Polygon({{0.0063, 0.0063}, {0.0063, 0.1937}, {0.0937, 0.1937}, {0.0937, 0.0063}})});
}

// Turns the contour about the Y axis through the origin. The circles used below, centred at x = 3
// with radius 1, stay clear of that axis.
SPtr<MbSolid> Revolved(SPtr<MbContour> contour, double angle) {
  SPtr<MbSolid> solid;
  RevolutionSolid({MbPlacement3D(), std::move(contour)}, {{}, {0, 1, 0}}, {{}, angle}, {}, solid);
  return solid;
}

void Triangulate(benchmark::State& state) {
  const std::vector<MbCartPoint> points = Gear(state.range(0));
  // One triangulator serves all passes, so setting it up is not timed.
  q7g::PolygonTriangulator triangulator;
  for (auto _ : state) benchmark::DoNotOptimize(triangulator.Triangulate(points).size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Triangulate)->Arg(12)->Arg(100)->Arg(10000)->Arg(100000);

void Mesh(benchmark::State& state, const SPtr<MbSolid>& solid) {
  size_t triangles = 0;
  for (auto _ : state) {
    // Starts again on each pass, so the counter tells the size of one mesh and not the sum over
    // all passes.
    triangles = 0;
    MeshShell(
        *solid->GetShell(), {}, [&](const MbGrid& grid) { triangles += grid.triangles.size(); },
        [](const MbPolygon3D&) {});
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK_CAPTURE(Mesh, Box, Extruded({Polygon({{0, 0}, {5, 0}, {5, 1}, {0, 1}})}));
BENCHMARK_CAPTURE(Mesh, Profile, Extruded({Polygon(Gear(12))}));
BENCHMARK_CAPTURE(Mesh, Cylinder, Extruded({Circle(0, 1)}));
BENCHMARK_CAPTURE(Mesh, Pipe, Extruded({Circle(0, 1), Circle(0, 0.9)}));
BENCHMARK_CAPTURE(Mesh, HollowSection, HollowSection());
BENCHMARK_CAPTURE(Mesh, Elbow, Revolved(Circle(3, 1), Math::kHalfPi));
// A full turn closes on itself, whereas the quarter turn of the elbow leaves two flat ends.
BENCHMARK_CAPTURE(Mesh, Torus, Revolved(Circle(3, 1), Math::kTwoPi));

// The same grids and edges as `Mesh`, straight from the prism's layout.
void MeshPrism(benchmark::State& state, const SPtr<MbSolid>& solid) {
  q7g::PrismMesher mesher;
  size_t triangles = 0;
  for (auto _ : state) {
    triangles = 0;
    // Start has to accept the solid before its faces can be meshed.
    if (!mesher.Start(*solid, {})) state.SkipWithError("not a prism");
    // Stops at the first face that MeshFace refuses.
    for (size_t face = 0; face < mesher.FaceCount() && mesher.MeshFace(face); ++face) {
      triangles += mesher.FaceTriangles().size();
    }
    benchmark::DoNotOptimize(mesher.Edges().size());
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK_CAPTURE(MeshPrism, Box, Extruded({Polygon({{0, 0}, {5, 0}, {5, 1}, {0, 1}})}));
BENCHMARK_CAPTURE(MeshPrism, HollowSection, HollowSection());

void Measure(benchmark::State& state, const SPtr<MbSolid>& solid) {
  // The solid exists before the loop, so only the measuring of its shell is timed.
  for (auto _ : state) benchmark::DoNotOptimize(MeasureShell(*solid->GetShell()));
}
BENCHMARK_CAPTURE(Measure, Box, Extruded({Polygon({{0, 0}, {5, 0}, {5, 1}, {0, 1}})}));
BENCHMARK_CAPTURE(Measure, Cylinder, Extruded({Circle(0, 1)}));

}  // namespace

BENCHMARK_MAIN();
