/*
 * Passes the host's calls on to IfcParserImpl, which holds the settings and storages and runs the
 * jobs. Settings and storages stay in force from one job to the next, so they are set before the
 * job that should use them. Storages arrive as raw pointers and are owned from then on, while
 * settings in the host's C-style form are first turned into strings and lists.
 */
#include "Qostra/Parser/IfcParser.h"

#include "Qostra/Interfaces/HostTypeList.h"
#include "Qostra/Interfaces/IfcSolidStorage.h"
#include "Qostra/Parser/IfcParserImpl.h"
#include "Qostra/Parser/IfcStorage.h"

namespace Qostra {
namespace {

// Takes ownership, so the caller must not delete the storage or hand it to another owner. Null
// keeps the present storage. Setting the same pointer again is skipped, because reset would delete
// the object and then keep the dead pointer.
template <class Storage>
void Adopt(Storage* storage, std::shared_ptr<Storage>& owner) {
  if (storage && storage != owner.get()) owner.reset(storage);
}

}  // namespace

IfcParser::IfcParser() : m_impl(std::make_shared<IfcParserImpl>()) {}

// Does nothing at all without a storage. The one given here replaces the former and is kept after
// the job. This overload tessellates each element directly, while the one without a storage goes
// through the comparison job.
void IfcParser::ParseIfcFile(const std::string& path, IfcSolidStorage* solidStorage, QostraProgress progress) {
  if (!solidStorage) return;
  SetSolidStorage(solidStorage);
  m_impl->ParseIfcFile(path, progress);
}

// An empty old path means that there is nothing to compare with, so the checks against an old file
// do not apply.
void IfcParser::ParseIfcFile(const std::string& path, QostraProgress progress) { ParseIfcFiles("", path, progress); }

void IfcParser::ParseTwoIfcFilesAndFindDiff(const std::string& oldPath, const std::string& newPath,
                                            QostraProgress progress) {
  ParseIfcFiles(oldPath, newPath, progress);
}

void IfcParser::ParseIfcFiles(const std::string& oldPath, const std::string& newPath, QostraProgress progress) {
  m_impl->ParseTwoIfcFiles(oldPath, newPath, progress);
}

void IfcParser::Parse3DModelFile(const std::string& path, const std::string& name, const std::string& globalId,
                                 QostraProgress progress) {
  m_impl->Parse3DModelFile(path, name, globalId, progress);
}

// Replaces every group of settings at once, so fields the host leaves at their defaults overwrite
// earlier values too.
void IfcParser::SetTessellationParameters(const TessellationParameters& parameters) {
  SetMeshSimplificationParams({.enabled = parameters.useMeshProcessor,
                               .fittingMode = parameters.fittingMode ? parameters.fittingMode : "",
                               .toleranceKind = parameters.toleranceKind,
                               .tolerance = parameters.tolerance,
                               .dumpMesh = parameters.dumpMesh,
                               .dumpFolder = parameters.dumpFolder ? parameters.dumpFolder : "",
                               .types = ToTypeList(parameters.meshTypes, parameters.meshTypeCount)});
  SetReinforcingBarSimplification({.enabled = parameters.simplifyBars,
                                   .maxDiameter = parameters.maxBarDiameter,
                                   .types = ToTypeList(parameters.barTypes, parameters.barTypeCount)});
  SetTessellationOptimizationParams({.deviation = parameters.deviation,
                                     .simplifyEdges = parameters.simplifyEdges,
                                     .edgeAngle = parameters.edgeAngle,
                                     .meshOnlyFaceSets = parameters.meshOnlyFaceSets});
  SetCheckSolidsMode(parameters.checkSolids);
  SetOptimizationParams(
      {.windowStandardColor = parameters.windowStandardColor, .skipEmptyProperties = parameters.skipEmptyProperties});
}

void IfcParser::SetSolidStorage(IfcSolidStorage* solidStorage) { Adopt(solidStorage, m_impl->solidStorage); }

void IfcParser::SetStorage(IfcStorage* storage) { Adopt(storage, m_impl->storage); }

void IfcParser::SetMeshSimplificationParams(MeshSimplificationParams parameters) {
  m_impl->meshSimplification = std::move(parameters);
}

void IfcParser::SetReinforcingBarSimplification(BarSimplificationParams parameters) {
  m_impl->barSimplification = std::move(parameters);
}

// Goes through a method, unlike its neighbours that assign a field, because the policy for empty
// properties has to change with it.
void IfcParser::SetOptimizationParams(OptimizationParams parameters) { m_impl->SetOptimizationParams(parameters); }

void IfcParser::SetTessellationOptimizationParams(TessellationOptimizationParams parameters) {
  m_impl->tessellationOptimization = parameters;
}

void IfcParser::SetCheckSolidsMode(bool checkSolids) { m_impl->checkSolids = checkSolids; }

MeshSimplificationParams IfcParser::GetMeshSimplificationParams() const { return m_impl->meshSimplification; }

BarSimplificationParams IfcParser::GetReinforcingBarSimplification() const { return m_impl->barSimplification; }

OptimizationParams IfcParser::GetOptimizationParams() const { return m_impl->GetOptimizationParams(); }

TessellationOptimizationParams IfcParser::GetTessellationOptimizationParams() const {
  return m_impl->tessellationOptimization;
}

}  // namespace Qostra
