// A whole parse_ifc_file job. Seeds: small IFC files. The length of the input chooses the settings.
// The host checks every record. A fault that the crash guard catches counts as a finding.

#include <cstdio>
#include <cstdlib>

#include "ifc/Type.h"
#include "support/MemoryFile.h"
#include "support/TestHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int kTypes[] = {static_cast<int>(ifc::Type::IfcBuildingElementProxy),
                               static_cast<int>(ifc::Type::IfcWall), static_cast<int>(ifc::Type::IfcReinforcingBar)};
  TessellationParameters parameters = test_host::DefaultParameters();
  parameters.useMeshProcessor = size & 1;
  parameters.simplifyEdges = size & 2;
  parameters.checkSolids = parameters.simplifyBars = size & 4;
  parameters.meshOnlyFaceSets = size & 8;
  parameters.meshTypes = parameters.barTypes = kTypes;
  parameters.meshTypeCount = parameters.barTypeCount = std::size(kTypes);
  parameters.maxBarDiameter = 20;

  const test_host::Model model = test_host::Parsed(MemoryFile({data, size}), parameters);
  if (model.job.error && *model.job.error != "Invalid ifc file") {
    std::fprintf(stderr, "%s\n", model.job.error->c_str());
    std::abort();
  }
  return 0;
}
