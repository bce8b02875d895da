// A whole parse_ifc_file job, and at times the difference to a variant of the file.
// The length of the input chooses the settings. The host checks every record. A failed job, an exception in an element
// and a number that is not finite count as findings.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "StepMutator.h"
#include "ifc/Type.h"
#include "support/MemoryFile.h"
#include "support/TestHost.h"

namespace {

constexpr size_t kRunsPerDiff = 5;

TessellationParameters ParametersFor(size_t bits) {
  static const int kTypes[] = {static_cast<int>(ifc::Type::IfcBuildingElementProxy),
                               static_cast<int>(ifc::Type::IfcWall), static_cast<int>(ifc::Type::IfcReinforcingBar)};
  TessellationParameters parameters = test_host::DefaultParameters();
  parameters.useMeshProcessor = bits & 1;
  parameters.simplifyEdges = bits & 2;
  parameters.checkSolids = parameters.simplifyBars = bits & 4;
  parameters.meshOnlyFaceSets = bits & 8;
  parameters.meshTypes = parameters.barTypes = kTypes;
  parameters.meshTypeCount = parameters.barTypeCount = std::size(kTypes);
  parameters.maxBarDiameter = 20;
  return parameters;
}

void Require(bool isSound, const std::string& fault) {
  if (isSound) return;
  std::fprintf(stderr, "Finding: %s\n", fault.c_str());
  std::abort();
}

void RequireFinite(const auto& numbers, const char* name) {
  Require(std::ranges::all_of(numbers, [](double number) { return std::isfinite(number); }),
          std::string("not finite: ") + name);
}

void Check(const test_host::Node& node) {
  Require(!(node.state & QOSTRA_STATE_EXCEPTION), "an exception in " + node.globalId);
  for (const test_host::PlacedMesh& use : node.meshes) RequireFinite(use.placement, "the placement of a mesh");
  if (!node.grid) return;
  RequireFinite(node.grid->placement, "the placement of a grid");
  for (const test_host::GridAxis& axis : node.grid->axes) RequireFinite(axis.coordinates, "a grid axis");
}

void Check(const test_host::Model& model) {
  Require(!model.job.error || *model.job.error == "Invalid ifc file", model.job.error.value_or(""));
  for (const auto& [globalId, node] : model.nodes) Check(node);
  for (const auto& [globalId, solid] : model.solids) {
    RequireFinite(solid.box, "the box of a solid");
    for (const test_host::Placement& placement : solid.placements) RequireFinite(placement, "the placement of a solid");
  }
}

}  // namespace

// Keeps the crash guard from replacing the sanitizer's handlers, which tell where a fault lies.
extern "C" const char* __asan_default_options() {
  return "handle_segv=2:handle_sigbus=2:handle_sigfpe=2:handle_sigill=2";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MemoryFile file({data, size});
  test_host::TestHost host;
  host.parameters = ParametersFor(size);
  host.Parse(file);
  Check(host);
  if (size % kRunsPerDiff != 0 || host.job.error) return 0;

  const std::string variant = MutateStep({reinterpret_cast<const char*>(data), size}, size);
  host.Diff(file, MemoryFile({reinterpret_cast<const uint8_t*>(variant.data()), variant.size()}));
  Check(host);
  return 0;
}
