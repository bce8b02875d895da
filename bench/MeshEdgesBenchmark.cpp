/*
 * Measures the search for crease edges on meshes of growing size and, separately, the making of
 * one mesh identifier. The mesh is a generated rippled sheet, built once before the timed loop.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "ZEQKernel/Tessellation.h"
#include "ZEQKernel/UidGenerator.h"
#include "ZEQKernel/ZEQMeshEdgesSimplifier.h"

namespace {

// A rippled sheet of `side` by `side` quadrilaterals, each with vertices of its own, as faceted models have them.
ZEQ::Tessellation RippledSheet(int side) {
  ZEQ::Tessellation sheet;
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      std::vector<float> corners;
      for (const float x : {row, row + 1}) {
        for (const float y : {column, column + 1}) corners.insert(corners.end(), {x + y / 3, y, std::sin(x * y)});
      }
      // Corners come in the order (row, column), (row, column + 1), (row + 1, column), (row + 1,
      // column + 1). The two triangles share the diagonal from 1 to 2 and turn the same way round.
      sheet.AddFace(corners, {0, 2, 1, 1, 2, 3});
    }
  }
  return sheet;
}

void FindCreases(benchmark::State& state) {
  ZEQ::Tessellation sheet = RippledSheet(static_cast<int>(state.range(0)));
  // The constructor does all the work, so the object is dropped at once.
  for (auto _ : state) ZEQ::ZEQMeshEdgesSimplifier(sheet, 75);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sheet.triangles.size()));
}
// Sides of 3, 30 and 500 make 9, 900 and 250,000 quadrilaterals.
BENCHMARK(FindCreases)->Arg(3)->Arg(30)->Arg(500);

void NameAMesh(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ZEQ::UidGenerator::NewIfcUuid());
}
BENCHMARK(NameAMesh);

}  // namespace

BENCHMARK_MAIN();
