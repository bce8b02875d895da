// Points a second from a LAS file of rolling terrain to the database, and the process's peak memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <random>

#include "PointCloud/Files.h"
#include "PointCloud/PointCloudParserImpl.h"
#include "support/LasFile.h"

namespace {

std::string failure;

// Copies the text into a string, so it stays readable after the callback returns. Of several
// failures the last one is kept.
bool NoteFailure(int stage, int, const char* text) {
  if (stage == QOSTRA_STAGE_FAILED) failure = text;
  return false;
}

// A square kilometre, in no order.
void WriteTerrain(const std::string& path, uint32_t count) {
  // Default seeding makes the same terrain on each run.
  std::mt19937 random;
  std::uniform_int_distribution<int32_t> across(0, 1'000'000), roughness(0, 200);
  WriteLasFile(path, count, [&](uint32_t) {
    const int32_t x = across(random), y = across(random);
    // The product of sine and cosine lies between -1 and 1, so the height runs from 0 to 80,000
    // before up to 200 of roughness is added.
    const auto z = static_cast<int32_t>(40'000 * (1 + std::sin(x / 70'000.0) * std::cos(y / 110'000.0)));
    // Colours keep the low 16 bits of the coordinates, so x = 70,000 becomes 4,464.
    return LasPoint{.position = {x, y, z + roughness(random)}, .rgb = {uint16_t(x), uint16_t(y), uint16_t(z)}};
  });
}

void TerrainToDatabase(benchmark::State& state) {
  const PointCloud::WorkDirectory directory;
  const std::string input = directory.Path() + "/terrain.las", database = directory.Path() + "/terrain.db";
  WriteTerrain(input, state.range());
  for ([[maybe_unused]] auto iteration : state) {
    // Clears the previous pass's database so that each pass starts without one. On the first pass
    // there is nothing to remove, and the result is ignored.
    std::remove(database.c_str());
    PointCloud::PointCloudParserImpl().ParseLazFile(input, database, "", NoteFailure);
  }
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  state.SetItemsProcessed(state.iterations() * state.range());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports units of 1024 bytes, hence the division. The peak belongs to the whole process,
  // so it also covers the writing of the terrain.
  state.counters["peak_MB"] = usage.ru_maxrss / 1024.0;
}

// One pass over 20 million points, by wall time, so work on other threads counts as it is felt.
BENCHMARK(TerrainToDatabase)->Arg(20'000'000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
