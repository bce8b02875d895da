/*
 * Declares the parser that a host configures and then runs, with all state kept behind a pointer
 * to IfcParserImpl. Set storages and settings first, then start a job; they carry over to later
 * jobs.
 */
#pragma once

#include <memory>

#include "Qostra/Parser/IfcParserInterface.h"

namespace Qostra {

class IfcParserImpl;

// The parser without a guard: a job that fails throws.
class IfcParser final : public IfcParserInteface {
 public:
  IfcParser();

  // Takes ownership of the storage; with a null one no job runs.
  void ParseIfcFile(const std::string& path, IfcSolidStorage* solidStorage, QostraProgress progress) override;
  void ParseIfcFile(const std::string& path, QostraProgress progress) override;
  void ParseTwoIfcFilesAndFindDiff(const std::string& oldPath, const std::string& newPath,
                                   QostraProgress progress) override;
  // Not part of the interface, and neither are the getters below, so they need an IfcParser rather
  // than its base. An empty oldPath means a first import.
  void ParseIfcFiles(const std::string& oldPath, const std::string& newPath, QostraProgress progress);
  void Parse3DModelFile(const std::string& path, const std::string& name, const std::string& globalId,
                        QostraProgress progress) override;

  void SetTessellationParameters(const TessellationParameters& parameters) override;
  // Both storage setters take ownership, and null leaves the present storage in place.
  void SetSolidStorage(IfcSolidStorage* solidStorage) override;
  void SetStorage(IfcStorage* storage) override;
  void SetMeshSimplificationParams(MeshSimplificationParams parameters) override;
  void SetReinforcingBarSimplification(BarSimplificationParams parameters) override;
  void SetOptimizationParams(OptimizationParams parameters) override;
  void SetTessellationOptimizationParams(TessellationOptimizationParams parameters) override;
  void SetCheckSolidsMode(bool checkSolids) override;

  MeshSimplificationParams GetMeshSimplificationParams() const;
  BarSimplificationParams GetReinforcingBarSimplification() const;
  OptimizationParams GetOptimizationParams() const;
  TessellationOptimizationParams GetTessellationOptimizationParams() const;

 private:
  // A shared_ptr remembers how to delete its object from where it was made, so the forward
  // declaration above is enough here.
  std::shared_ptr<IfcParserImpl> m_impl;
};

}  // namespace Qostra
