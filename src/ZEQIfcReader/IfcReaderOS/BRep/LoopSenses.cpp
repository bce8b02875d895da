#include "ZEQIfcReader/IfcReaderOS/BRep/LoopSenses.h"

#include <algorithm>

#include "ZEQIfcReader/IfcReaderOS/BRep/LoopCurves.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace ZEQ::brep {
namespace {

using Polygon = std::vector<MbCartPoint>;
using Pole = MbSurface::Pole;

constexpr double kPolygonSag = 0.1;
// The share of a closed surface below which a part counts as clearly the smaller one.
constexpr double kSmallPart = 0.4;
// Relative to the size of the face: an area that has no sign, and the distance at which a vertex lies in a pole.
constexpr double kNoArea = 1e-9;
constexpr double kPoleReach = 1e-3;

double Magnitude(double value) { return std::abs(value); }

// The loop of the largest area is the outer one. It runs counter-clockwise, and the holes run the other way.
LoopSenses SensesOfAreas(const std::vector<double>& areas, double leastArea) {
  LoopSenses senses;
  senses.outerLoop = std::ranges::max_element(areas, {}, Magnitude) - areas.begin();
  for (size_t loop = 0; loop < areas.size(); ++loop) {
    const int turn = (areas[loop] > leastArea) - (areas[loop] < -leastArea);
    senses.ofLoop.push_back(loop == senses.outerLoop ? turn : -turn);
  }
  return senses;
}

LoopSenses SensesOnPlane(const MbPlane& plane, std::span<const MbLoop> loops) {
  std::vector<double> areas;
  for (const MbLoop& loop : loops) {
    areas.push_back(Dot(WindingVector(loop.Sample(MbStepData(MbStepData::kByAngle, 0))), plane.GetNormal()));
  }
  return SensesOfAreas(areas, 0);
}

// The loops of a face in the parameter plane of a curved surface. The area of a loop is measured from a base line, on
// which the parameter `m_across` is constant. That serves rings, which go around the surface, as well as closed
// polygons; and with a pole for the base line it does not matter where a loop meets or leaves that pole.
class ParameterLoops {
 public:
  ParameterLoops(const MbSurface& surface, std::span<const MbLoop> loops, std::span<const MbCartPoint3D> apexes)
      : m_surface(surface), m_poles(surface.GetPoles()) {
    for (const MbLoop& loop : loops) AddPolygon(loop);
    ChooseAxis();
    FindTouchedPoles(loops, apexes);
    m_ringCount =
        std::ranges::count_if(m_polygons, [&](const Polygon& polygon) { return GoesAround(polygon, Along()); });
  }

  LoopSenses Senses() const {
    if (m_box.IsEmpty()) return {std::vector<int>(m_polygons.size())};
    const double base = BaseLine();
    std::vector<double> areas;
    for (const Polygon& polygon : m_polygons) areas.push_back(AreaFrom(base, polygon));
    LoopSenses senses = SensesOfAreas(areas, kNoArea * m_box.GetSize().x * m_box.GetSize().y);
    senses.isCertain = IsCertain();
    if (senses.isCertain) return senses;

    double covered = 0;
    for (size_t loop = 0; loop < areas.size(); ++loop) {
      covered += loop == senses.outerLoop ? std::abs(areas[loop]) : -std::abs(areas[loop]);
      const bool isTied = m_ringCount == 2 ? GoesAround(m_polygons[loop], Along()) : loop == senses.outerLoop;
      if (!isTied) senses.ofLoop[loop] = 0;
    }
    const MbVector whole = m_surface.GetRange().GetSize();
    senses.isLikely = covered < kSmallPart * whole.x * whole.y;
    return senses;
  }

 private:
  int Along() const { return 1 - m_across; }

  double Step(double from, double to, int axis) const {
    const double period = m_surface.GetPeriod(axis);
    return period > 0 ? std::remainder(to - from, period) : to - from;
  }

