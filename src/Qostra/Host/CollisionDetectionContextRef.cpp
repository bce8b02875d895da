/*
 * Carries the clash detector's questions and reports to the host through the functions in m_host,
 * by way of CallHost and ReadFromHost. Enums, strings and meshes are turned into plain C values on
 * the way out, and placements into arrays of doubles on the way in. The two reporting methods give
 * back the host's answer, where true means cancel.
 */
#include "Qostra/Host/CollisionDetectionContextRef.h"

#include "Qostra/Host/HostCall.h"
#include "Qostra/Host/HostMemory.h"
#include "Qostra/Host/ModelMesh.h"
#include "Qostra/Host/ReadFromHost.h"

namespace Qostra {
namespace {

std::array<double, 16> Widen(const TModelPlacement& placement) {
  std::array<double, 16> values{};
  // A placement without values becomes sixteen zeros, not an identity matrix.
  if (placement.values) std::copy_n(placement.values, values.size(), values.begin());
  return values;
}

}  // namespace

int CollisionDetectionContextRef::GetFirstModelType() { return CallHost(m_host.getFirstModelType); }

int CollisionDetectionContextRef::GetSecondModelType() { return CallHost(m_host.getSecondModelType); }

std::array<double, 16> CollisionDetectionContextRef::GetFirstModelPlacement() {
  return ReadPlacement(m_host.getFirstModelPlacement);
}

std::array<double, 16> CollisionDetectionContextRef::GetSecondModelPlacement() {
  return ReadPlacement(m_host.getSecondModelPlacement);
}

bool CollisionDetectionContextRef::ReportProgressAndGetIsCanceled(int total, int done, int found, int stage) {
  return CallHost(m_host.progress, total, done, found, stage);
}

bool CollisionDetectionContextRef::ReportNewCollisionAndGetIsCanceled(
    const std::string& globalId1, const ifcapi::IfcType::Enum& type1, const std::string& globalId2,
    const ifcapi::IfcType::Enum& type2, const std::vector<std::shared_ptr<ZEQ::Tessellation>>& meshes, bool isWeak) {
  // Declared ahead of the call so that what Transform makes for the host lives until CallHost has
  // returned. The two c_str pointers are likewise lent for the call only.
  HostMemory memory;
  return CallHost(m_host.reportCollision, globalId1.c_str(), static_cast<int>(type1), globalId2.c_str(),
                  static_cast<int>(type2), memory.Transform(meshes, CreateTModelMesh), ToHostCount(meshes.size()),
                  isWeak);
}

std::array<double, 16> CollisionDetectionContextRef::ReadPlacement(QostraGetModelPlacement get) const {
  // The buffer must live until ReadFromHost returns. The result is a separate array, so nothing
  // refers to the buffer afterwards.
  std::array<float, 16> values{};
  return ReadFromHost({values.data()}, get, Widen, m_host.releaseModelPlacement);
}

}  // namespace Qostra
