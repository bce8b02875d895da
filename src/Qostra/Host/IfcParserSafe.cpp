/*
 * Forwards parser calls to the inner parser in two ways, by who must learn of a failure. Parsing
 * runs as a job, whose failure goes to the progress callback and not to the caller, as these
 * methods return nothing. Setters go through Install, whose failure reaches the caller as an
 * exception. Storages are held by a smart pointer until the moment the inner parser takes them.
 */
#include "Qostra/Host/IfcParserSafe.h"

#include <memory>
#include <stdexcept>

#include "Qostra/Interfaces/IfcSolidStorage.h"
#include "Qostra/Parser/IfcStorage.h"

namespace Qostra {

// A job is run with what the setters install, so a failure to install one fails the job: it raises what the setter
// raised, or the fault.
void IfcParserSafe::Install(exceptions::GuardedCall install) {
  // A fault comes back as a nonzero signal number and not as an exception, so it is turned into
  // one here; 0 means that the setter returned.
  if (const int signal = m_guard.RunForSignal(install); signal != 0) {
    throw std::runtime_error(exceptions::SignalText(signal));
  }
}

void IfcParserSafe::ParseIfcFile(const std::string& path, IfcSolidStorage* solidStorage, QostraProgress progress) {
  // `progress` is passed twice: the guard reports a failure to it, and the inner parser its own
  // progress.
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
  Install([&] { m_inner->SetTessellationParameters(parameters); });
}

void IfcParserSafe::SetSolidStorage(IfcSolidStorage* solidStorage) {
  // Taken over before Install, so that the storage is freed should the guard fail before the
  // setter is reached. The release happens inside the guarded call, as its argument: from then on
  // `owned` is null and cannot free the storage a second time.
  std::unique_ptr<IfcSolidStorage> owned(solidStorage);
  Install([&] { m_inner->SetSolidStorage(owned.release()); });
}

void IfcParserSafe::SetStorage(IfcStorage* storage) {
  std::unique_ptr<IfcStorage> owned(storage);
  // Released only within the guarded call, for the same reason as in SetSolidStorage.
  Install([&] { m_inner->SetStorage(owned.release()); });
}

void IfcParserSafe::SetMeshSimplificationParams(MeshSimplificationParams parameters) {
  Install([&] { m_inner->SetMeshSimplificationParams(parameters); });
}

void IfcParserSafe::SetReinforcingBarSimplification(BarSimplificationParams parameters) {
  Install([&] { m_inner->SetReinforcingBarSimplification(parameters); });
}

void IfcParserSafe::SetOptimizationParams(OptimizationParams parameters) {
  Install([&] { m_inner->SetOptimizationParams(parameters); });
}

void IfcParserSafe::SetTessellationOptimizationParams(TessellationOptimizationParams parameters) {
  Install([&] { m_inner->SetTessellationOptimizationParams(parameters); });
}

void IfcParserSafe::SetCheckSolidsMode(bool checkSolids) {
  Install([&] { m_inner->SetCheckSolidsMode(checkSolids); });
}

}  // namespace Qostra
