/*
 * Closes shells of polygons whose faces meet in position but not in their edges or directions.
 * `Stitcher` reduces the faces to numbered corners and counts the uses of each side; `Close` then
 * welds corners, splits sides and turns faces until the directions balance, and `MakeFaces` builds
 * the result. When that fails, `StitchPolygons` leaves the stitcher with the innermost
 * `StitchingMemo` of the thread, if there is one. `PatchesForGaps` takes it from there or starts
 * afresh, and fills small gaps with triangles.
 */
#include "q7g/topology/Stitching.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <optional>
#include <utility>

#include "q7g/topology/PolyhedronBuilder.h"
#include "q7g/topology/ShellIndex.h"
#include "q7g/values/DisjointSets.h"
#include "q7g/values/PoolAllocator.h"

namespace {

// Relative to the size of the shell: how far a corner may lie from a side that it splits, or from a corner that it is.
constexpr double kOnSide = 1e-6;
// The search for such corners gives up after this many tests for each loose side.
constexpr size_t kTestsPerSide = 500;
// The share of a shell's area that may be missing, and the corners of a gap that is still filled.
constexpr double kSlightArea = 5e-3;
constexpr size_t kMostGapCorners = 4;
// Few sides of a building lie at right angles to this direction, so it spreads the corners well.
constexpr MbVector3D kSortDirection{0.36, 0.48, 0.8};

// Each loop is a range of `m_corners`, and `m_sideAt` runs parallel to that list. Whatever changes
// the corners must call `CountUses` afterwards, or the sides no longer match them. `MakeFaces` is
// for a `Close` that succeeded, `MakePatches` for one that failed.
class Stitcher {
 public:
  explicit Stitcher(std::span<const SPtr<MbFace>> faces) : m_faces(faces), m_points(faces.size()) {
    m_turned.assign(faces.size(), false);
    for (uint32_t face = 0; face < faces.size(); ++face) {
      for (const MbLoop& loop : faces[face]->GetLoops()) AddLoop(face, loop);
    }
    CountUses();
  }

  bool Close() {
    // Noted before joining, because joining changes corners, and then the old edges no longer fit.
    m_hadLooseSides = HasLooseSides();
    if (m_hadLooseSides && !JoinLooseSides()) return false;
    // Without loose sides, two faces may still run the same way along a side. Turning cannot
    // settle every shell, so the balance is tested again; a shell left without loops does not
    // count as closed.
    if (!IsBalanced()) TurnFacesToAgree();
    return !m_loops.empty() && IsBalanced();
  }

  // Faces that only need turning keep their edges.
  std::vector<SPtr<MbFace>> MakeFaces() const {
    // If the sides balance with no face turned, only the edges can be at fault: faces use separate
    // ones in the same place. New faces on shared edges are needed then.
    if (m_hadLooseSides || std::ranges::find(m_turned, true) == m_turned.end()) return RebuildFaces();
    std::vector<SPtr<MbFace>> faces(m_faces.begin(), m_faces.end());
    for (size_t face = 0; face < faces.size(); ++face) {
      if (m_turned[face]) faces[face] = faces[face]->Reversed();
    }
    // The stitcher compares positions, `ShellIndex` the edges themselves. Turned faces that hold
    // separate edges still show a rim here and are rebuilt.
    return ShellIndex(faces).HasBoundary() ? RebuildFaces() : faces;
  }

  // Once `Close` has failed only the corners and sides count, so the same faces may then be held elsewhere.
  void LookAt(std::span<const SPtr<MbFace>> faces) { m_faces = faces; }
  // After `Close` has failed.
  std::vector<SPtr<MbFace>> MakePatches() const {
    const MbPoolVector<MbCartPoint3D> points(m_points.begin(), m_points.end());
    PolyhedronBuilder builder(points);
    for (const std::vector<uint32_t>& gap : SmallGaps()) {
      // A gap with four corners gives the triangles 0, 1, 2 and 0, 2, 3.
      for (size_t i = 2; i < gap.size(); ++i) builder.AddPolygon(std::array{gap[0], gap[i - 1], gap[i]});
    }
    return builder.TakeShell()->GetFaces();
  }

