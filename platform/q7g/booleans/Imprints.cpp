/*
 * Works out where the faces of two operands mark each other, starting from the points they have in
 * common. Those points are grouped by pair of faces, and each group yields either an overlay,
 * where the faces lie flat on each other, or cuts along the line in which they cross. Cuts are
 * kept for each operand separately, and only where they run inside its face. Both lists come out
 * sorted, the cuts without duplicates.
 */
#include "q7g/booleans/Imprints.h"

#include <algorithm>

namespace planar {
namespace {

// Faces whose angle has a larger sine never lie flat on each other.
constexpr double kSteepestOverlay = 0.05;
// Points on one line stray from it by no more than this many tolerances.
constexpr double kWidthOfLine = 2;

struct CommonPoint {
  std::array<Index, 2> faces;
  Index point;
};

// The face of the first operand takes the high half, so sorting puts equal pairs next to each
// other: faces 2 and 5 give 2 * 2^32 + 5.
uint64_t FacePairOf(const CommonPoint& common) { return uint64_t{common.faces[0]} << 32 | common.faces[1]; }

std::vector<CommonPoint> ListByFacePair(const Contacts& contacts) {
  const std::vector<Incidence>& seconds = contacts.operands[1].incidences;
  std::vector<CommonPoint> common;
  common.reserve(3 * seconds.size());
  auto run = seconds.begin();
  // Walks both lists in step, which requires them sorted by point. `run` stays at the start of a
  // point's entries, so that each further face of the first operand meets them all again: 2 faces
  // against 3 at one point give 6 entries.
  for (const Incidence& first : contacts.operands[0].incidences) {
    while (run != seconds.end() && run->point < first.point) ++run;
    for (auto second = run; second != seconds.end() && second->point == first.point; ++second) {
      common.push_back({{first.face, second->face}, first.point});
    }
  }
  std::ranges::sort(common, {}, FacePairOf);
  return common;
}

// A line through two of the points that are about as far apart as any.
Side WidestSpan(const Points& points, std::span<const CommonPoint> common) {
  const auto furthestFrom = [&](Index point) {
    const auto distance = [&](const CommonPoint& other) { return Distance2(points[point], points[other.point]); };
    return std::ranges::max_element(common, {}, distance)->point;
  };
  // Two sweeps instead of comparing all pairs: the point furthest from an arbitrary one, then the
  // point furthest from that. The list must not be empty.
  const Index end = furthestFrom(common.front().point);
  return {furthestFrom(end), end};
}

bool LieFlat(const Contacts& contacts, std::span<const CommonPoint> common, Side span, double tolerance) {
  const Points& points = contacts.points;
  const auto normalOf = [&](int side) {
    return contacts.operands[side].shape.faces[common.front().faces[side]].plane.normal;
  };
  const double sine = Cross(normalOf(0), normalOf(1)).Length();
  if (common.size() < 3 || sine > kSteepestOverlay) return false;
  // The faces part by no more than the tolerance over the whole span, for example by 0.0005 with a
  // sine of 0.0001 and a span of 5. If they part by more, they still lie flat when some common
  // point is well off the line, since faces that cross share only a line. Opposite normals have
  // the same sine, so both kinds of overlay pass.
  if (sine * Distance(points[span.from], points[span.to]) <= tolerance) return true;
  return std::ranges::any_of(common, [&](const CommonPoint& other) {
    return DistanceToSegment(points[span.from], points[span.to], points[other.point]) > kWidthOfLine * tolerance;
  });
}

enum class Course { kOutside, kAlongSide, kInside };

Course CourseOf(const Points& points, const IndexedFaces& shape, const Face& face, Side stretch) {
  bool isSide = false;
  shape.ForEachSide(face, [&](Index from, Index to) {
    isSide |= Side{from, to} == stretch || Side{to, from} == stretch;
  });
  // Sides are settled first, because their middle lies right on the border of the face. For the
  // rest, the middle speaks for the whole stretch, so no border may be crossed between its two
  // ends.
  if (isSide) return Course::kAlongSide;
  const MbCartPoint3D middle = Lerp(points[stretch.from], points[stretch.to], 0.5);
  return Contains(points, shape, face, middle) ? Course::kInside : Course::kOutside;
}

void CutIfOnBoth(const Contacts& contacts, const std::array<Index, 2>& faces, Side stretch,
                 std::array<Imprint, 2>& imprints) {
  Course courses[2];
  for (const int side : {0, 1}) {
    const IndexedFaces& shape = contacts.operands[side].shape;
    courses[side] = CourseOf(contacts.points, shape, shape.faces[faces[side]], stretch);
    // Nothing has been written yet, so a stretch outside either face leaves no trace in the
    // imprint of the other.
    if (courses[side] == Course::kOutside) return;
  }
  for (const int side : {0, 1}) {
    if (courses[side] != Course::kInside) continue;
    // A stretch has one fixed direction here, whichever compares less, so that finding it again
    // the other way round gives an equal cut.
    imprints[side].cuts.push_back({faces[side], std::min(stretch, stretch.Opposite())});
  }
}

// An overlay needs no cuts of its own: where it ends, a face that leaves the plane makes one.
void ImprintFacePair(const Contacts& contacts, std::span<CommonPoint> common, double tolerance,
                     std::array<Imprint, 2>& imprints) {
  const Points& points = contacts.points;
  const std::array<Index, 2> faces = common.front().faces;
  if (common.size() > 2) {
    const Side span = WidestSpan(points, common);
    if (LieFlat(contacts, common, span, tolerance)) {
      for (const int side : {0, 1}) imprints[side].overlays.push_back({faces[side], faces[1 - side]});
      return;
    }
    // Sorted along the span, neighbouring points bound the stretches tested below. Two points need
    // no order, and a single one makes no stretch.
    std::ranges::sort(common, {}, [&](const CommonPoint& other) {
      return Dot(points[other.point] - points[span.from], points[span.to] - points[span.from]);
    });
  }
  for (size_t at = 1; at < common.size(); ++at) {
    CutIfOnBoth(contacts, faces, {common[at - 1].point, common[at].point}, imprints);
  }
}

}  // namespace

std::array<Imprint, 2> FindImprints(const Contacts& contacts, double tolerance) {
  std::array<Imprint, 2> imprints;
  std::vector<CommonPoint> common = ListByFacePair(contacts);
  for (Imprint& imprint : imprints) imprint.cuts.reserve(common.size() / 2);
  // Sorting has made each pair of faces one unbroken run, so every pair is handled exactly once.
  for (auto first = common.begin(); first != common.end();) {
    const auto last =
        std::find_if(first, common.end(), [&](const CommonPoint& other) { return other.faces != first->faces; });
    ImprintFacePair(contacts, {first, last}, tolerance, imprints);
    first = last;
  }
  for (Imprint& imprint : imprints) {
    std::ranges::sort(imprint.cuts);
    // The same cut can come from several pairs, as when two faces of the other operand share an
    // edge that lies inside this face. `unique` needs the sorting before it.
    imprint.cuts.erase(std::ranges::unique(imprint.cuts).begin(), imprint.cuts.end());
    std::ranges::sort(imprint.overlays);
  }
  return imprints;
}

}  // namespace planar
