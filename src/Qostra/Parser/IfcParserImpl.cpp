/*
 * Runs the parsing jobs: read one or two IFC files, or import a 3D model, and pass the result on
 * for tessellation, comparison or sending. Each IFC file becomes an IfcObjects that lives on the
 * job's stack and must outlast the stage or DiffJob that refers to it. ReadOldFile and ReadNewFile
 * report progress and reader errors and throw when a file cannot be used, so a comparison starts
 * after both have passed.
 */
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

// Empty when there is no tree or no error, so the result can go into a progress report as it is.
std::string DescribeReaderErrors(const IfcObjects& file) {
  if (!file.tree || !file.tree->HasReaderErrors()) return {};
  return "Ifc parsing completed with errors. Ifc file is invalid: " + file.tree->GetReaderErrorMessages();
}

bool HasObjects(const IfcObjects& file) { return !file.structures.empty() || !file.elements.empty(); }

// A file that could not be opened, or that is no IFC at all, leaves the reader's complaints and nothing else.
bool HasReadingFailed(const IfcObjects& file) { return file.tree && file.tree->HasReaderErrors() && !HasObjects(file); }

}  // namespace

// Sets the property policy from the start, since GetIfcObjects dereferences it even if the host
// sets no options.
IfcParserImpl::IfcParserImpl() { SetOptimizationParams({}); }

IfcParserImpl::~IfcParserImpl() = default;

void IfcParserImpl::ParseIfcFile(const std::string& path, QostraProgress callback) const {
  if (path.empty()) return;
  const IfcObjects file = ReadNewFile(path, /*oldFile=*/nullptr, Progress(callback));
  TessellationStage stage(*this, file);
  for (const auto& [globalId, record] : file.elements) stage.Tessellate(*record.element);
}

void IfcParserImpl::ParseTwoIfcFiles(const std::string& oldPath, const std::string& newPath,
                                     QostraProgress callback) const {
  const Progress progress(callback);
  IfcObjects oldFile = ReadOldFile(oldPath, progress);
  // An empty old path gives an IfcObjects without a tree, which passes ReadOldFile; null tells
  // ReadNewFile that there is nothing to lose.
  IfcObjects newFile = ReadNewFile(newPath, oldPath.empty() ? nullptr : &oldFile, progress);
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
  // Thrown after the reading stage is reported as done, with the importer's own reason as the
  // message.
  if (result != cnv_Success) throw std::runtime_error(reason);
  SendModel(*this, model, name, globalId, progress);
  progress.Report(QOSTRA_STAGE_TESSELLATING, Progress::kDone);
}

IfcObjects IfcParserImpl::GetIfcObjects(const std::string& path) const { return {path, *m_propertyPolicy}; }

// Destroys the former policy, to which each IfcObjects keeps a reference, so it must not be called
// while a job is running.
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
  // Taken for empty, it would have every element sent again as new.
  if (HasReadingFailed(file)) throw std::runtime_error("Invalid old ifc file \"" + path + "\"");
  return file;
}

// The reader's complaints come before the failure, since they tell its cause.
IfcObjects IfcParserImpl::ReadNewFile(const std::string& path, const IfcObjects* oldFile,
                                      const Progress& progress) const {
  progress.Report(QOSTRA_STAGE_READING_NEW, 0);
  IfcObjects file = GetIfcObjects(path);
  const std::string errors = DescribeReaderErrors(file);
  // A file with errors but also with records is not a failure: it goes on, and its errors are
  // reported at the end.
  if (HasReadingFailed(file)) progress.Report(QOSTRA_STAGE_READING_NEW, Progress::kDone, errors);
  // Against an old file, an empty new one would look as if every object had been deleted.
  const bool losesEverything = oldFile && !HasObjects(file);
  // Likewise, if the old file had a spatial tree and the new one has just loose elements, the
  // whole structure would seem to be gone. The reverse, a tree that appears, is accepted.
  const bool losesTheTree = oldFile && oldFile->hasSpatialTree && !file.hasSpatialTree;
  // An empty path leaves no tree, so a new file is required even though an old one is not.
  if (!file.tree || HasReadingFailed(file) || losesEverything || losesTheTree) {
    throw std::runtime_error("Invalid ifc file");
  }
  progress.Report(QOSTRA_STAGE_READING_NEW, Progress::kDone, errors);
  return file;
}

}  // namespace Qostra
