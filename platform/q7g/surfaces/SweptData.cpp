#include "q7g/surfaces/SweptData.h"

#include "q7g/curves/PlaneCurves.h"

namespace {

// Turns an index through all regions into one within the region that it returns.
const MbSweptData::Region* Locate(const std::vector<MbSweptData::Region>& regions, size_t& index) {
  for (const MbSweptData::Region& region : regions) {
    if (index < region.contours.size()) return &region;
    index -= region.contours.size();
  }
  return nullptr;
}

}  // namespace

void MbSweptData::Transform(const MbMatrix& matrix) {
  for (Region& region : m_regions) {
    for (SPtr<MbContour>& contour : region.contours) contour = StaticCast<MbContour>(contour->Transformed(matrix));
  }
}

size_t MbSweptData::CurvesCount() const {
  size_t count = 0;
  for (const Region& region : m_regions) count += region.contours.size();
  return count;
}

SPtr<MbContour> MbSweptData::GetContour(size_t index) const {
  const Region* region = Locate(m_regions, index);
  return region ? region->contours[index] : nullptr;
}

SPtr<MbCurve3D> MbSweptData::GetCurve3D(size_t index) const {
  const Region* region = Locate(m_regions, index);
  return region ? Lift(*region->contours[index], region->placement) : nullptr;
}
