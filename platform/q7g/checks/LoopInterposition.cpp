// From a side of a loop, a ray into the face must leave it at the next side, and a ray away from it must enter it.
#include <algorithm>

#include "q7g/checks/Checks.h"
#include "q7g/checks/FaceChart.h"
#include "q7g/curves/Sampling.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace {

using q7g::FaceChart;

constexpr size_t kMostProbesPerLoop = 64;
// No simple fraction, so that a ray meets no corner of a regular figure.
constexpr double kProbeShare = 0.4472135954999579;
constexpr double kFinestTurn = Math::kTwoPi / MbStepData::kMostSteps;

class LoopProber {
 public:
  // `bulge` is how far a side may lie from its curve, as a share of its length. Sides nearer than that decide nothing.
  LoopProber(const MbFace& face, double turn, double bulge)
      : m_surface(*face.GetSurface()), m_chart(face, q7g::StepsOfAngle(turn)), m_bulge(bulge) {}

  bool AreAllSound() {
    for (size_t loop = 0; loop < m_chart.LoopCount(); ++loop) {
      const auto sides = m_chart.SidesOfLoop(loop);
      for (size_t i = 0; i < sides.size(); i += 1 + sides.size() / kMostProbesPerLoop) {
        if (!IsSound(sides[i])) return false;
      }
    }
    return true;
  }

 private:
  // A parameter line across a side. Its speed turns parameters into lengths.
  struct Probe {
    const FaceChart::Side& side;
    MbCartPoint start;
    int axis;
    double speed;
  };

  bool IsSound(const FaceChart::Side& side) {
    const MbCartPoint start = Lerp(side.from, side.to, kProbeShare);
    const auto [du, dv] = m_surface.DerivativesOn(start);
    const MbVector way = side.to - side.from;
    const bool runsAlongU = std::abs(way.x) * du.Length() > std::abs(way.y) * dv.Length();
    const Probe probe{side, start, runsAlongU ? MbSurface::kV : MbSurface::kU, (runsAlongU ? dv : du).Length()};
    const bool isFaceAbove = runsAlongU ? way.x > 0 : way.y < 0;
    std::vector<FaceChart::Hit> inwards = Cast(probe, isFaceAbove), outwards = Cast(probe, !isFaceAbove);
    if (IsBesideStart(probe, inwards) || IsBesideStart(probe, outwards)) return true;
    if (inwards.empty() && !m_chart.MayGoOn(probe.axis, isFaceAbove)) return false;
    return MayStartWith(probe, inwards, false) && MayStartWith(probe, outwards, true);
  }

  std::vector<FaceChart::Hit> Cast(const Probe& probe, bool upwards) {
    std::vector<FaceChart::Hit> hits = m_chart.CastRay(probe.start, probe.axis, upwards);
    std::erase_if(hits, [&](const FaceChart::Hit& hit) { return hit.side == &probe.side; });
    return hits;
  }

  bool AreTooNear(double gap, const FaceChart::Side& a, const FaceChart::Side& b) const {
    return gap <= m_bulge * std::max(a.length, b.length) + Math::metricNear;
  }
  bool IsBesideStart(const Probe& probe, std::span<const FaceChart::Hit> hits) const {
    return !hits.empty() && AreTooNear(hits[0].distance * probe.speed, probe.side, *hits[0].side);
  }
  bool MayStartWith(const Probe& probe, std::span<const FaceChart::Hit> hits, bool entry) const {
    if (hits.empty() || hits[0].entersFace == entry) return true;
    return hits.size() > 1 &&
           AreTooNear((hits[1].distance - hits[0].distance) * probe.speed, *hits[0].side, *hits[1].side);
  }

  const MbSurface& m_surface;
  FaceChart m_chart;
  double m_bulge;
};

// Rays accept an outer loop in any place of the list, and several of them.
bool HasLaterOuterLoop(const MbFace& planarFace) {
  const MbFace::Loops& loops = planarFace.GetLoops();
  const auto outer = std::ranges::find_if(loops, [](const MbLoop& loop) { return !loop.edges.empty(); });
  return outer != loops.end() && std::any_of(outer + 1, loops.end(), [&](const MbLoop& loop) {
           const MbVector3D winding = WindingVector(loop.Sample(q7g::StepsOfAngle(Math::deviateSag)));
           return Dot(winding, planarFace.GetPlaneNormal()) > Math::LengthEps;
         });
}

}  // namespace

bool CheckLoopsInterposition(const MbFace& face) {
  if (!face.GetSurface() || face.GetLoops().empty()) return true;
  if (face.IsPlanar() && HasLaterOuterLoop(face)) return false;
  if (LoopProber(face, Math::deviateSag, 0).AreAllSound()) return true;
  // Coarse chords of curves that lie close together may be in the wrong order.
  return !face.IsPolygon() && LoopProber(face, kFinestTurn, kFinestTurn / 2).AreAllSound();
}
