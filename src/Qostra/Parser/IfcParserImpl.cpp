#include "Qostra/Parser/IfcParserImpl.h"

#include <stdexcept>

#include "Qostra/Parser/DiffJob.h"
#include "Qostra/Parser/IfcObjects.h"
#include "Qostra/Parser/ModelImport.h"
#include "Qostra/Parser/TessellationStage.h"
#include "Qostra/Properties/PropertyAddStrategy.h"
#include "ZEQIfcReader/IfcProjectTree/IfcProjectTree.h"
#include "q7g/exchange/Exchange.h"
#include "q7g/model/Model.h"

namespace Qostra {
namespace {

std::string DescribeReaderErrors(const IfcObjects& file) {
  if (!file.tree || !file.tree->HasReaderErrors()) return {};
  return "Ifc parsing completed with errors. Ifc file is invalid: " + file.tree->GetReaderErrorMessages();
}

}  // namespace

IfcParserImpl::IfcParserImpl() { SetOptimizationParams({}); }

IfcParserImpl::~IfcParserImpl() = default;

void IfcParserImpl::ParseIfcFile(const std::string& path, QostraProgress callback) const {
  if (path.empty()) return;
  const IfcObjects file = ReadNewFile(path, /*needsSpatialTree=*/false, Progress(callback));
  TessellationStage stage(*this, file);
  for (const auto& [globalId, record] : file.elements) stage.Tessellate(*record.element);
}

void IfcParserImpl::ParseTwoIfcFiles(const std::string& oldPath, const std::string& newPath,
                                     QostraProgress callback) const {
  const Progress progress(callback);
  IfcObjects oldFile = ReadOldFile(oldPath, progress);
  IfcObjects newFile = ReadNewFile(newPath, oldFile.hasSpatialTree, progress);
  DiffJob(*this, oldFile, newFile, progress).Run();
}

void IfcParserImpl::Parse3DModelFile(const std::string& path, const std::string& name, const std::string& globalId,
                                     QostraProgress callback) const {
  const Progress progress(callback);
  MbModel model;
  std::string reason;
  progress.Report(QOSTRA_STAGE_READING_NEW, 0);
  const MbeConvResType result = q7g::ImportFromFile(model, path, &reason);
  progress.Report(QOSTRA_STAGE_READING_NEW, Progress::kDone);
  progress.Report(QOSTRA_STAGE_TESSELLATING, 0);
  if (result != cnv_Success) throw std::runtime_error(reason);
  SendModel(*this, model, name, globalId, progress);
  progress.Report(QOSTRA_STAGE_TESSELLATING, Progress::kDone);
}

IfcObjects IfcParserImpl::GetIfcObjects(const std::string& path) const { return {path, *m_propertyPolicy}; }

void IfcParserImpl::SetOptimizationParams(OptimizationImplParams parameters) {
  if (parameters.skipEmptyProperties) {
    m_propertyPolicy = std::make_unique<DoNotAddEmptyPropertyStrategy>();
  } else {
    m_propertyPolicy = std::make_unique<AddEmptyPropertyStrategy>();
  }
  m_optimization = parameters;
}

TessellationCreatorParams IfcParserImpl::GetCreatorParams() const {
  return {barSimplification, meshSimplification, m_optimization, tessellationOptimization};
}

IfcObjects IfcParserImpl::ReadOldFile(const std::string& path, const Progress& progress) const {
  progress.Report(QOSTRA_STAGE_READING_OLD, 0);
  IfcObjects file = GetIfcObjects(path);
  progress.Report(QOSTRA_STAGE_READING_OLD, Progress::kDone, DescribeReaderErrors(file));
  return file;
}

IfcObjects IfcParserImpl::ReadNewFile(const std::string& path, bool needsSpatialTree, const Progress& progress) const {
  progress.Report(QOSTRA_STAGE_READING_NEW, 0);
  IfcObjects file = GetIfcObjects(path);
  const bool isEmpty = file.structures.empty() && file.elements.empty();
  if (isEmpty || (needsSpatialTree && !file.hasSpatialTree)) throw std::runtime_error("Invalid ifc file");
  progress.Report(QOSTRA_STAGE_READING_NEW, Progress::kDone, DescribeReaderErrors(file));
  return file;
}

}  // namespace Qostra
