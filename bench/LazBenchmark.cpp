// Points decoded per second. Usage: laz_benchmark [benchmark options] FILE...

#include <benchmark/benchmark.h>

#include <cstdio>

#include "las/Reader.h"

namespace {

void Decode(benchmark::State& state, const char* path) {
  // Adds up over all passes, so it needs no multiplying by iterations at the end: 3 passes over
  // 1,000,000 points give 3,000,000.
  int64_t points = 0;
  try {
    for ([[maybe_unused]] auto iteration : state) {
      // A new reader starts from the beginning of the file, so opening it is timed too. An empty
      // block ends the pass.
      las::Reader reader(path);
      while (const size_t read = reader.ReadPoints().size()) points += read;
    }
  } catch (const io::ReadError& error) {
    // The try block encloses the loop, so a read error ends the run at once.
    state.SkipWithError(error.what());
  }
  state.SetItemsProcessed(points);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc < 2) {
    std::fputs("Name one or more LAS or LAZ files.\n", stderr);
    return 1;
  }
  for (int i = 1; i < argc; ++i) benchmark::RegisterBenchmark(argv[i], Decode, argv[i])->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
