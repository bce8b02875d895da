#pragma once

#include <memory>

#include "q7g/values/Box.h"

class MbSolid;

namespace ifcapi {
class IfcSolid;
}

namespace Qostra {

class ClashOperand;

struct ClashResult {
  bool IsClash() const { return body && !isWeak; }

  bool isWeak = false;
  std::shared_ptr<ifcapi::IfcSolid> body;  // Null when the solids have no common body, or the kernel failed.
};

// Decides whether two solids clash. It changes neither, so that a solid can be in several tests at once.
class ClashCalculator {
 public:
  // The two flags have no effect.
  static ClashResult Calculate(const std::shared_ptr<ifcapi::IfcSolid>& first,
                               const std::shared_ptr<ifcapi::IfcSolid>& second, double tolerance, bool, bool);

  // A Boolean that fails writes a check line, and adds nothing to the body; nor does the film that solids which only
  // touch may leave.
  static ClashResult CalculateWithBooleanOperation(const MbSolid& first, const MbSolid& second, double tolerance);
  static ClashResult CalculateWithBooleanOperation(const ClashOperand& first, const ClashOperand& second,
                                                   double tolerance);

  // The same through the kernel's intersection test, which has no use for the two options.
  static ClashResult CalculateSolidsClash(const MbSolid& first, const MbSolid& second, double tolerance, bool, bool);

  // Whether the body is thinner than the tolerance along one of the world's axes.
  static bool IsWeakCollision(const MbSolid& body, double tolerance);
  static bool IsWeakCollision(const MbCube& box, double tolerance);
};

}  // namespace Qostra
