/*
 * Works on plane faces as directed sides between indexed points: tests whether a point lies in a
 * face, picks a point well inside one, and joins loose sides into faces with holes. The work is
 * done in two dimensions, through a projection that keeps outer loops counter-clockwise. The
 * tracer collects sides, may cancel opposite pairs, then walks the sides into loops, sorts these
 * by the sign of their area and gives each hole to the tightest loop around it. Tracing empties
 * the list of sides, so one tracer can serve many faces in turn.
 */
#include "q7g/booleans/FaceRegions.h"

#include <algorithm>

namespace planar {
namespace {

constexpr double MbCartPoint3D::*kCoordinates[] = {&MbCartPoint3D::x, &MbCartPoint3D::y, &MbCartPoint3D::z};

// Buildings are full of halves and thirds, so a point at these fractions meets nothing by design.
constexpr double kOddFractionAlong = 0.41421356237;
constexpr double kOddFractionAcross = 0.47712125472;
constexpr Index kMostInnerPointTrials = 16;
constexpr size_t kUsualSideCount = 32;

// What the side from `a` to `b` adds to the winding number of `point`; exactly the negative for the opposite side.
int WindingOfSide(const MbCartPoint& a, const MbCartPoint& b, const MbCartPoint& point) {
  // A side covers its lower end but not its upper one, so a ray through a corner is counted once.
  // For a square from (0, 0) to (2, 2), the point (1, 0) is inside and (1, 2) is outside.
  const bool rises = a.y <= point.y;
  if (rises == (b.y <= point.y)) return 0;
  // Both directions of a side are computed from the same low end, so rounding cannot give two
  // neighbouring faces different answers.
  const MbCartPoint& low = rises ? a : b;
  const MbCartPoint& high = rises ? b : a;
  if (Cross(high - low, point - low) <= 0) return 0;
  return rises ? 1 : -1;
}

// Grows from -2 to 2 as the turn from `heading` to `next` goes from hard right to hard left.
double LeftTurn(const MbVector& heading, const MbVector& next) {
  // Orders directions without trigonometry, whatever their lengths. For heading (1, 0), next (0,
  // 3) gives 1 and next (-1, 1) gives 1.5.
  const double ahead = Dot(heading, next);
  const double left = Cross(heading, next);
  return std::copysign(1 - ahead / (std::abs(ahead) + std::abs(left)), left);
}

// How far the ray from a point on `side` runs inside the face, in lengths of `inward`; 0 when it meets nothing.
double FreeRun(const Points& points, const IndexedFaces& shape, const Face& face, Side side, const MbCartPoint3D& start,
               const MbVector3D& inward) {
  const MbVector3D along = Cross(inward, face.plane.normal);
  double run = Math::kHuge;
  shape.ForEachSide(face, [&](Index from, Index to) {
    const double before = Dot(points[from] - start, along);
    const double after = Dot(points[to] - start, along);
    // The ray starts on its own side, which rounding could report as a hit, so that side is left
    // out in either direction.
    if ((before < 0) == (after < 0) || Side{from, to} == side || Side{to, from} == side) return;
    // The side crosses the line of the ray where its distance is zero. Distances 3 and -1 put that
    // at 3 / 4 of the way. Crossings behind the start have no positive reach.
    const double reach = Dot(Lerp(points[from], points[to], before / (before - after)) - start, inward);
    if (reach > 0) run = std::min(run, reach);
  });
  return run < Math::kHuge ? run : 0;
}

}  // namespace

int DominantAxis(const MbVector3D& vector) {
  const double x = std::abs(vector.x), y = std::abs(vector.y), z = std::abs(vector.z);
  // Ties go to Z, then to Y, so equal components always give the same axis.
  if (z >= x && z >= y) return 2;
  return y >= x ? 1 : 0;
}

Projection::Projection(const MbVector3D& normal) {
  const int axis = DominantAxis(normal);
  // The cyclic order keeps the view right-handed, and the swap below does so for a normal that
  // points the other way. Normal (0, 0, 1) keeps x, y and (0, 0, -1) keeps y, x.
  m_first = kCoordinates[(axis + 1) % 3];
  m_second = kCoordinates[(axis + 2) % 3];
  if (normal[axis] < 0) std::swap(m_first, m_second);
}

int Winding(const Points& points, const IndexedFaces& shape, const Face& face, const Projection& project,
            const MbCartPoint3D& point) {
  const MbCartPoint flat = project(point);
  int winding = 0;
  shape.ForEachSide(
      face, [&](Index from, Index to) { winding += WindingOfSide(project(points[from]), project(points[to]), flat); });
  return winding;
}

MbCartPoint3D InnerPoint(const Points& points, const IndexedFaces& shape, const Face& face, double clearance) {
  const auto outer = shape.loops[face.loops.begin].Of(shape.corners);
  // Spreads at most 16 trials over the loop. With 40 corners the stride is 3, which gives 14
  // trials.
  const Index stride = 1 + Count(outer) / kMostInnerPointTrials;
  MbCartPoint3D best = points[outer.front()];
  double bestRoom = -1;
  // Stops at the first side with enough room, since the point is set a little under half of the
  // room away from it.
  for (Index at = 0; at < outer.size() && bestRoom < 2 * clearance; at += stride) {
    const Side side{outer[at], outer[(at + 1) % outer.size()]};
    const MbVector3D along = points[side.to] - points[side.from];
    const MbVector3D inward = Cross(face.plane.normal, along).Normalized();
    const MbCartPoint3D start = points[side.from] + along * kOddFractionAlong;
    const double run = FreeRun(points, shape, face, side, start, inward);
    // Bounded by the length of the side as well, so that a short side facing a wide space does not
    // count as roomy.
    const double room = std::min(run, along.Length());
    if (room <= bestRoom) continue;
    bestRoom = room;
    best = start + inward * (room * kOddFractionAcross);
  }
  return best;
}

RegionTracer::RegionTracer(const Points& points) : m_points(points) {
  m_sides.reserve(kUsualSideCount);
  m_corners.reserve(kUsualSideCount);
}

void RegionTracer::AddSidesOf(const IndexedFaces& shape, const Face& face) {
  shape.ForEachSide(face, [&](Index from, Index to) { AddSide({from, to}); });
}

void RegionTracer::CancelOpposites() {
  const auto undirected = [](const Side& side) { return std::min(side, side.Opposite()); };
  // Brings both directions of a side together, so comparing with the last one kept is enough. Of 3
  // to 5, 5 to 3 and 3 to 5, one 3 to 5 remains.
  std::ranges::sort(m_sides, {}, undirected);
  size_t kept = 0;
  for (const Side side : m_sides) {
    if (kept > 0 && m_sides[kept - 1] == side.Opposite()) {
      --kept;
    } else {
      m_sides[kept++] = side;
    }
  }
  m_sides.resize(kept);
}

bool RegionTracer::Trace(const Face& model, IndexedFaces& regions) {
  m_project = Projection(model.plane.normal);
  // NextSide searches by starting point, so this order is needed and must hold until the loops are
  // traced.
  std::ranges::sort(m_sides);
  m_isUsed.assign(m_sides.size(), false);
  m_corners.clear();
  m_outers.clear();
  m_holes.clear();
  bool isSound = true;
  for (Index side = 0; isSound && side < m_sides.size(); ++side) isSound = m_isUsed[side] || TraceLoop(side);
  // Cleared on failure too, and `regions` is still untouched if the trace fails. With no sides at
  // all, nothing is added and the trace succeeds.
  m_sides.clear();
  if (!isSound || !FindOuterLoops()) return false;

  auto hole = m_holes.begin();
  for (Index outer = 0; outer < m_outers.size(); ++outer) {
    regions.BeginFace(model.plane, model.source);
    regions.AddLoop(m_outers[outer].corners.Of(m_corners));
    // Holes are sorted by outer loop, so a single pass hands them out.
    for (; hole != m_holes.end() && hole->outer == outer; ++hole) regions.AddLoop(hole->corners.Of(m_corners));
  }
  return true;
}

// The hardest left turn keeps to one region. The way back is the last resort.
Index RegionTracer::NextSide(const Side& arriving) const {
  const auto leaving = std::ranges::equal_range(m_sides, arriving.to, {}, &Side::from);
  if (leaving.empty()) return kNone;
  const MbCartPoint corner = m_project(m_points[arriving.to]);
  const MbVector heading = corner - m_project(m_points[arriving.from]);
  const auto best = std::ranges::max_element(leaving, {}, [&](const Side& side) {
    // Turning straight back ranks below every real turn, so it is chosen only where no other side
    // leaves the corner.
    return side.to == arriving.from ? -Math::kHuge : LeftTurn(heading, m_project(m_points[side.to]) - corner);
  });
  return static_cast<Index>(best - m_sides.begin());
}

bool RegionTracer::TraceLoop(Index firstSide) {
  Range loop{Count(m_corners), Count(m_corners)};
  m_corners.push_back(m_sides[firstSide].from);
  Index side = firstSide;
  do {
    if (side == kNone || m_isUsed[side]) return false;
    m_isUsed[side] = true;
    // Going back over the side just walked removes its corner instead of adding one: 1, 2, 3
    // followed by the side 3 to 2 leaves 1, 2. The size test keeps out the corners of earlier
    // loops.
    const bool turnsBack = m_corners.size() >= loop.begin + 2 && m_corners.end()[-2] == m_sides[side].to;
    turnsBack ? m_corners.pop_back() : m_corners.push_back(m_sides[side].to);
    side = NextSide(m_sides[side]);
  } while (side != firstSide);

  // The last corner repeats the first. The loop may have started on a side that ends nowhere.
  loop.end = Count(m_corners) - 1;
  while (loop.Size() > 2 && m_corners[loop.begin + 1] == m_corners[loop.end - 1]) loop = {loop.begin + 1, loop.end - 1};
  if (loop.Size() > 2) MeasureLoop(loop);
  return true;
}

// Sums cross products about the first corner, which keeps the numbers small far from the origin.
// The closing side ends at the pivot and would add zero. A counter-clockwise unit square gives 2.
void RegionTracer::MeasureLoop(Range corners) {
  Loop loop{corners};
  const MbCartPoint pivot = m_project(m_points[m_corners[corners.begin]]);
  MbVector previous;
  for (const Index corner : corners.Of(m_corners)) {
    const MbCartPoint flat = m_project(m_points[corner]);
    loop.box.Add(flat);
    loop.doubleArea += Cross(previous, flat - pivot);
    previous = flat - pivot;
  }
  (loop.doubleArea > 0 ? m_outers : m_holes).push_back(loop);
}

bool RegionTracer::Encloses(const Loop& outer, Index point) const {
  const MbCartPoint flat = m_project(m_points[point]);
  int winding = 0;
  Index from = m_corners[outer.corners.end - 1];
  for (const Index to : outer.corners.Of(m_corners)) {
    // A loop through the corner itself does not enclose it, as when another region fills the hole.
    if (to == point) return false;
    winding += WindingOfSide(m_project(m_points[from]), m_project(m_points[to]), flat);
    from = to;
  }
  return winding != 0;
}

// Leaves the holes in the order of their outer loops.
bool RegionTracer::FindOuterLoops() {
  for (Loop& hole : m_holes) {
    for (Index outer = 0; outer < m_outers.size(); ++outer) {
      const Loop& loop = m_outers[outer];
      if (!loop.box.Intersect(hole.box)) continue;
      // Loops can be nested. Between enclosing loops with doubled areas 100 and 20, the hole
      // belongs to the one with 20.
      const bool isTighter = hole.outer == kNone || loop.doubleArea < m_outers[hole.outer].doubleArea;
      if (isTighter && Encloses(loop, m_corners[hole.corners.begin])) hole.outer = outer;
    }
    if (hole.outer == kNone) return false;
  }
  std::ranges::sort(m_holes, {}, [](const Loop& hole) { return std::pair(hole.outer, hole.corners.begin); });
  return true;
}

}  // namespace planar