 private:
  // The corners of each ring of loose sides; nothing if the rings branch, or one has too many corners.
  std::vector<std::vector<uint32_t>> SmallGaps() const {
    std::map<uint32_t, std::vector<uint32_t>> neighbours;
    for (uint32_t side = 0; side < m_sides.size(); ++side) {
      if (!IsLoose(m_sides[side])) continue;
      // The key of a side holds its two point numbers, one in each half.
      const auto one = uint32_t(m_sideNumbers[side] >> 32), other = uint32_t(m_sideNumbers[side]);
      neighbours[one].push_back(other);
      neighbours[other].push_back(one);
    }
    // With exactly two neighbours at each corner the loose sides form plain rings, which can be
    // walked in only one way.
    if (std::ranges::any_of(neighbours, [](const auto& corner) { return corner.second.size() != 2; })) return {};
    std::vector<std::vector<uint32_t>> gaps;
    while (!neighbours.empty()) {
      std::vector<uint32_t>& gap = gaps.emplace_back();
      for (auto corner = neighbours.begin(); corner != neighbours.end();) {
        // Takes the neighbour that the walk did not come from. For 3: {7, 9}, 7: {3, 9} and 9: {3,
        // 7} it goes from 3 to 7, there skips 3 for 9, and then looks for 3, which is already
        // erased, so the ring ends. The neighbour must be read before its entry goes.
        const uint32_t next = corner->second[!gap.empty() && corner->second[0] == gap.back()];
        gap.push_back(corner->first);
        neighbours.erase(corner);
        corner = neighbours.find(next);
      }
      if (gap.size() > kMostGapCorners) return {};
    }
    return gaps;
  }

  std::vector<SPtr<MbFace>> RebuildFaces() const {
    const MbPoolVector<MbCartPoint3D> points(m_points.begin(), m_points.end());
    PolyhedronBuilder builder(points, m_faces.size());
    std::vector<SPtr<MbFace>> faces;
    for (auto loop = m_loops.begin(); loop != m_loops.end();) {
      const uint32_t source = loop->face;
      MbFace::Loops loops;
      // Loops of one face lie next to each other, so one run makes one face. A face whose loops
      // were all dropped has no run and disappears.
      for (; loop != m_loops.end() && loop->face == source; ++loop) loops.push_back(builder.MakeLoop(CornersOf(*loop)));
      const SPtr<MbFace> face = m_faces[source]->WithLoops(std::move(loops));
      // The corners are still in the order of the given face, so the turn comes last.
      faces.push_back(m_turned[source] ? face->Reversed() : face);
    }
    return faces;
  }

  struct Loop {
    uint32_t face, begin, end;
  };
  // `faces` is a pair of slots filled in turn, so it names all users only where `uses` is 2.
  struct Side {
    uint32_t uses = 0;
    int32_t forwardSurplus = 0;
    uint32_t faces[2] = {};
  };
  using Corner = std::pair<double, uint32_t>;

  std::span<const uint32_t> CornersOf(const Loop& loop) const {
    return std::span(m_corners).subspan(loop.begin, loop.end - loop.begin);
  }

  void AddLoop(uint32_t face, const MbLoop& loop) {
    const auto begin = static_cast<uint32_t>(m_corners.size());
    for (const MbOrientedEdge& use : loop.edges) {
      // Only the start of each use is recorded, as its end is the start of the next. Uses without
      // extent would give a side from a point to itself.
      if (use.GetBegPoint() != use.GetEndPoint()) m_corners.push_back(m_points.Add(use.GetBegPoint()).first);
    }
    FinishLoop(face, begin);
  }

  void FinishLoop(uint32_t face, uint32_t begin) {
    // Fewer than three corners enclose nothing; they are taken back, so that `m_corners` holds
    // only corners of loops.
    if (m_corners.size() < begin + 3) return m_corners.resize(begin);
    m_loops.push_back({face, begin, static_cast<uint32_t>(m_corners.size())});
  }

  // Visits each side with the position of its first corner.
  template <class Visit>
  void ForEachSide(const Loop& loop, Visit visit) const {
    for (uint32_t i = loop.begin; i < loop.end; ++i)
      visit(i, m_corners[i], m_corners[i + 1 < loop.end ? i + 1 : loop.begin]);
  }

  void CountUses() {
    m_sideNumbers = KeyIndex<uint64_t>(m_corners.size() / 2);
    m_sides.clear();
    m_sideAt.resize(m_corners.size());
    for (const Loop& loop : m_loops) {
      ForEachSide(loop, [&](uint32_t position, uint32_t from, uint32_t to) {
        const auto [number, isNew] = m_sideNumbers.Add(UndirectedKey(from, to));
        // Sides are pushed in the order in which their keys are numbered, so a number serves both
        // lists.
        Side& side = isNew ? m_sides.emplace_back() : m_sides[number];
        side.faces[side.uses++ % 2] = loop.face;
        m_sideAt[position] = number;
      });
    }
    CountDirections();
  }

