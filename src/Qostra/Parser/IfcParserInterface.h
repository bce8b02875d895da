#pragma once

#include <string>

#include "Qostra/qostra.h"
#include "ZEQIfcReader/IfcReaderOS/ConversionSettings.h"

namespace Qostra {

class IfcSolidStorage;
class IfcStorage;

// The parse jobs and their settings. A progress callback may be null.
class IfcParserInteface {
 public:
  virtual ~IfcParserInteface() = default;

  // Takes the solid storage over, and sends only meshes and solids. With a null one it does nothing.
  virtual void ParseIfcFile(const std::string& path, IfcSolidStorage* solidStorage, QostraProgress progress) = 0;
  virtual void ParseIfcFile(const std::string& path, QostraProgress progress) = 0;
  virtual void ParseTwoIfcFilesAndFindDiff(const std::string& oldPath, const std::string& newPath,
                                           QostraProgress progress) = 0;
  virtual void Parse3DModelFile(const std::string& path, const std::string& name, const std::string& globalId,
                                QostraProgress progress) = 0;

  virtual void SetTessellationParameters(const TessellationParameters& parameters) = 0;
  // The parser takes ownership of a storage, and ignores a null one.
  virtual void SetSolidStorage(IfcSolidStorage* solidStorage) = 0;
  virtual void SetStorage(IfcStorage* storage) = 0;
  virtual void SetMeshSimplificationParams(MeshSimplificationParams parameters) = 0;
  virtual void SetReinforcingBarSimplification(BarSimplificationParams parameters) = 0;
  virtual void SetOptimizationParams(OptimizationParams parameters) = 0;
  virtual void SetTessellationOptimizationParams(TessellationOptimizationParams parameters) = 0;
  virtual void SetCheckSolidsMode(bool checkSolids) = 0;
};

}  // namespace Qostra
