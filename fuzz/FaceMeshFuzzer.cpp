/*
 * Builds a face from the fuzzer's bytes, meshes it and aborts if the grid contradicts itself. The
 * input first selects a surface and a sense, and its remaining bytes become loops of straight
 * edges, which need not lie on the surface.
 */
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdlib>

#include "q7g/curves/Line.h"
#include "q7g/meshing/Meshing.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/surfaces/SweptSurfaces.h"
#include "q7g/topology/Face.h"

namespace {

// Mostly from a coarse lattice, so that points coincide and line up.
double Number(FuzzedDataProvider& input) {
  // Gives quarter steps from -2 to 2: byte 20 leaves 3, then -5, then -1.25.
  const auto lattice = input.ConsumeIntegral<uint8_t>();
  if (lattice < UINT8_MAX) return (lattice % 17 - 8) / 4.0;
  // Byte 255 takes 64 raw bits instead, so infinities, NaN and extreme magnitudes also occur.
  return std::bit_cast<double>(input.ConsumeIntegral<uint64_t>());
}

MbCartPoint3D Point(FuzzedDataProvider& input) { return {Number(input), Number(input), Number(input)}; }

SPtr<MbSurface> Surface(FuzzedDataProvider& input) {
  const MbPlacement3D place;
  // Read before the choice of surface, so it takes up input even where the surface has no use for
  // it.
  const double size = Number(input);
  const auto line = [&] { return MakeSPtr<MbLineSegment3D>(Point(input), Point(input)); };
  switch (input.ConsumeIntegralInRange(0, 6)) {
    case 0: return MakeSPtr<MbPlane>(place);
    case 1: return MakeSPtr<MbCylinderSurface>(place, size);
    case 2: return MakeSPtr<MbConeSurface>(place, size, 1);
    case 3: return MakeSPtr<MbSphereSurface>(place, size);
    case 4: return MakeSPtr<MbTorusSurface>(place, size, 1);
    case 5: return MakeSPtr<MbRevolutionSurface>(line(), MbAxis3D());
    default: return MakeSPtr<MbRuledSurface>(line(), line());
  }
}

MbLoop Loop(FuzzedDataProvider& input) {
  constexpr size_t kMostCorners = 40;
  std::vector<SPtr<MbVertex>> corners(input.ConsumeIntegralInRange<size_t>(0, kMostCorners));
  for (SPtr<MbVertex>& corner : corners) corner = MakeSPtr<MbVertex>(Point(input));
  MbLoop loop;
  for (size_t i = 0; i < corners.size(); ++i) {
    // The modulo closes the loop: three corners give edges 0-1, 1-2 and 2-0, and neighbours share
    // the same vertex object. A single corner gives an edge from the vertex to itself.
    loop.edges.push_back({MakeSPtr<MbCurveEdge>(corners[i], corners[(i + 1) % corners.size()])});
  }
  return loop;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const SPtr<MbSurface> surface = Surface(input);
  const bool sameSense = input.ConsumeBool();
  // Each loop consumes at least the byte for its corner count, so this ends.
  std::vector<MbLoop> loops;
  while (input.remaining_bytes() > 0) loops.push_back(Loop(input));

  MbGrid grid;
  CalculateGrid(*MakeSPtr<MbFace>(std::move(loops), surface, sameSense), {MbStepData::kByAngle, 0, 0.5}, grid);
  if (grid.normals.size() != grid.points.size()) std::abort();
  for (const MbTriangle& triangle : grid.triangles) {
    for (const uint32_t corner : triangle) {
      // The index is checked first, as it is then used to read the normal.
      if (corner >= grid.points.size() || !IsFinite(grid.normals[corner])) std::abort();
    }
  }
  return 0;
}
