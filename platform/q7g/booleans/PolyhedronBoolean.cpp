#include "q7g/booleans/PolyhedronBoolean.h"

#include <algorithm>

#include "q7g/booleans/FaceSelection.h"

namespace planar {
namespace {

// Exporters write about six digits.
constexpr double kToleranceOfSize = 3e-6;
constexpr double kMostToleranceOfSmaller = 1e-4;
constexpr double kRoundingOfCoordinates = 1e-14;

struct Attempt {
  double toleranceFactor;
  bool mayTouchItself;
};
// Contacts contradict each other only when some distance is close to the tolerance, so another tolerance mostly helps.
constexpr double kLargestToleranceFactor = 25;
constexpr Attempt kAttempts[] = {
    {1, false}, {1, true}, {5, true}, {0.1, false}, {kLargestToleranceFactor, true}, {0.005, true}, {0.0002, false}};
// Planes whose normals part by a smaller sine fix a point no better than one of them.
constexpr double kIndependentPlanes = 1e-2;
// Points that lie on their faces to this part of the tolerance need no settling.
constexpr double kSettledOfTolerance = 1e-3;

// The pieces that an operation keeps of each operand.
constexpr std::array<int, 2> WantedPositions(Operation operation) {
  switch (operation) {
    case Operation::kUnion: return {kOutside | kAlong, kOutside};
    case Operation::kDifference: return {kOutside | kAgainst, kInside};
    default: return {kInside | kAlong, kInside};
  }
}

// The first two distinct points that a point is joined to.
struct Neighbours {
  Index first = kNone;
  Index second = kNone;
  bool hasMore = false;

