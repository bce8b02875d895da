// Tessellates walls and stores their solids: walls of their own, walls that share a map, and walls with a door.
// The time per element should not grow with the size of the model.

#include <benchmark/benchmark.h>

#include "Qostra/Host/IfcSolidStorageRef.h"
#include "Qostra/Parser/IfcObjects.h"
#include "Qostra/Parser/IfcParserImpl.h"
#include "Qostra/Parser/TessellationStage.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcElement.h"
#include "support/IfcFile.h"

namespace {

enum class Walls { kOwn, kShared, kWithDoor };

constexpr char kParts[] = R"(
#1=IFCBLOCK(@origin,5000.,200.,3000.);
#2=IFCSHAPEREPRESENTATION(@context,'Body','CSG',(#1));
#3=IFCREPRESENTATIONMAP(@origin,#2);
#4=IFCBLOCK(@origin,900.,200.,2100.);)";

IfcFile FileOf(Walls walls, std::int64_t count) {
  IfcFile file(kParts);
  const std::string door = file.AddShape("#4");
  for (std::int64_t i = 0; i < count; ++i) {
    const std::string item =
        file.Add(walls == Walls::kShared ? "IFCMAPPEDITEM(#3,$)" : "IFCBLOCK(@origin,5000.,200.,3000.)");
    const std::string wall = file.AddElement("IFCWALL", "Wall" + std::to_string(i), item);
    if (walls != Walls::kWithDoor) continue;
    const std::string opening = file.Add("IFCOPENINGELEMENT(@guid,$,$,$,$,@placement," + door + ")");
    file.Add("IFCRELVOIDSELEMENT(@guid,$,$,$," + wall + "," + opening + ")");
  }
  return file;
}

void Tessellate(benchmark::State& state, Walls walls) {
  Qostra::IfcBimSolidStorage discard{};
  discard.storeSolid = [](auto...) {};
  Qostra::IfcParserImpl parser;
  parser.solidStorage = std::make_shared<Qostra::IfcSolidStorageRef>(discard);
  const Qostra::IfcObjects file = parser.GetIfcObjects(FileOf(walls, state.range(0)).Path());
  for ([[maybe_unused]] auto iteration : state) {
    Qostra::TessellationStage stage(parser, file);
    for (const auto& [globalId, record] : file.elements) benchmark::DoNotOptimize(stage.Tessellate(*record.element));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_CAPTURE(Tessellate, Own, Walls::kOwn)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tessellate, Shared, Walls::kShared)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tessellate, WithDoor, Walls::kWithDoor)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
