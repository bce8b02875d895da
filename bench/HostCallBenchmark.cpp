// The cost of one call into the host under a job's crash guard, against a plain call of the same function.

#include <benchmark/benchmark.h>

#include "Qostra/Guard/CrashGuard.h"
#include "Qostra/Host/HostCall.h"

namespace {

// Reads its arguments so that a call has some effect. With 6 and 50 the sum is not 0, so it
// returns false.
[[gnu::noinline]] bool Progress(int stage, int percent, const char* text) {
  benchmark::DoNotOptimize(text);
  return stage + percent == 0;
}

// Touches the parameters without reading through the pointers, which is why the benchmarks can
// pass null for them.
[[gnu::noinline]] void StoreSolid(const char* globalId, int type, char** buffers, int* bufferSizes, int bufferCount,
                                  double* box, double** placements, int placementCount) {
  benchmark::DoNotOptimize(globalId);
  benchmark::DoNotOptimize(type + bufferCount + placementCount);
  benchmark::DoNotOptimize(buffers);
  benchmark::DoNotOptimize(bufferSizes);
  benchmark::DoNotOptimize(box);
  benchmark::DoNotOptimize(placements);
}

// The pointers themselves are volatile, so each call loads them again. The compiler cannot tell
// which function they lead to, and the plain and guarded variants both make an indirect call.
QostraProgress volatile progress = Progress;
QostraStoreSolid volatile storeSolid = StoreSolid;

void PlainProgress(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(progress(6, 50, ""));
}

void GuardedProgress(benchmark::State& state) {
  // The guard is set up once around the whole loop, before timing begins, so the result shows the
  // cost of CallHost and not of installing the guard.
  exceptions::SignalExceptionHandler().Run(nullptr, [&] {
    for (auto _ : state) benchmark::DoNotOptimize(Qostra::CallHost(progress, 6, 50, ""));
  });
}

void PlainStoreSolid(benchmark::State& state) {
  for (auto _ : state) storeSolid("id", 1, nullptr, nullptr, 0, nullptr, nullptr, 0);
}

void GuardedStoreSolid(benchmark::State& state) {
  exceptions::SignalExceptionHandler().Run(nullptr, [&] {
    for (auto _ : state) Qostra::CallHost(storeSolid, "id", 1, nullptr, nullptr, 0, nullptr, nullptr, 0);
  });
}

BENCHMARK(PlainProgress);
BENCHMARK(GuardedProgress);
BENCHMARK(PlainStoreSolid);
BENCHMARK(GuardedStoreSolid);

}  // namespace

BENCHMARK_MAIN();
