#pragma once

#include "Qostra/Guard/CrashGuard.h"
#include "Qostra/Parser/IfcParserInterface.h"

namespace Qostra {

// Runs every call of a parser under the crash guard. An exception or a fault in a job is reported to its progress
// callback. Every setter installs its setting through one `Install`, which raises an exception or a fault of the
// setter, so that the job that was to run with the setting fails in its place. A storage passed to a setter is owned
// by the parser, or freed, when it returns.
class IfcParserSafe final : public IfcParserInteface {
 public:
  // `inner` must outlive every call.
  explicit IfcParserSafe(IfcParserInteface* inner) : m_inner(inner) {}

  void ParseIfcFile(const std::string& path, IfcSolidStorage* solidStorage, QostraProgress progress) override;
  void ParseIfcFile(const std::string& path, QostraProgress progress) override;
  void ParseTwoIfcFilesAndFindDiff(const std::string& oldPath, const std::string& newPath,
                                   QostraProgress progress) override;
  void Parse3DModelFile(const std::string& path, const std::string& name, const std::string& globalId,
                        QostraProgress progress) override;

  void SetTessellationParameters(const TessellationParameters& parameters) override;
  void SetSolidStorage(IfcSolidStorage* solidStorage) override;
  void SetStorage(IfcStorage* storage) override;
  void SetMeshSimplificationParams(MeshSimplificationParams parameters) override;
  void SetReinforcingBarSimplification(BarSimplificationParams parameters) override;
  void SetOptimizationParams(OptimizationParams parameters) override;
  void SetTessellationOptimizationParams(TessellationOptimizationParams parameters) override;
  void SetCheckSolidsMode(bool checkSolids) override;

 private:
  void Install(exceptions::GuardedCall install);

  IfcParserInteface* m_inner;
  exceptions::SignalExceptionHandler m_guard;
};

}  // namespace Qostra
