// Builds the project tree of an open model and extracts the properties of all its elements. The time per element
// should not grow with the size of the model.

#include <benchmark/benchmark.h>

#include "Qostra/Properties/IfcElementPropertiesProvider.h"
#include "ZEQIfcReader/IfcProjectTree/IfcProjectTree.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"
#include "ifc/classes/IfcElement.h"
#include "support/IfcFile.h"

namespace {

constexpr int kPropertiesPerSet = 10;

std::string AddPropertySet(IfcFile& file, const std::string& name) {
  std::string properties;
  for (int i = 0; i < kPropertiesPerSet; ++i) {
    if (i > 0) properties += ',';
    properties += file.Add("IFCPROPERTYSINGLEVALUE('Property " + std::to_string(i) + "',$,IFCLENGTHMEASURE(1.5))");
  }
  return file.Add("IFCPROPERTYSET(@guid,$,'" + name + "',$,(" + properties + "))");
}

// Walls in one storey whose names arrive out of order; all share a property set and a type that has another.
std::shared_ptr<ifcapi::TIfcReader> OpenWalls(std::int64_t count) {
  IfcFile file;
  const std::string block = file.Add("IFCBLOCK(@origin,1.,1.,1.)");
  std::string walls;
  for (std::int64_t i = count; i > 0; --i) {
    walls += file.AddElement("IFCWALL", "Wall" + std::to_string(i), block) + (i > 1 ? "," : "");
  }
  const std::string type = file.Add("IFCWALLTYPE(@guid,$,'Type',$,$,(" + AddPropertySet(file, "Of type") + "))");
  file.Add("IFCRELDEFINESBYTYPE(@guid,$,$,$,(" + walls + ")," + type + ")");
  file.Add("IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(" + walls + ")," + AddPropertySet(file, "Shared") + ")");
  return std::make_shared<ifcapi::TIfcReader>(file.Read());
}

void BuildTree(benchmark::State& state) {
  const auto reader = OpenWalls(state.range(0));
  for ([[maybe_unused]] auto iteration : state) {
    benchmark::DoNotOptimize(ifcapi::IfcProjectTree(reader, false).ElementsCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// As a parse job reads them: one text of each element, whose texts wait for the model, and then the tree goes.
void ReadNamesAndDropTree(benchmark::State& state) {
  const auto reader = OpenWalls(state.range(0));
  for ([[maybe_unused]] auto iteration : state) {
    const ifcapi::IfcProjectTree tree(reader, false);
    for (auto element = tree.ElementsBegin(); element != tree.ElementsEnd(); ++element) {
      benchmark::DoNotOptimize((*element)->GetAttribute("Name"));
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ExtractProperties(benchmark::State& state) {
  const auto reader = OpenWalls(state.range(0));
  const auto elements = reader->GetByType<IfcElement>();
  Qostra::IfcElementPropertiesProvider provider(std::make_shared<Qostra::IfcUnitsHolder>(reader->GetProject()));
  Qostra::DoNotAddEmptyPropertyStrategy policy;
  for ([[maybe_unused]] auto iteration : state) {
    for (const IfcElement* element : elements) benchmark::DoNotOptimize(provider.getElementProperties(element, policy));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BuildTree)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadNamesAndDropTree)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExtractProperties)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
