#pragma once

#include <memory>

#include "Qostra/Clash/CollisionDetectorBVH.h"
#include "Qostra/Interfaces/IfcSolidStorage.h"

namespace ifcapi {
class IfcSolid;
}

namespace Qostra {

class CollisionDetectionContext;

// An empty list of types stands for every solid of that model.
struct CollisionDetectorImplParams {
  double tolerance = 0;
  std::vector<ifcapi::IfcType::Enum> firstTypes;
  std::vector<ifcapi::IfcType::Enum> secondTypes;
};

// What a run reads and never changes.
struct ClashDetectorData {
  std::array<double, 16> firstPlacement{};
  std::array<double, 16> secondPlacement{};
  std::shared_ptr<IfcSolidStorage> firstStorage;
  std::shared_ptr<IfcSolidStorage> secondStorage;
  CollisionDetectorBVH tree;                              // Of the second model, placed.
  std::vector<IfcDimensionsSolidStorageItem> firstBoxes;  // As they are stored.
  std::vector<std::string> secondIds;                     // In the host's order of the second model's boxes.
  // Their places in that order of those without a GlobalId or with a box that is not finite. The tree leaves them out.
  std::vector<size_t> secondBoxesUnreadable;
};

// The stored pieces of one element as one placed solid.
struct CdSolid {
  ifcapi::IfcType::Enum type = ifcapi::IfcType::UNDEFINED;
  std::shared_ptr<ifcapi::IfcSolid> solid;
};

// Tests two IFC models against each other, and reports each clashing pair of elements as soon as it is found.
class IfcClashDetector {
 public:
  virtual ~IfcClashDetector() = default;

  // 1 when the run completed, 0 when the host cancelled it. A failure is raised once all workers have stopped.
  virtual int DetectCollision(std::shared_ptr<CollisionDetectionContext> context,
                              std::shared_ptr<IfcSolidStorage> firstStorage,
                              std::shared_ptr<IfcSolidStorage> secondStorage);
  virtual int DetectCollisionInternal(const std::shared_ptr<CollisionDetectionContext>& context,
                                      const ClashDetectorData& data);

  void SetDetectorParams(CollisionDetectorImplParams params);

  std::vector<IfcDimensionsSolidStorageItem> GetDimensions(const std::shared_ptr<IfcSolidStorage>& storage,
                                                           const std::vector<ifcapi::IfcType::Enum>& types) const;

  // These two give null when no buffer holds a solid.
  std::unique_ptr<CdSolid> GetSolid(const std::string& globalId, const std::shared_ptr<IfcSolidStorage>& storage,
                                    const std::array<double, 16>& placement) const;
  std::unique_ptr<CdSolid> CreateSolid(const IfcSolidStorageItem& item, const std::array<double, 16>& placement) const;
  // The solids by GlobalId, after a flag that is false when the host cancelled on the way.
  std::pair<bool, std::map<std::string, CdSolid>> CreateSolids(
      const std::shared_ptr<CollisionDetectionContext>& context, const std::shared_ptr<IfcSolidStorage>& storage,
      const std::vector<ifcapi::IfcType::Enum>& types, const std::array<double, 16>& placement) const;
  static void UpdatePlacement(std::array<double, 16> placement, const std::shared_ptr<ifcapi::IfcSolid>& solid);

  // How many of `count` elements pass between two progress reports.
  static int GetProgressStep(int count);
  static bool IsIgnoredType(ifcapi::IfcType::Enum type);

 protected:
  double GetTolerance() const { return m_params.tolerance; }

 private:
  CollisionDetectorImplParams m_params;
};

}  // namespace Qostra
