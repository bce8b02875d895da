// Tessellates elements and stores their solids: walls of their own, walls that share a map, walls with a door, and
// beams that sweep one hollow profile each in its own direction, as the members of a grid roof do. The time per
// element should not grow with the size of the model.

#include <benchmark/benchmark.h>

#include <cmath>

#include "Qostra/Host/IfcSolidStorageRef.h"
#include "Qostra/Parser/IfcObjects.h"
#include "Qostra/Parser/IfcParserImpl.h"
#include "Qostra/Parser/TessellationStage.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcElement.h"
#include "base/NumberText.h"
#include "support/IfcFile.h"

namespace {

enum class Elements { kOwnWalls, kSharedWalls, kWallsWithDoor, kBeams };

constexpr char kParts[] = R"(
#1=IFCBLOCK(@origin,5000.,200.,3000.);
#2=IFCSHAPEREPRESENTATION(@context,'Body','CSG',(#1));
#3=IFCREPRESENTATIONMAP(@origin,#2);
#4=IFCBLOCK(@origin,900.,200.,2100.);
#5=IFCRECTANGLEHOLLOWPROFILEDEF(.AREA.,$,$,100.,200.,6.3,0.,0.);)";

// Along a direction that turns a little from one beam to the next.
std::string BeamItem(IfcFile& file, std::int64_t index) {
  const double angle = 0.001 * static_cast<double>(index);
  const std::string start = file.Add("IFCCARTESIANPOINT((" + std::to_string(index) + ".,0.,0.))");
  const std::string along = file.Add("IFCDIRECTION((" + base::ShortestText(std::cos(angle)) + "," +
                                     base::ShortestText(std::sin(angle)) + ",0.2))");
  const std::string position = file.Add("IFCAXIS2PLACEMENT3D(" + start + "," + along + ",$)");
  return file.Add("IFCEXTRUDEDAREASOLID(#5," + position + ",@up,3000.)");
}

std::string ItemOf(IfcFile& file, Elements elements, std::int64_t index) {
  if (elements == Elements::kSharedWalls) return file.Add("IFCMAPPEDITEM(#3,$)");
  if (elements == Elements::kBeams) return BeamItem(file, index);
  return file.Add("IFCBLOCK(@origin,5000.,200.,3000.)");
}

IfcFile FileOf(Elements elements, std::int64_t count) {
  IfcFile file(kParts);
  const std::string door = file.AddShape("#4");
  for (std::int64_t i = 0; i < count; ++i) {
    const bool isBeam = elements == Elements::kBeams;
    const std::string element = file.AddElement(
        isBeam ? "IFCBEAM" : "IFCWALL", (isBeam ? "Beam" : "Wall") + std::to_string(i), ItemOf(file, elements, i));
    if (elements != Elements::kWallsWithDoor) continue;
    const std::string opening = file.Add("IFCOPENINGELEMENT(@guid,$,$,$,$,@placement," + door + ")");
    file.Add("IFCRELVOIDSELEMENT(@guid,$,$,$," + element + "," + opening + ")");
  }
  return file;
}

void Tessellate(benchmark::State& state, Elements elements) {
  Qostra::IfcBimSolidStorage discard{};
  discard.storeSolid = [](auto...) {};
  Qostra::IfcParserImpl parser;
  parser.solidStorage = std::make_shared<Qostra::IfcSolidStorageRef>(discard);
  const Qostra::IfcObjects file = parser.GetIfcObjects(FileOf(elements, state.range(0)).Path());
  for ([[maybe_unused]] auto iteration : state) {
    Qostra::TessellationStage stage(parser, file);
    for (const auto& [globalId, record] : file.elements) benchmark::DoNotOptimize(stage.Tessellate(*record.element));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_CAPTURE(Tessellate, Own, Elements::kOwnWalls)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tessellate, Shared, Elements::kSharedWalls)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tessellate, WithDoor, Elements::kWallsWithDoor)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tessellate, BeamsOfOneProfile, Elements::kBeams)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
