// Reads and frees one IFC file: ifc_reader_benchmark FILE

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>

#include "ifc/StepReader.h"

namespace {

// Linux gives ru_maxrss in units of 1024 bytes. It is the peak of the process's whole life and
// never falls.
double PeakMemoryInBytes() {
  constexpr double kBytesPerUnit = 1024;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * kBytesPerUnit;
}

void ReadAndFree(benchmark::State& state, const std::string& path) {
  std::size_t entityCount = 0;
  // The model is a temporary that dies at the end of this statement, so freeing it is part of each
  // timed pass.
  for ([[maybe_unused]] auto iteration : state) entityCount = ifc::ReadStepFile(path)->Entities().size();
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["entities"] = static_cast<double>(entityCount);
  // A peak of 300 MB for a file of 100 MB shows as 3.
  state.counters["peak_memory_per_file_byte"] = PeakMemoryInBytes() / static_cast<double>(size);
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the library's own options out of argv, so the check below counts only what is left.
  benchmark::Initialize(&argc, argv);
  if (argc != 2 || !std::filesystem::is_regular_file(argv[1])) {
    std::fprintf(stderr, "Usage: %s FILE.ifc\n", argv[0]);
    return 1;
  }
  benchmark::RegisterBenchmark("ReadAndFree", ReadAndFree, std::string(argv[1]))->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
}
