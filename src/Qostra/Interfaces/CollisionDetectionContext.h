#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Qostra/qostra.h"
#include "ZEQIfcTypes/ZEQIfcTypes.h"

namespace ZEQ {
class Tessellation;
}

namespace Qostra {

// The total of the progress reports that count models rather than elements.
inline constexpr int kModelCount = 2;

// The host's side of a clash run. One call at a time.
class CollisionDetectionContext {
 public:
  virtual ~CollisionDetectionContext() = default;

  virtual int GetFirstModelType() = 0;
  virtual int GetSecondModelType() = 0;
  // All zeros when the host gives none.
  virtual std::array<double, 16> GetFirstModelPlacement() = 0;
  virtual std::array<double, 16> GetSecondModelPlacement() = 0;
  // `stage` is a QostraCollisionStage.
  virtual bool ReportProgressAndGetIsCanceled(int total, int done, int found, int stage) = 0;
  // No mesh may be null.
  virtual bool ReportNewCollisionAndGetIsCanceled(const std::string& globalId1, const ifcapi::IfcType::Enum& type1,
                                                  const std::string& globalId2, const ifcapi::IfcType::Enum& type2,
                                                  const std::vector<std::shared_ptr<ZEQ::Tessellation>>& meshes,
                                                  bool isWeak) = 0;
};

}  // namespace Qostra
