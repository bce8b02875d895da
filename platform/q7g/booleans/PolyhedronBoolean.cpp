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

std::optional<Polyhedron> CombineAround(const Polyhedron& first, const Polyhedron& second, Operation operation,
                                        double usualTolerance) {
  const bool isClosed = first.IsClosed();
  if (!second.IsClosed() || (!isClosed && operation == Operation::kUnion)) return std::nullopt;
  if (!std::isfinite(usualTolerance) || !HasFinitePoints(first) || !HasFinitePoints(second)) return std::nullopt;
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

}  // namespace

double ToleranceFor(const MbCube& first, const MbCube& second) {
  const double firstSize = first.GetDiagonal();
  const double secondSize = second.GetDiagonal();
  const double bySize = std::min(kToleranceOfSize * std::sqrt(firstSize * secondSize),
                                 kMostToleranceOfSmaller * std::min(firstSize, secondSize));
  const double reach = ToVector(first.GetCentre()).Length() + firstSize + secondSize;
  return std::max(bySize, kRoundingOfCoordinates * reach);
}

std::optional<Polyhedron> Combine(std::span<const Polyhedron> operands, Operation operation) {
  const Polyhedron& first = operands.front();
  if (operands.size() == 2) {
    return CombineAround(first, operands[1], operation, ToleranceFor(first.Box(), operands[1].Box()));
  }
  std::optional<Polyhedron> rest = first;
  for (const Batch& batch : MakeBatches(first.Box(), operands.subspan(1))) {
    if (rest) rest = CombineAround(*rest, batch.cutters, operation, batch.tolerance);
  }
  return rest;
}

}  // namespace planar
