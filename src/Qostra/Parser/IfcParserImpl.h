#pragma once

#include <memory>
#include <string>

#include "Qostra/Parser/Progress.h"
#include "ZEQIfcReader/IfcReaderOS/ConversionSettings.h"

namespace Qostra {

class IfcObjects;
class IfcSolidStorage;
class IfcStorage;
class PropertyAddStrategy;

// The settings and storages of the parse jobs, and the jobs themselves. A job fails by throwing. What it would send to
// a storage that is not set, it leaves out.
class IfcParserImpl {
 public:
  IfcParserImpl();
  ~IfcParserImpl();

  // Sends the meshes and stores the solids of every element, and nothing else. An empty path does nothing.
  void ParseIfcFile(const std::string& path, QostraProgress callback) const;

  // Sends what is new, changed or gone in the new file. With an empty `oldPath` everything is new.
  void ParseTwoIfcFiles(const std::string& oldPath, const std::string& newPath, QostraProgress callback) const;

  // Sends a STEP, IGES, STL, VRML or native file as one element with this name and GlobalId.
  void Parse3DModelFile(const std::string& path, const std::string& name, const std::string& globalId,
                        QostraProgress callback) const;

  // Reports nothing. The result must not outlive the parser's optimisation settings.
  IfcObjects GetIfcObjects(const std::string& path) const;

  void SetOptimizationParams(OptimizationImplParams parameters);
  OptimizationImplParams GetOptimizationParams() const { return m_optimization; }
  TessellationCreatorParams GetCreatorParams() const;

  MeshSimplificationImplParams meshSimplification;
  TessellationOptimizationImplParams tessellationOptimization;
  BarSimplificationParams barSimplification;
  bool checkSolids = false;
  std::shared_ptr<IfcSolidStorage> solidStorage;
  std::shared_ptr<IfcStorage> storage;

 private:
  // These report their stage, with the reader's errors, and fail the job when the file could not be read. Against an
  // old file, so that a host does not remove its whole model, a new one also fails when it gives no object, or no
  // spatial tree where the old file had one: most likely it is cut short. `oldFile` is null in a job without one.
  IfcObjects ReadOldFile(const std::string& path, const Progress& progress) const;
  IfcObjects ReadNewFile(const std::string& path, const IfcObjects* oldFile, const Progress& progress) const;

  OptimizationImplParams m_optimization;
  std::unique_ptr<PropertyAddStrategy> m_propertyPolicy;
};

}  // namespace Qostra
