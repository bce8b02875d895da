// Whole parse and diff jobs on the IFC files given as arguments. The time includes the test host's copying of results.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "support/TestHost.h"

namespace {

using Job = void (*)(test_host::TestHost&, const std::string& path);

void Parse(test_host::TestHost& host, const std::string& path) { host.ParseFile(path); }

// One path serves as both sides, so the file is compared with an identical one.
void DiffWithItself(test_host::TestHost& host, const std::string& path) { host.DiffFiles(path, path); }

// Each pass gets a new host, so no results pile up from one pass to the next. Creating and
// destroying it is timed too.
void Measure(benchmark::State& state, Job job, const std::string& path) {
  for (auto _ : state) {
    test_host::TestHost host;
    job(host, path);
    if (host.job.error) {
      state.SkipWithError(host.job.error->c_str());
      // SkipWithError does not leave the loop by itself.
      break;
    }
  }
}

void Register(const std::string& name, Job job, const std::string& path) {
  // The path becomes part of the name, as in Parse/house.ifc, so a filter can pick a job or a
  // file.
  benchmark::RegisterBenchmark((name + "/" + path).c_str(), Measure, job, path)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  // Strips the library's options first, so that the loop below takes only file paths for files.
  benchmark::Initialize(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "Usage: %s [benchmark options] FILE.ifc...\n", argv[0]);
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    Register("Parse", Parse, argv[i]);
    Register("DiffWithItself", DiffWithItself, argv[i]);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
