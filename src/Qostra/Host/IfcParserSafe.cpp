#include "Qostra/Host/IfcParserSafe.h"

namespace Qostra {

void IfcParserSafe::ParseIfcFile(const std::string& path, IfcSolidStorage* solidStorage, QostraProgress progress) {
  m_guard.RunJob(progress, [&] { m_inner->ParseIfcFile(path, solidStorage, progress); });
}

void IfcParserSafe::ParseIfcFile(const std::string& path, QostraProgress progress) {
  m_guard.RunJob(progress, [&] { m_inner->ParseIfcFile(path, progress); });
}

void IfcParserSafe::ParseTwoIfcFilesAndFindDiff(const std::string& oldPath, const std::string& newPath,
                                                QostraProgress progress) {
  m_guard.RunJob(progress, [&] { m_inner->ParseTwoIfcFilesAndFindDiff(oldPath, newPath, progress); });
}

void IfcParserSafe::Parse3DModelFile(const std::string& path, const std::string& name, const std::string& globalId,
                                     QostraProgress progress) {
  m_guard.RunJob(progress, [&] { m_inner->Parse3DModelFile(path, name, globalId, progress); });
}

void IfcParserSafe::SetTessellationParameters(const TessellationParameters& parameters) {
  m_guard.RunJob(nullptr, [&] { m_inner->SetTessellationParameters(parameters); });
}

void IfcParserSafe::SetSolidStorage(IfcSolidStorage* solidStorage) {
  m_guard.RunJob(nullptr, [&] { m_inner->SetSolidStorage(solidStorage); });
}

void IfcParserSafe::SetStorage(IfcStorage* storage) {
  m_guard.RunJob(nullptr, [&] { m_inner->SetStorage(storage); });
}

void IfcParserSafe::SetMeshSimplificationParams(MeshSimplificationParams parameters) {
  m_guard.RunJob(nullptr, [&] { m_inner->SetMeshSimplificationParams(parameters); });
}

void IfcParserSafe::SetReinforcingBarSimplification(BarSimplificationParams parameters) {
  m_guard.RunJob(nullptr, [&] { m_inner->SetReinforcingBarSimplification(parameters); });
}

void IfcParserSafe::SetOptimizationParams(OptimizationParams parameters) {
  m_guard.RunJob(nullptr, [&] { m_inner->SetOptimizationParams(parameters); });
}

void IfcParserSafe::SetTessellationOptimizationParams(TessellationOptimizationParams parameters) {
  m_guard.RunJob(nullptr, [&] { m_inner->SetTessellationOptimizationParams(parameters); });
}

void IfcParserSafe::SetCheckSolidsMode(bool checkSolids) {
  m_guard.RunJob(nullptr, [&] { m_inner->SetCheckSolidsMode(checkSolids); });
}

}  // namespace Qostra