  // Each polygon lies in the period that is nearest to the first one.
  void AddPolygon(const MbLoop& loop) {
    LoopCurves curves = GetLoopCurves(loop, m_surface);
    FixFaceLoopParamCurves(curves, m_surface);
    Polygon& polygon = m_polygons.emplace_back(calculatePolygon(curves, kPolygonSag));
    if (polygon.empty()) return;
    MbVector shift;
    for (int axis = 0; axis < 2 && !m_box.IsEmpty(); ++axis) {
      const double centre = m_box.GetCentre()[axis];
      shift[axis] = centre + Step(centre, polygon[0][axis], axis) - polygon[0][axis];
    }
    for (MbCartPoint& point : polygon) m_box.Add(point += shift);
  }

  bool GoesAround(const Polygon& polygon, int axis) const {
    double advance = 0;
    for (size_t i = 0; i < polygon.size(); ++i)
      advance += Step(polygon[i][axis], polygon[(i + 1) % polygon.size()][axis], axis);
    return m_surface.IsPeriodic(axis) && std::abs(advance) > m_surface.GetPeriod(axis) / 2;
  }

  void ChooseAxis() {
    const auto goesAroundV = [&](const Polygon& polygon) { return GoesAround(polygon, MbSurface::kV); };
    if (std::ranges::any_of(m_polygons, goesAroundV)) {
      m_across = MbSurface::kU;
    } else if (!m_poles.empty()) {
      m_across = m_poles.front().axis;
    }
    std::erase_if(m_poles, [&](const Pole& pole) { return pole.axis != m_across; });
  }

  void FindTouchedPoles(std::span<const MbLoop> loops, std::span<const MbCartPoint3D> apexes) {
    if (m_poles.empty()) return;
    std::vector<MbCartPoint3D> points(apexes.begin(), apexes.end());
    for (const MbLoop& loop : loops)
      std::ranges::copy(loop.Sample(MbStepData(MbStepData::kByAngle, 0)), std::back_inserter(points));
    MbCube box;
    for (const MbCartPoint3D& point : points) box.Add(point);
    for (const Pole& pole : m_poles) {
      const auto isAtPole = [&](const MbCartPoint3D& point) {
        return Distance(point, pole.point) < kPoleReach * box.GetDiagonal();
      };
      if (std::ranges::any_of(points, isAtPole)) m_touched.push_back(pole);
    }
  }

  double BaseLine() const {
    const double centre = m_box.GetCentre()[m_across];
    const std::vector<Pole>& poles = m_touched.empty() ? m_poles : m_touched;
    if (poles.empty() || (m_touched.empty() && m_ringCount != 1))
      return m_box.pmin[m_across] - m_box.GetSize()[m_across];
    const auto offsetOf = [&](const Pole& pole) { return Step(centre, pole.value, m_across); };
    return centre + offsetOf(std::ranges::min(poles, {}, [&](const Pole& pole) { return std::abs(offsetOf(pole)); }));
  }

  // Positive for a counter-clockwise polygon.
  double AreaFrom(double base, const Polygon& polygon) const {
    double area = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
      const MbCartPoint &from = polygon[i], &to = polygon[(i + 1) % polygon.size()];
      area += ((from[m_across] + to[m_across]) / 2 - base) * Step(from[Along()], to[Along()], Along());
    }
    return m_across == MbSurface::kU ? area : -area;
  }

  bool IsCertain() const {
    if (m_touched.size() > 1) return !m_surface.IsPeriodic(Along());
    if (m_touched.size() == 1) return true;
    if (m_ringCount == 0) return m_surface.IsA() != MbeSurfaceType::Sphere;
    if (m_surface.IsPeriodic(m_across)) return false;
    return m_ringCount == 2 || m_poles.size() == 1;
  }

  const MbSurface& m_surface;
  std::vector<Pole> m_poles;
  std::vector<Pole> m_touched;
  std::vector<Polygon> m_polygons;
  MbRect m_box;
  int m_across = MbSurface::kV;
  ptrdiff_t m_ringCount = 0;
};

}  // namespace

LoopSenses FindLoopSenses(const MbSurface& surface, std::span<const MbLoop> loops,
                          std::span<const MbCartPoint3D> apexes) {
  if (loops.empty()) return {};
  if (const auto* plane = surface.As<MbPlane>()) return SensesOnPlane(*plane, loops);
  return ParameterLoops(surface, loops, apexes).Senses();
}

}  // namespace ZEQ::brep
