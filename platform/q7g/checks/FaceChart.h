#pragma once

#include <vector>

#include "q7g/booleans/BoxSearch.h"
#include "q7g/meshing/ParameterOutline.h"

namespace q7g {

// A face in the parameter plane of its surface, explored along parameter lines. Seams are no part of its boundary.
class FaceChart {
 public:
  // A chord of the boundary. The face lies to its left, and it never jumps over a cut.
  struct Side {
    MbCartPoint from;
    MbCartPoint to;
    // In space.
    double length;
  };
  // Where a ray meets a side.
  struct Hit {
    // In parameters.
    double distance;
    bool entersFace;
    const Side* side;
  };

  // The face must have a surface, and outlive the chart.
  FaceChart(const MbFace& face, const MbStepData& step);

  size_t LoopCount() const { return m_loopStarts.size() - 1; }
  std::span<const Side> SidesOfLoop(size_t loop) const {
    return std::span(m_sides).subspan(m_loopStarts[loop], m_loopStarts[loop + 1] - m_loopStarts[loop]);
  }

  // The hits, nearest first, of the ray along an axis, up or down. On a closed axis it goes once around.
  std::vector<Hit> CastRay(const MbCartPoint& start, int axis, bool upwards);
  // Whether the face may go on where that ray meets no side: up to a pole, or all around.
  bool MayGoOn(int axis, bool upwards) const { return m_borders[axis][upwards].kind != Border::Kind::kOpen; }
  bool Contains(MbCartPoint uv);

 private:
  void AddSides(const ParameterOutline& outline, std::span<const uint32_t> loopEnds);
  void AddHits(const MbCartPoint& start, int axis, bool upwards, std::vector<Hit>& hits);

  const MbSurface& m_surface;
  MbRect m_area;
  Border m_borders[2][2];
  // 0 on an axis that the face does not go around.
  MbVector m_periods;
  std::vector<Side> m_sides;
  std::vector<size_t> m_loopStarts{0};
  planar::BoxSearch m_search;
};

}  // namespace q7g