  void Add(Index point) {
    if (first == kNone || first == point) {
      first = point;
    } else if (second == kNone || second == point) {
      second = point;
    } else {
      hasMore = true;
    }
  }
};

// Marks the points of contact that have come to lie in the middle of a straight edge.
std::vector<char> FindNeedlessPoints(const Polyhedron& shape, std::span<const Incidence> contacts, double tolerance) {
  std::vector<Neighbours> neighbours(shape.points.size());
  for (const Face& face : shape.faces) {
    shape.ForEachSide(face, [&](Index from, Index to) {
      neighbours[from].Add(to);
      neighbours[to].Add(from);
    });
  }
  std::vector<char> isNeedless(shape.points.size());
  for (const Incidence& contact : contacts) {
    const auto& [first, second, hasMore] = neighbours[contact.point];
    isNeedless[contact.point] =
        second != kNone && !hasMore &&
        DistanceToSegment(shape.points[first], shape.points[second], shape.points[contact.point]) <= tolerance;
  }
  return isNeedless;
}

// False when a loop collapses.
bool DropCorners(IndexedFaces& shape, const std::vector<char>& isNeedless) {
  Index kept = 0;
  for (Range& loop : shape.loops) {
    const Index first = kept;
    for (const Index corner : loop.Of(shape.corners)) {
      if (!isNeedless[corner]) shape.corners[kept++] = corner;
    }
    loop = {first, kept};
    if (loop.Size() < 3) return false;
  }
  shape.corners.resize(kept);
  return true;
}

std::optional<Polyhedron> CombineWithin(const Polyhedron& first, const Polyhedron& second, Operation operation,
                                        bool isClosed, double tolerance, bool mayTouchItself) {
  Contacts contacts = FindContacts(first, second, tolerance, mayTouchItself);
  const std::array<Imprint, 2> imprints = FindImprints(contacts, tolerance);
  const std::array<int, 2> wanted = WantedPositions(operation);
  Polyhedron result;
  result.Reserve(first.faces.size() + second.faces.size(),
                 contacts.operands[0].shape.corners.size() + contacts.operands[1].shape.corners.size());
  if (!SelectFaces(contacts, 0, imprints[0], wanted[0], tolerance, result)) return std::nullopt;
  if (isClosed) {
    const Index firstOfSecond = Count(result.faces);
    if (!SelectFaces(contacts, 1, imprints[1], wanted[1], tolerance, result)) return std::nullopt;
    if (operation == Operation::kDifference) result.Reverse(firstOfSecond);
    if (!result.IsClosed()) return std::nullopt;
  }
  result.points = std::move(contacts.points);
  if (!DropCorners(result, FindNeedlessPoints(result, contacts.operands[0].incidences, tolerance))) return std::nullopt;
  result.DropUnusedPoints();
  return result;
}

bool IsPlausibleVolume(double volume, double first, double second, Operation operation, double slack) {
  const double common = operation == Operation::kUnion        ? first + second - volume
                        : operation == Operation::kDifference ? first - volume
                                                              : volume;
  return common >= -slack && common <= std::min(first, second) + slack;
}

bool HasFinitePoints(const Polyhedron& shape) {
  return std::ranges::all_of(shape.points, [](const MbCartPoint3D& point) { return IsFinite(point); });
}

// Thinner than the tolerance, on average.
bool IsSkin(double volume, double area, double tolerance) { return 2 * volume < tolerance * area; }

// Cutters that keep apart from each other, as one operand.
struct Batch {
  Polyhedron cutters;
  std::vector<MbCube> boxes;
  double tolerance = Math::kHuge;
};

std::vector<Batch> MakeBatches(const MbCube& solidBox, std::span<const Polyhedron> cutters) {
  std::vector<Batch> batches;
  for (const Polyhedron& cutter : cutters) {
    const MbCube box = cutter.Box();
    if (!box.Intersect(solidBox)) continue;
    const double tolerance = ToleranceFor(solidBox, box);
    const auto isNear = [&](const MbCube& other) {
      return box.Intersect(other, 2 * kLargestToleranceFactor * tolerance);
    };
    auto batch =
        std::ranges::find_if(batches, [&](const Batch& other) { return std::ranges::none_of(other.boxes, isNear); });
    if (batch == batches.end()) batch = batches.emplace(batches.end());
    batch->cutters.Append(cutter);
    batch->boxes.push_back(box);
    batch->tolerance = std::min(batch->tolerance, tolerance);
  }
  return batches;
}

std::optional<Polyhedron> CombineWithAnyTolerance(const Polyhedron& first, const Polyhedron& second,
                                                  Operation operation, double usualTolerance) {
  const bool isClosed = first.IsClosed();
  for (const auto [factor, mayTouchItself] : kAttempts) {
    const double tolerance = usualTolerance * factor;
    std::optional<Polyhedron> result = CombineWithin(first, second, operation, isClosed, tolerance, mayTouchItself);
    if (!result) continue;
    if (!isClosed || result->faces.empty()) return result;
    const double volume = result->Volume();
    const double area = result->Area();
    if (!IsPlausibleVolume(volume, first.Volume(), second.Volume(), operation, 2 * tolerance * area)) continue;
    // Some exporters write a sheet as a closed shell of two sides. What is left of that stays.
    const bool vanishes = IsSkin(volume, area, tolerance) &&
                          (operation == Operation::kIntersection || !IsSkin(first.Volume(), first.Area(), tolerance));
    return vanishes ? Polyhedron() : std::move(result);
  }
  return std::nullopt;
}

// The least move that takes a point onto the planes, as far as they are independent. Of planes that are nearly
// parallel, the first one counts.
MbVector3D MoveOnto(std::span<const Plane* const> planes, const MbCartPoint3D& point) {
  MbVector3D axes[3];
  MbVector3D move;
  int count = 0;
  for (const Plane* plane : planes) {
    MbVector3D across = plane->normal;
    for (int axis = 0; axis < count; ++axis) across = across - axes[axis] * Dot(plane->normal, axes[axis]);
    const double sine = across.Length();
    if (sine < kIndependentPlanes) continue;
    axes[count] = across / sine;
    move = move + axes[count] * (-plane->Height(point + move) / sine);
    if (++count == 3) break;
  }
  return move;
}

// A copy whose points lie on the planes of their faces, each as long as that moves it no farther than `reach`. None
// when no point moves by more than `least`.
std::optional<Polyhedron> Settled(const Polyhedron& shape, double reach, double least) {
  std::vector<std::vector<const Plane*>> planesAt(shape.points.size());
  for (const Face& face : shape.faces) {
    for (const Index corner : shape.CornersOf(face)) planesAt[corner].push_back(&face.plane);
  }
  Polyhedron settled = shape;
  bool hasMoved = false;
  for (Index point = 0; point < shape.points.size(); ++point) {
    const MbVector3D move = MoveOnto(planesAt[point], shape.points[point]);
    const double distance = move.Length();
    if (!(distance <= reach)) continue;
    settled.points[point] = shape.points[point] + move;
    hasMoved |= distance > least;
  }
  return hasMoved ? std::optional(std::move(settled)) : std::nullopt;
}

// Merging leaves a point where it was, off the faces on which it was found by as much as the tolerance. The results of
// a chain of Booleans, each with a tolerance of its own, can so come to disagree with themselves at every tolerance
// that suits the next operand. With settling, their points are then put back on their faces.
std::optional<Polyhedron> CombineAround(const Polyhedron& first, const Polyhedron& second, Operation operation,
                                        double usualTolerance, Settling settling) {
  if (!second.IsClosed() || (!first.IsClosed() && operation == Operation::kUnion)) return std::nullopt;
  if (!std::isfinite(usualTolerance) || !HasFinitePoints(first) || !HasFinitePoints(second)) return std::nullopt;
  std::optional<Polyhedron> result = CombineWithAnyTolerance(first, second, operation, usualTolerance);
  if (result || settling == Settling::kNone) return result;
  const double reach = kLargestToleranceFactor * usualTolerance;
  const double least = kSettledOfTolerance * usualTolerance;
  const std::optional<Polyhedron> settledFirst = Settled(first, reach, least);
  const std::optional<Polyhedron> settledSecond = Settled(second, reach, least);
  if (!settledFirst && !settledSecond) return std::nullopt;
  return CombineWithAnyTolerance(settledFirst ? *settledFirst : first, settledSecond ? *settledSecond : second,
                                 operation, usualTolerance);
}

}  // namespace

double ToleranceFor(const MbCube& first, const MbCube& second) {
  const double firstSize = first.GetDiagonal();
  const double secondSize = second.GetDiagonal();
  const double bySize = std::min(kToleranceOfSize * std::sqrt(firstSize * secondSize),
                                 kMostToleranceOfSmaller * std::min(firstSize, secondSize));
  const double reach = ToVector(first.GetCentre()).Length() + firstSize + secondSize;
  return std::max(bySize, kRoundingOfCoordinates * reach);
}

std::optional<Polyhedron> Combine(std::span<const Polyhedron> operands, Operation operation, Settling settling) {
  const Polyhedron& first = operands.front();
  if (operands.size() == 2) {
    return CombineAround(first, operands[1], operation, ToleranceFor(first.Box(), operands[1].Box()), settling);
  }
  std::optional<Polyhedron> rest = first;
  for (const Batch& batch : MakeBatches(first.Box(), operands.subspan(1))) {
    if (rest) rest = CombineAround(*rest, batch.cutters, operation, batch.tolerance, settling);
  }
  return rest;
}

}  // namespace planar
