#pragma once

#include <string>
#include <vector>

#include "ZEQIfcTypes/ZEQIfcTypes.h"

// The settings of a parse job. Lengths are in the file's unit; the type lists name classes of elements.
namespace Qostra {

// For the kernel's mesh processor.
struct MeshSimplificationImplParams {
  bool enabled = false;
  std::string fittingMode = "all";
  bool toleranceKind = true;  // When false, `tolerance` is not used.
  double tolerance = 0.005;
  bool dumpMesh = false;
  std::string dumpFolder;
  std::vector<ifcapi::IfcType::Enum> types;
};

struct TessellationOptimizationImplParams {
  double deviation = 10.0;  // The largest distance between a surface and its mesh.
  bool simplifyEdges = false;
  double edgeAngle = 75.0;  // Degrees.
  bool meshOnlyFaceSets = false;
};

// Swept disks thinner than `maxDiameter` are drawn as curves.
struct BarSimplificationParams {
  bool enabled = false;
  double maxDiameter = 0.0;
  std::vector<ifcapi::IfcType::Enum> types;
};

struct OptimizationImplParams {
  bool windowStandardColor = false;
  bool skipEmptyProperties = true;
};

using MeshSimplificationParams = MeshSimplificationImplParams;
using TessellationOptimizationParams = TessellationOptimizationImplParams;
using OptimizationParams = OptimizationImplParams;

struct TessellationCreatorParams {
  BarSimplificationParams barParams;
  MeshSimplificationImplParams meshParams;
  OptimizationImplParams optimizationParams;
  TessellationOptimizationImplParams tessellationOptimizationParams;
};

}  // namespace Qostra
