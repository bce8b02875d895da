// Randomly placed boxes against as many others, on all cores and pinned to one.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <random>

#include "../examples/host/SolidStorage.h"
#include "Qostra/Clash/StoredSolids.h"

namespace {

// Written by NoteProgress, which as a plain function has no other place to leave its result, and
// read by Boxes after the runs.
int clashCount = 0;

// Every other box is tilted, and the density does not depend on the count.
void StoreBoxes(QostraStoreSolid store, int64_t count, unsigned seed) {
  // A fixed seed gives the same boxes in every run.
  std::mt19937 random(seed);
  const auto between = [&](double low, double high) { return std::uniform_real_distribution(low, high)(random); };
  const auto within = [&](double reach) {
    return MbVector3D{between(-reach, reach), between(-reach, reach), between(-reach, reach)};
  };
  for (int64_t i = 0; i < count; ++i) {
    const MbCartPoint3D size{between(100, 400), between(200, 1200), between(600, 3000)};
    // The reach grows with the cube root of the count, so each box has a volume of 2400 cubed on
    // average, whatever the count. Odd boxes take a random axis, even ones stand upright.
    const MbPlacement3D frame(ToPoint(within(1200 * std::cbrt(count))), i % 2 ? within(1) : MbVector3D{0, 0, 1});
    const SPtr<MbSolid> box = BoxSolid({}, size)->Transformed(frame.GetMatrixFrom());
    // Must outlive the call to store, because the buffer pointer below points into its bytes.
    test_host::Solid solid = Stored({box});
    char* buffer = solid.buffers.front().data();
    int bufferSize = static_cast<int>(solid.buffers.front().size());
    // As in a parsed file, the solid has a placement to go through.
    test_host::Placement shift = Shift(0, 0, 1e-3);
    double* placement = shift.data();
    // One digit of seed, 15 characters of text and six digits of index make 22. Starting at
    // 100,000 keeps the index at six digits for all counts used here.
    const std::string globalId = std::to_string(seed) + "-of-22-letters-" + std::to_string(100'000 + i);
    store(globalId.c_str(), 0, &buffer, &bufferSize, 1, solid.box.data(), &placement, 1);
  }
}

int ModelType() { return QOSTRA_MODEL_IFC; }
// Leaves null values in the holder, so ReleasePlacement has nothing to free.
void LeaveInPlace(TModelPlacement** holder) { (*holder)->values = nullptr; }
void ReleasePlacement(TModelPlacement**) {}

bool NoteProgress(int, int, int found, int) {
  clashCount = found;
  return false;
}

bool IgnoreClash(const char*, int, const char*, int, TModelMesh*, int, bool) { return false; }

// Gives the cores that the thread had before.
cpu_set_t RunOn(const cpu_set_t& cores) {
  cpu_set_t before;
  // Process id 0 stands for the calling thread. The old mask has to be read before the new one
  // replaces it.
  sched_getaffinity(0, sizeof before, &before);
  sched_setaffinity(0, sizeof cores, &cores);
  return before;
}

// What the calling thread spends is the part of a run that more cores cannot shorten.
double ThreadMilliseconds() {
  timespec time;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return time.tv_sec * 1e3 + time.tv_nsec * 1e-6;
}

// Count + 1 only selects a second storage type with callbacks of its own; both storages receive
// Count boxes. Filling them comes before the timed loop.
template <int Count>
void Boxes(benchmark::State& state) {
  const auto first = SolidStorage<Count>::Callbacks();
  const auto second = SolidStorage<Count + 1>::Callbacks();
  StoreBoxes(std::get<0>(first), Count, 1);
  StoreBoxes(std::get<0>(second), Count, 2);
  const CollisionDetectorParameters* defaults = nullptr;
  // std::apply spreads this tuple into the call, so its order must follow the parameters of
  // detect_collision.
  const auto arguments = std::tuple_cat(std::make_tuple(ModelType(), ModelType(), ModelType, ModelType, LeaveInPlace,
                                                        LeaveInPlace, NoteProgress, IgnoreClash, ReleasePlacement),
                                        first, second, std::tuple(defaults));
  cpu_set_t thisCore{};
  CPU_SET(sched_getcpu(), &thisCore);
  // Pinning comes first in both cases because RunOn also yields the earlier mask, which the next
  // line puts back for the unpinned run. On Linux, threads started by a pinned thread inherit its
  // mask, so they share the one core.
  const cpu_set_t allCores = RunOn(thisCore);
  if (!state.range()) RunOn(allCores);
  const double start = ThreadMilliseconds();
  for (auto _ : state) {
    if (!std::apply(detect_collision, arguments)) state.SkipWithError("The run failed");
  }
  // Without this, a benchmark that follows a pinned one would take the single core for the full
  // set.
  RunOn(allCores);
  state.counters["clashes"] = clashCount;
  // The counter is divided by the iterations: 300 ms of the caller's time over 3 runs shows as
  // 100.
  state.counters["caller_ms"] = {ThreadMilliseconds() - start, benchmark::Counter::kAvgIterations};
}

// Wall time decides the number of iterations, and the CPU column covers all threads of the
// process, not just the caller.
void PinnedAndNot(benchmark::internal::Benchmark* runs) {
  runs->ArgName("pinned")->Arg(1)->Arg(0)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(Boxes<10000>)->Apply(PinnedAndNot);
BENCHMARK(Boxes<100000>)->Apply(PinnedAndNot);

}  // namespace

BENCHMARK_MAIN();
