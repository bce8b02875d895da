/*
 * Places stations along a curve and gives the motion that carries a section to them without twist,
 * built step by step from the motion of the station before.
 */
#include "q7g/construction/Spine.h"

#include <algorithm>

namespace {

constexpr double kTurnPerStation = Math::kPi / 24;
constexpr size_t kFewestSteps = 8;
constexpr size_t kMostSteps = 512;

}  // namespace

MbMatrix3D TurnBetween(const MbCartPoint3D& centre, const MbVector3D& from, const MbVector3D& to) {
  const MbVector3D normal = Cross(from, to);
  // For unit directions this length is the sine of the angle. Near zero the normal gives no axis:
  // equal directions need no turn, opposite ones a half turn about any perpendicular.
  if (normal.Length() > Math::angleEpsilon) return MbMatrix3D::Rotation({centre, normal}, Angle(from, to));
  return Dot(from, to) > 0 ? MbMatrix3D() : MbMatrix3D::Rotation({centre, from.Perpendicular()}, Math::kPi);
}

std::vector<SpineStation> StationsAlong(const MbCurve3D& curve) {
  size_t steps = 1;
  if (!curve.IsStraight()) {
    const size_t samples = curve.Sample(MbStepData(MbStepData::kByAngle, 0, kTurnPerStation)).size();
    steps = std::clamp(samples, kFewestSteps, kMostSteps);
  }
  std::vector<SpineStation> stations = {{curve.GetStartPoint(), curve.Tangent(curve.GetTMin()), {}}};
  for (size_t i = 1; i <= steps; ++i) {
    const double t = std::lerp(curve.GetTMin(), curve.GetTMax(), double(i) / double(steps));
    const SpineStation& last = stations.back();
    SpineStation next{curve.PointOn(t), curve.Tangent(t), {}};
    // Turning into the chord and out of it again is exact to a higher order than turning at once.
    const MbVector3D chord = next.point - last.point;
    const MbVector3D along = chord.Length() > Math::LengthEps ? chord.Normalized() : last.tangent;
    // Points multiply matrices from the left, so the factors act in reading order. The reference
    // to the last station must not be used after push_back, which may move it.
    next.motion = last.motion * TurnBetween(last.point, last.tangent, along) * MbMatrix3D::Translation(chord) *
                  TurnBetween(next.point, along, next.tangent);
    stations.push_back(next);
  }
  return stations;
}
