/*
 * Times Boolean operations on pairs or groups of solids, from flush boxes to faceted columns and
 * crossing cylinders. Each of these cases builds its operands first and hands them to one shared
 * loop, which repeats the operation and labels the run with the way the kernel reports it took.
 * The last case instead times the packing of separate lumps into one solid and has a loop of its
 * own, because its input must be made anew for each pass.
 */
#include <benchmark/benchmark.h>

#include "q7g/booleans/Operands.h"

namespace {

// The operands arrive ready-made, so only UnionResult and the release of its result are timed.
// Each pass starts from an empty result.
void Run(benchmark::State& state, const SPtr<MbSolid>& solid, const std::vector<SPtr<MbSolid>>& tools,
         OperationType operation) {
  // Indexed by the numeric value of BooleanWay, so the names must stay in the order of its
  // enumerators.
  constexpr const char* kWayNames[] = {"boxes", "planar", "curved", "Open CASCADE"};
  BooleanWay way = BooleanWay::kBoxes;
  for (auto _ : state) {
    SPtr<MbSolid> result;
    if (UnionResult(*solid, tools, operation, {}, result, &way) != rt_Success)
      state.SkipWithError("The Boolean failed");
  }
  // The label names the way of the last pass.
  state.SetLabel(kWayNames[static_cast<int>(way)]);
}

SPtr<MbSolid> Wall(double length) { return BoxSolid({0, 0, 0}, {length, 0.25, 3}); }

// Corners lie on a circle of radius 1, and the prism is 3 high. With 40 sides they are 9 degrees
// apart, and the first corner is not repeated at the end.
SPtr<MbSolid> FacetedColumn(int64_t sides) {
  std::vector<MbCartPoint> outline;
  for (int64_t side = 0; side < sides; ++side) {
    const double angle = Math::kTwoPi * static_cast<double>(side) / static_cast<double>(sides);
    outline.emplace_back(std::cos(angle), std::sin(angle));
  }
  return Prism(PolygonContour(outline), {0, 0, 3});
}

// The door spans the full thickness, 0 to 0.25, and starts at the wall's foot, so three pairs of
// faces lie in common planes.
void FlushDoor(benchmark::State& state) { Run(state, Wall(5), {BoxSolid({1, 0, 0}, {2, 0.25, 2})}, bo_Difference); }

void FlushWindows(benchmark::State& state) {
  const auto count = static_cast<double>(state.range());
  std::vector<SPtr<MbSolid>> windows;
  // For a count of 10, x runs 1, 3, ... 19, which gives ten windows in a wall 21 long, with one
  // unit of wall between them and at both ends.
  for (double x = 1; x < 2 * count; x += 2) windows.push_back(BoxSolid({x, 0, 1}, {x + 1, 0.25, 2}));
  Run(state, Wall(2 * count + 1), windows, bo_Difference);
}

void TouchingNeighbours(benchmark::State& state) {
  const MbMatrix3D turn = MbMatrix3D::Rotation({}, 0.5);
  // The second box begins at y = 0.25, just where the wall ends, so the two share a face but no
  // volume. One matrix turns both, which keeps them in touch.
  Run(state, Wall(5)->Transformed(turn), {BoxSolid({1, 0.25, 0}, {1.25, 4, 3})->Transformed(turn)}, bo_Intersect);
}

void FacetedColumnsOverlapping(benchmark::State& state) {
  const auto column = FacetedColumn(state.range());
  Run(state, column, {column->Transformed(MbMatrix3D::Translation({0.5, 0.1, 1}))}, bo_Intersect);
}

void RoundHole(benchmark::State& state) {
  // The cylinder runs from y = -1 to y = 1, well past both sides of the wall, so neither of its
  // ends lies in a wall face.
  Run(state, Wall(5), {CylinderSolid({2, -1, 1}, {0, 2, 0}, 0.4)}, bo_Difference);
}

void CrossingPipes(benchmark::State& state) {
  // The axes miss each other by 0.1. The thinner pipe reaches up to 0.1 + 0.3 = 0.4, still within
  // the radius of 0.5, so it passes wholly through the thicker one.
  Run(state, CylinderSolid({-2, 0, 0}, {4, 0, 0}, 0.5), {CylinderSolid({0, -2, 0.1}, {0, 4, 0}, 0.3)}, bo_Intersect);
}

// Ten faceted columns packed into one solid as one element's lumps: from a list kept, which copies their faces, or from
// one given up, whose faces are taken over. Both drop the lumps.
void PackedColumns(benchmark::State& state) {
  const bool isGivenUp = state.range() != 0;
  for (auto _ : state) {
    // The lumps are rebuilt on each pass, since a list that was given up cannot be used again. The
    // pause keeps their construction out of the time.
    state.PauseTiming();
    std::vector<SPtr<MbSolid>> lumps;
    // Ten columns of radius 1 stand 3 apart, so gaps of 1 remain and no two touch.
    for (double x = 0; x < 30; x += 3)
      lumps.push_back(FacetedColumn(40)->Transformed(MbMatrix3D::Translation({x, 0, 0})));
    state.ResumeTiming();
    SPtr<MbSolid> packed;
    const MbResultType code =
        isGivenUp ? UnionSolid(std::move(lumps), false, {}, packed) : UnionSolid(lumps, {}, packed);
    if (code != rt_Success) state.SkipWithError("The union failed");
    // Runs with the timer on, so that freeing the lumps counts in both variants.
    lumps.clear();
  }
}

BENCHMARK(FlushDoor)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlushWindows)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TouchingNeighbours)->Unit(benchmark::kMicrosecond);
BENCHMARK(FacetedColumnsOverlapping)->Arg(40)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoundHole)->Unit(benchmark::kMicrosecond);
BENCHMARK(CrossingPipes)->Unit(benchmark::kMicrosecond);
BENCHMARK(PackedColumns)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
