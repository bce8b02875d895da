#include "Qostra/Clash/ClashCalculator.h"

#include "Qostra/Clash/ClashOperand.h"
#include "ZEQIfcReader/IfcProjectTree/IfcSolidImpl.h"
#include "ZEQKernel/Diagnostics.h"
#include "q7g/booleans/Booleans.h"

namespace Qostra {
namespace {

constexpr MbSNameMaker kBodyNames{509};

SPtr<MbSolid> CommonBody(const ClashLump& first, const ClashLump& second) {
  SPtr<MbSolid> body;
  if (!first.MayMeet(second)) return body;
  MbResultType code = BooleanResult(*second.solid, *first.solid, bo_Intersect, kBodyNames, body);
  // Faceted copies stand in for solids whose exact common body could not be made.
  if (code != rt_Success) code = FacetedIntersection(*second.solid, *first.solid, kBodyNames, body);
  ZEQ_CHECK(code == rt_Success);
  return body;
}

ClashResult Judge(SPtr<MbSolid> body, double tolerance) {
  if (!body) return {};
  const bool isWeak = ClashCalculator::IsWeakCollision(*body, tolerance);
  return {isWeak, ifcapi::TIfcSolidImpl::create(std::move(body))};
}

}  // namespace

ClashResult ClashCalculator::Calculate(const std::shared_ptr<ifcapi::IfcSolid>& first,
                                       const std::shared_ptr<ifcapi::IfcSolid>& second, double tolerance, bool, bool) {
  if (!first || !second || !first->GetSolid() || !second->GetSolid()) return {};
  return CalculateWithBooleanOperation(*first->GetSolid(), *second->GetSolid(), tolerance);
}

ClashResult ClashCalculator::CalculateWithBooleanOperation(const MbSolid& first, const MbSolid& second,
                                                           double tolerance) {
  return CalculateWithBooleanOperation(ClashOperand(first), ClashOperand(second), tolerance);
}

ClashResult ClashCalculator::CalculateWithBooleanOperation(const ClashOperand& first, const ClashOperand& second,
                                                           double tolerance) {
  std::vector<SPtr<MbSolid>> bodies;
  for (const ClashLump& lump : first.GetLumps()) {
    if (!lump.box.Intersect(second.GetBox())) continue;
    for (const ClashLump& other : second.GetLumps()) {
      if (SPtr<MbSolid> body = CommonBody(lump, other)) bodies.push_back(std::move(body));
    }
  }
  if (bodies.empty()) return {};
  SPtr<MbSolid> whole = bodies.front();
  if (bodies.size() > 1) UnionSolid(bodies, kBodyNames, whole);
  return Judge(std::move(whole), tolerance);
}

ClashResult ClashCalculator::CalculateSolidsClash(const MbSolid& first, const MbSolid& second, double tolerance, bool,
                                                  bool) {
  std::vector<MbShellsIntersectionData> data;
  if (!IsSolidsIntersection(first, MbMatrix3D(), second, MbMatrix3D(), data)) return {};
  return Judge(std::move(data.back().solid), tolerance);
}

bool ClashCalculator::IsWeakCollision(const MbSolid& body, double tolerance) {
  return IsWeakCollision(body.GetCube(), tolerance);
}

bool ClashCalculator::IsWeakCollision(const MbCube& box, double tolerance) {
  const MbVector3D size = box.GetSize();
  return std::min({size.x, size.y, size.z}) < tolerance;
}

}  // namespace Qostra
