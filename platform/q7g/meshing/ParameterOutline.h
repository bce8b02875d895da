#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "q7g/meshing/FaceBoundary.h"

namespace q7g {

// A point of a face with its parameters. The point may lie a little off the surface.
struct Site {
  MbCartPoint uv;
  MbCartPoint3D point;
};

// What one side of the parameter rectangle around a face is.
struct Border {
  enum class Kind {
    // The face does not reach beyond it, and no part of it bounds the face.
    kOpen,
    // The surface goes on at the opposite side.
    kCut,
    // All of it is one point.
    kPole,
    // The surface ends here, and the face with it.
    kRim,
  };

  Kind kind = Kind::kOpen;
  MbCartPoint3D pole;
};

// The boundary of a face in the parameter plane. It need not form loops there: it may end on a pole, and a segment
// takes the shorter way, over a cut if need be.
struct ParameterOutline {
  std::vector<Site> sites;
  // Numbers of sites. The face lies to the left.
  std::vector<std::array<uint32_t, 2>> segments;
  // Holds all sites.
  MbRect area;
  // For each axis the low and the high side.
  Border borders[2][2];
  // Whether the face has the surface's normal.
  bool sameSense = true;

  bool IsCut(int axis) const { return borders[axis][0].kind == Border::Kind::kCut; }
};

// Without a boundary the outline is that of the whole surface.
ParameterOutline OutlineFace(const MbFace& face, const FaceBoundary& boundary);
// A curve-bounded surface ends at its contours.
ParameterOutline OutlineSurface(const MbSurface& surface, const MbStepData& step);

// The equivalent of a difference of parameters that is nearest to 0. A period of 0 changes nothing.
inline double ShorterWay(double difference, double period) {
  // A chord over a pole differs by just half a period, and rounding must not decide its way now so, now so.
  constexpr double kNearlyHalf = 0.4993;
  return period > 0 ? difference - period * std::floor(difference / period + kNearlyHalf) : difference;
}

// The equivalent of the value from `start` to `start + period`.
inline double IntoPeriod(double value, double start, double period) {
  return std::clamp(value - period * std::floor((value - start) / period), start, start + period);
}

}  // namespace q7g
