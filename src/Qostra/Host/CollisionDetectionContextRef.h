/*
 * Lets the detector use a host's table of C functions as a CollisionDetectionContext: each
 * override forwards to one function of the table, and both placements go through ReadPlacement. It
 * has no state but the table.
 */
#pragma once

#include "Qostra/Host/HostTables.h"
#include "Qostra/Interfaces/CollisionDetectionContext.h"

namespace Qostra {

// A host's complete collision-context table.
class CollisionDetectionContextRef final : public CollisionDetectionContext {
 public:
  explicit CollisionDetectionContextRef(BimCollisionDetectionContext host) : m_host(host) {}

  int GetFirstModelType() override;
  int GetSecondModelType() override;
  std::array<double, 16> GetFirstModelPlacement() override;
  std::array<double, 16> GetSecondModelPlacement() override;
  bool ReportProgressAndGetIsCanceled(int total, int done, int found, int stage) override;
  bool ReportNewCollisionAndGetIsCanceled(const std::string& globalId1, const ifcapi::IfcType::Enum& type1,
                                          const std::string& globalId2, const ifcapi::IfcType::Enum& type2,
                                          const std::vector<std::shared_ptr<ZEQ::Tessellation>>& meshes,
                                          bool isWeak) override;

 private:
  std::array<double, 16> ReadPlacement(QostraGetModelPlacement get) const;

  // A copy, so the table given to the constructor may go away. The functions that it points to
  // must stay callable for as long as this object is used.
  BimCollisionDetectionContext m_host;
};

}  // namespace Qostra