  // Turning faces keeps the sides and their uses.
  void CountDirections() {
    for (Side& side : m_sides) side.forwardSurplus = 0;
    for (const Loop& loop : m_loops) {
      ForEachSide(loop, [&](uint32_t position, uint32_t from, uint32_t to) {
        // Two faces that both run from 2 to 5 give a surplus of 2; with one of them turned it is 1
        // - 1 = 0.
        m_sides[m_sideAt[position]].forwardSurplus += (from < to) != m_turned[loop.face] ? 1 : -1;
      });
    }
  }

  // An odd number of uses cannot balance, however the faces are turned.
  static bool IsLoose(const Side& side) { return side.uses % 2 != 0; }
  bool HasLooseSides() const { return std::ranges::any_of(m_sides, IsLoose); }
  bool IsBalanced() const {
    return std::ranges::all_of(m_sides, [](const Side& side) { return side.forwardSurplus == 0; });
  }

  // The direction has length 1, so two keys never differ by more than the distance of their
  // points, save for rounding. Searches may therefore skip all corners whose key is further off
  // than the tolerance.
  double SortKey(uint32_t point) const { return Dot(m_points[point] - m_points[0], kSortDirection); }

  MbPoolVector<Corner> SortedLooseCorners() const {
    MbPoolVector<Corner> corners;
    for (uint32_t side = 0; side < m_sides.size(); ++side) {
      if (!IsLoose(m_sides[side])) continue;
      const uint64_t key = m_sideNumbers[side];
      for (const auto point : {uint32_t(key >> 32), uint32_t(key)}) corners.emplace_back(SortKey(point), point);
    }
    std::ranges::sort(corners);
    // A corner shared by several loose sides was added for each with the same key, so its copies
    // are neighbours after sorting.
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    return corners;
  }

  // The corners that lie on a side, in their order along it.
  MbPoolVector<Corner> CornersOnSide(uint32_t from, uint32_t to, const MbPoolVector<Corner>& candidates,
                                     double tolerance, size_t& budget) const {
    MbPoolVector<Corner> found;
    const double high = std::max(SortKey(from), SortKey(to)) + tolerance;
    auto candidate = std::ranges::lower_bound(candidates, Corner(std::min(SortKey(from), SortKey(to)) - tolerance, 0));
    // The budget is shared by all sides of one pass. Once it is spent no more corners are found,
    // and sides that remain loose make `Close` fail.
    for (; candidate != candidates.end() && candidate->first <= high && budget > 0; ++candidate, --budget) {
      const MbCartPoint3D& point = m_points[candidate->second];
      const double along = NearestOnSegment(m_points[from], m_points[to], point);
      // The strict bounds leave out the ends of the side itself, which are among the candidates.
      if (along > 0 && along < 1 && Distance(Lerp(m_points[from], m_points[to], along), point) <= tolerance) {
        found.emplace_back(along, candidate->second);
      }
    }
    std::ranges::sort(found);
    return found;
  }

  // Nothing when a point is not finite.
  std::optional<double> Tolerance() const {
    MbCube box;
    for (const MbCartPoint3D& point : m_points) box.Add(point);
    // A shell with a diagonal of 20 gets a tolerance of 0.00002. Points that are not finite are
    // refused, because NaN keys would break the order that sorting needs.
    const double tolerance = kOnSide * box.GetDiagonal();
    if (!std::isfinite(tolerance) || !std::ranges::all_of(m_points, IsFinite<MbCartPoint3D>)) return std::nullopt;
    return tolerance;
  }

  // Each corner of a loose side gives way to the first such corner that lies within the tolerance of it.
  void WeldLooseCorners(double tolerance) {
    const MbPoolVector<Corner> corners = SortedLooseCorners();
    MbPoolVector<uint32_t> standIns(m_points.size());
    std::iota(standIns.begin(), standIns.end(), 0u);
    size_t budget = kTestsPerSide * corners.size();
    bool welded = false;
    for (auto kept = corners.begin(); kept != corners.end(); ++kept) {
      if (standIns[kept->second] != kept->second) continue;
      for (auto other = kept + 1; other != corners.end() && other->first - kept->first <= tolerance && budget > 0;
           ++other, --budget) {
        if (Distance(m_points[kept->second], m_points[other->second]) > tolerance) continue;
        standIns[other->second] = kept->second;
        welded = true;
      }
    }
    if (welded) Renumber(standIns);
  }

