// Whole parse jobs on a file whose walls stand each on its own link of one placement chain, as deep as there are
// walls. The time per wall should not grow with the depth of the chain.

#include <benchmark/benchmark.h>

#include "support/IfcFile.h"
#include "support/TestHost.h"

namespace {

// Each link turns a quarter about Z and steps one unit along X and Z, in the coordinates of the link below it.
IfcFile WallsOnOneChain(std::int64_t count) {
  IfcFile file;
  const std::string step = file.Add("IFCAXIS2PLACEMENT3D(" + file.Add("IFCCARTESIANPOINT((1.,0.,1.))") + ",@up," +
                                    file.Add("IFCDIRECTION((0.,1.,0.))") + ")");
  const std::string block = file.Add("IFCBLOCK(@origin,0.5,0.5,0.5)");
  std::string link = "@placement";
  for (std::int64_t i = 0; i < count; ++i) {
    link = file.Add("IFCLOCALPLACEMENT(" + link + "," + step + ")");
    file.AddElement("IFCWALL", "Wall" + std::to_string(i), block, link);
  }
  return file;
}

void ParseWallsOnOneChain(benchmark::State& state) {
  const IfcFile file = WallsOnOneChain(state.range(0));
  const std::string& path = file.Path();
  for ([[maybe_unused]] auto iteration : state) {
    test_host::TestHost host;
    host.ParseFile(path);
    if (host.job.error) {
      state.SkipWithError(host.job.error->c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(ParseWallsOnOneChain)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
