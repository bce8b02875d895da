#pragma once

#include "q7g/curves/Contour.h"
#include "q7g/values/Placement.h"

// The wall that a sweep gives to its section, on the left and on the right of it. With both 0 there is none.
struct SweptValuesAndSides {
  double thickness1 = 0;
  double thickness2 = 0;
};

// The section of a sweep: regions, each in the XY plane of its placement. Contours run either way and may be open.
class MbSweptData {
 public:
  struct Region {
    MbPlacement3D placement;
    // The outer contour, then the holes.
    std::vector<SPtr<MbContour>> contours;
  };

  MbSweptData() = default;
  MbSweptData(const MbPlacement3D& placement, SPtr<MbContour> contour) { AddData(placement, {std::move(contour)}); }
  MbSweptData(const MbPlacement3D& placement, std::vector<SPtr<MbContour>> contours) {
    AddData(placement, std::move(contours));
  }

  // Adds a region, unless there is no contour.
  void AddData(const MbPlacement3D& placement, std::vector<SPtr<MbContour>> contours) {
    if (!contours.empty()) m_regions.push_back({placement, std::move(contours)});
  }
  // Maps every contour within its plane.
  void Transform(const MbMatrix& matrix);

  const std::vector<Region>& GetRegions() const { return m_regions; }
  // These count through the contours of all regions. An index beyond them gives null.
  size_t CurvesCount() const;
  SPtr<MbContour> GetContour(size_t index) const;
  SPtr<MbCurve3D> GetCurve3D(size_t index) const;

 private:
  std::vector<Region> m_regions;
};