  void Renumber(const MbPoolVector<uint32_t>& numbers) {
    // The old lists are moved out because `FinishLoop` fills the new ones during the walk.
    const MbPoolVector<uint32_t> corners = std::exchange(m_corners, {});
    for (const Loop& loop : std::exchange(m_loops, {})) {
      const auto begin = static_cast<uint32_t>(m_corners.size());
      for (uint32_t i = loop.begin; i < loop.end; ++i) {
        const uint32_t next = corners[i + 1 < loop.end ? i + 1 : loop.begin];
        // Drops a corner that now equals its successor, as that side has shrunk to a point. With 8
        // replaced by 7, the loop 4, 7, 8, 9 becomes 4, 7, 9.
        if (numbers[corners[i]] != numbers[next]) m_corners.push_back(numbers[corners[i]]);
      }
      FinishLoop(loop.face, begin);
    }
    CountUses();
  }

  bool JoinLooseSides() {
    const std::optional<double> tolerance = Tolerance();
    if (!tolerance) return false;
    WeldLooseCorners(*tolerance);
    // Splitting comes second, so corners that nearly coincide with the end of a side are already
    // welded to it and do not cut off tiny pieces.
    return !HasLooseSides() || SplitLooseSides(*tolerance);
  }

  bool SplitLooseSides(double tolerance) {
    const MbPoolVector<Corner> candidates = SortedLooseCorners();
    size_t budget = kTestsPerSide * candidates.size();
    MbPoolVector<uint32_t> corners;
    for (Loop& loop : m_loops) {
      const auto begin = static_cast<uint32_t>(corners.size());
      ForEachSide(loop, [&](uint32_t position, uint32_t from, uint32_t to) {
        corners.push_back(from);
        if (!IsLoose(m_sides[m_sideAt[position]])) return;
        // If one face has the side 1-2 and two others have 1-3 and 3-2, inserting 3 turns three
        // loose sides into two shared ones.
        for (const Corner& on : CornersOnSide(from, to, candidates, tolerance, budget)) corners.push_back(on.second);
      });
      // The range may change only after the visit, which still reads the old corners through it.
      // `m_corners` itself is replaced once all loops are done.
      loop = {loop.face, begin, static_cast<uint32_t>(corners.size())};
    }
    // No corner was inserted, so the loose sides are as they were.
    if (corners.size() == m_corners.size()) return false;
    m_corners = std::move(corners);
    CountUses();
    return !HasLooseSides();
  }

  void TurnFacesToAgree() {
    MbPoolVector<SharedSide> shared;
    for (const Side& side : m_sides) {
      // Only a side with two uses names both its faces. Sides with more uses give no hint here,
      // but still count in the final balance.
      if (side.uses == 2) shared.push_back({{side.faces[0], side.faces[1]}, side.forwardSurplus != 0});
    }
    m_turned = FacesToTurn(m_faces, shared, m_points[0]);
    CountDirections();
  }

  std::span<const SPtr<MbFace>> m_faces;
  std::vector<bool> m_turned;
  bool m_hadLooseSides = false;
  PointIndex m_points;
  // The lists of one shell's work come from the job's pool.
  MbPoolVector<uint32_t> m_corners;
  MbPoolVector<Loop> m_loops;
  KeyIndex<uint64_t> m_sideNumbers;
  MbPoolVector<Side> m_sides;
  // The number of the side from each corner to the next.
  MbPoolVector<uint32_t> m_sideAt;
};

double AreaWithinOutlines(std::span<const SPtr<MbFace>> faces) {
  double area = 0;
  for (const SPtr<MbFace>& face : faces) {
    // Takes the outer loop alone, so holes are not subtracted.
    if (!face->GetLoops().empty()) area += face->GetLoops().front().GetWinding().Length() / 2;
  }
  return area;
}

}  // namespace

struct StitchingMemo::Failure {
  Failure(std::span<const SPtr<MbFace>> given, Stitcher&& failed)
      : faces(given.begin(), given.end()), stitcher(std::move(failed)) {
    // The stitcher only views its faces, and the caller's list may be gone later, so it is pointed
    // at the copy held here. That copy is declared first and thus outlives the stitcher.
    stitcher.LookAt(faces);
  }

  std::vector<SPtr<MbFace>> faces;
  Stitcher stitcher;
};

thread_local StitchingMemo* StitchingMemo::s_innermost = nullptr;

// The memos of a thread form a stack through `m_outer`, so they must end in the reverse order of
// their making, on the same thread.
StitchingMemo::StitchingMemo() : m_outer(s_innermost) { s_innermost = this; }

StitchingMemo::~StitchingMemo() { s_innermost = m_outer; }

void StitchingMemo::Keep(std::unique_ptr<Failure> failure) { m_failure = std::move(failure); }

std::unique_ptr<StitchingMemo::Failure> StitchingMemo::Take(std::span<const SPtr<MbFace>> faces) {
  // The very same faces in the same order are required; otherwise the failure stays for another
  // call. A match is handed over once and leaves the memo empty.
  if (!m_failure || !std::ranges::equal(m_failure->faces, faces)) return nullptr;
  return std::move(m_failure);
}

std::vector<SPtr<MbFace>> StitchPolygons(std::span<const SPtr<MbFace>> faces) {
  Stitcher stitcher(faces);
  if (stitcher.Close()) return stitcher.MakeFaces();
  if (StitchingMemo* memo = StitchingMemo::Innermost())
    memo->Keep(std::make_unique<StitchingMemo::Failure>(faces, std::move(stitcher)));
  return {};
}

std::vector<SPtr<MbFace>> PatchesForGaps(std::span<const SPtr<MbFace>> faces) {
  std::unique_ptr<StitchingMemo::Failure> failure;
  if (StitchingMemo* memo = StitchingMemo::Innermost()) failure = memo->Take(faces);
  std::optional<Stitcher> fresh;
  // Without a kept failure the work is done again; if it succeeds there is no gap to fill.
  if (!failure && fresh.emplace(faces).Close()) return {};
  std::vector<SPtr<MbFace>> patches = (failure ? failure->stitcher : *fresh).MakePatches();
  // Patches for a shell with an area of 200 may cover at most 1. The negated form also refuses an
  // area that is NaN.
  if (!(AreaWithinOutlines(patches) <= kSlightArea * AreaWithinOutlines(faces))) return {};
  return patches;
}

// Each face stands for two members of the sets, as it is and turned. Agreeing members join, and of the two sets that a
// part then has, the one of positive volume is chosen. The sums run in the order of the faces, so they do not depend
// on the order of the sides.
std::vector<bool> FacesToTurn(std::span<const SPtr<MbFace>> faces, std::span<const SharedSide> sides,
                              const MbCartPoint3D& apex) {
  DisjointSets agreeing(2 * faces.size());
  for (const SharedSide& side : sides) {
    // Face f is member 2f as it is and 2f + 1 turned. If faces 0 and 1 run the same way along
    // their side, 0 joins 3 and 1 joins 2: one of them must turn.
    const uint32_t opposed = side.sameWay;
    agreeing.Join(2 * side.faces[0], 2 * side.faces[1] + opposed);
    agreeing.Join(2 * side.faces[0] + 1, 2 * side.faces[1] + (1 - opposed));
  }
  std::vector<double> volumes(2 * faces.size());
  for (uint32_t face = 0; face < faces.size(); ++face) {
    const double volume = ConeVolume6(*faces[face], apex);
    // With volumes 6 and -6 in that example, the set of 0 and 3 gets 12 and the other -12, so only
    // face 1 turns. Where a part contradicts itself both sets become one, each face adds and takes
    // the same amount, and nothing turns.
    volumes[agreeing.Find(2 * face)] += volume;
    volumes[agreeing.Find(2 * face + 1)] -= volume;
  }
  std::vector<bool> turned(faces.size());
  for (uint32_t face = 0; face < faces.size(); ++face) turned[face] = volumes[agreeing.Find(2 * face)] < 0;
  return turned;
}

// The winding is twice the area, and a cone holds a third of base times height, so the product is
// six times the volume. A unit square at height 1 gives 1 * 2 = 2, for a volume of 1/3. Holes wind
// the other way and subtract themselves.
double ConeVolume6(const MbFace& polygon, const MbCartPoint3D& apex) {
  double volume = 0;
  for (const MbLoop& loop : polygon.GetLoops()) {
    if (!loop.edges.empty()) volume += Dot(loop.edges.front().GetBegPoint() - apex, loop.GetWinding());
  }
  return volume;
}
