/*
 * Turns kernel points, curves, faces and solids into the single-precision lists of a Tessellation,
 * with positions relative to its origin, which therefore has to be set before anything is added.
 * Grids and polylines are appended: the list sizes are noted first, new indices are shifted by
 * them, and a face or edge range closes the addition. Faces and solids reach those two methods
 * through the callbacks of AddShell. SimplifyEdgeTessellation comes last and uses MergeKeys to
 * move the segments from edge vertices to face vertices. AddPrismTessellation arrives at that
 * welded result directly.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>
#include <utility>

#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"
#include "ZEQKernel/PointMath.h"
#include "ZEQKernel/Tessellation.h"
#include "ZEQKernel/Tolerances.h"
#include "ZEQKernel/Transformation.h"
#include "q7g/meshing/Meshing.h"
#include "q7g/meshing/PrismMesher.h"
#include "q7g/values/KeyIndex.h"
#include "q7g/values/PoolAllocator.h"

namespace ZEQ {
namespace {

using Point = Tessellation::Point;

constexpr double kPrecisionPerSize = 1e-4;
// Points merge when their coordinates round to the same ten-thousandths. 1.23456 and 1.23464 both
// give 12346, but 1.23454 gives 12345: closeness alone is not enough when a rounding border lies
// between.
constexpr double kKeyPrecision = 10000;

constexpr std::array<double, 3> kNoOrigin{};
constexpr double kFinestMillimetres = 0.1;
// Where a placement's floats cannot carry the source's place, its vertices carry the rest, as small numbers.
constexpr double kFinestPlacedFarMillimetres = 0.001;

Point Narrowed(const auto& point, const std::array<double, 3>& origin = kNoOrigin) {
  // The origin comes off in double precision, before the cast. At 5000000 floats are 0.5 apart, so
  // 5000000.25 would lose its fraction; less an origin of 5000000 it is kept as 0.25.
  return {static_cast<float>(point.x - origin[0]), static_cast<float>(point.y - origin[1]),
          static_cast<float>(point.z - origin[2])};
}

// How far single precision may move the value.
double HalfStepAt(double value) {
  const auto rounded = static_cast<float>(std::abs(value));
  // Half the gap to the next greater float: 0.25 at 5000000, where the gap is 0.5.
  return (std::nextafter(rounded, HUGE_VALF) - rounded) / 2;
}

// Edge vertices merge with the face vertex of the same key.
MbCartPoint3D MergeKey(const Point& point) {
  return {std::round(point.x * kKeyPrecision), std::round(point.y * kKeyPrecision),
          std::round(point.z * kKeyPrecision)};
}

// Numbers the merge keys of points in the order in which they are first met. Points of the same bits have the same
// key, and most points of a mesh are shared by several faces and edges, so a key is made once for each distinct point:
// a table of their bits gives the number of their key.
class MergeKeys {
 public:
  explicit MergeKeys(size_t expectedPoints) : m_keys(expectedPoints) {
    // The slot count has to be a power of two, for the mask and the shift in Find. 100 expected
    // points ask for 200 slots and get 256.
    Resize(std::bit_ceil(std::max<size_t>(kFewestSlots, 2 * expectedPoints)));
  }

  // The number of the point's key, and whether the key is new.
  std::pair<uint32_t, bool> Add(const Point& point) {
    // Growing comes before Find, because it replaces the slots and would leave a reference to one
    // dangling. It also keeps the table from filling up, so that a search is sure to meet a free
    // slot.
    if (2 * m_filled >= m_slots.size()) Resize(2 * m_slots.size());
    const Bits bits{std::bit_cast<uint32_t>(point.x), std::bit_cast<uint32_t>(point.y),
                    std::bit_cast<uint32_t>(point.z)};
    Slot& slot = Find(bits);
    if (slot.key != kNone) return {slot.key, false};
    return AddNew(point, bits, slot);
  }

 private:
  // Bits are compared and not values, which is quick and exact. Points with different bits may
  // still round to one key, and then their slots carry the same number.
  struct Bits {
    uint32_t x, y, z;
    bool operator==(const Bits&) const = default;
  };
  struct Slot {
    Bits bits{};
    uint32_t key = kNone;
  };
  // Marks a free slot, so it can never serve as the number of a key.
  static constexpr uint32_t kNone = UINT32_MAX;
  static constexpr size_t kFewestSlots = 16;

  // Kept apart, so that the common case of a point met before stays small.
  [[gnu::noinline]] std::pair<uint32_t, bool> AddNew(const Point& point, const Bits& bits, Slot& slot) {
    // A key with a coordinate that is not a number equals no key, not even itself, so the table never holds its bits.
    if (std::isnan(point.x) || std::isnan(point.y) || std::isnan(point.z)) return m_keys.Add(MergeKey(point));
    const auto added = m_keys.Add(MergeKey(point));
    // Stored even when the key was known already, so that the next point with these bits needs no
    // rounding.
    slot = {bits, added.first};
    ++m_filled;
    return added;
  }
  Slot& Find(const Bits& bits) {
    const uint64_t hash =
        (uint64_t{bits.x} << 32 | bits.y) * 0x9E3779B97F4A7C15 ^ static_cast<uint64_t>(bits.z) * 0xC2B2AE3D27D4EB4F;
    // The top bits of the hash pick the slot: with 256 slots the shift is 56, which leaves 8 bits.
    // When other bits hold that slot, the search goes on to the next and wraps at the end.
    size_t index = hash >> m_shift;
    while (m_slots[index].key != kNone && m_slots[index].bits != bits) index = (index + 1) & (m_slots.size() - 1);
    return m_slots[index];
  }
  void Resize(size_t slotCount) {
    MbPoolVector<Slot> filled = std::exchange(m_slots, MbPoolVector<Slot>(slotCount));
    // Set before the loop, since Find places the old entries by the new shift. Their bits are all
    // different, so each lands in a free slot and m_filled stays right.
    m_shift = 64 - std::countr_zero(slotCount);
    for (const Slot& slot : filled) {
      if (slot.key != kNone) Find(slot.bits) = slot;
    }
  }

  PointIndex m_keys;
  MbPoolVector<Slot> m_slots;
  size_t m_filled = 0;
  int m_shift = 0;
};

void AppendNarrowed(std::vector<Point>& target, const auto& source, size_t count,
                    const std::array<double, 3>& origin = kNoOrigin) {
  for (size_t i = 0; i < count; ++i) target.push_back(Narrowed(source[i], origin));
}

void AddShell(Tessellation& tessellation, const MbSolid& solid, const MbStepData& step, bool faces, bool edges) {
  // A solid without a shell adds nothing, not even an empty range.
  if (!solid.GetShell()) return;
  // The two flags reach MeshShell only as callbacks that are set or left empty. The callbacks
  // refer to the tessellation, which outlives the call.
  std::function<void(const MbGrid&)> onGrid;
  std::function<void(const MbPolygon3D&)> onPolygon;
  if (faces) onGrid = [&](const MbGrid& grid) { ImporterQ7G::AddGridTessellation(tessellation, grid); };
  if (edges)
    onPolygon = [&](const MbPolygon3D& polygon) { ImporterQ7G::AddPolygonTessellation(tessellation, polygon); };
  MeshShell(*solid.GetShell(), step, onGrid, onPolygon);
}

// Spares a new tessellation the first steps of growing: most faces have four corners and four edges, each edge shared
// by two faces, and a face with a hole has twice as many.
void ReserveForFaces(Tessellation& tessellation, size_t faceCount, bool withEdges) {
  // Only for an empty tessellation: when many solids are added to one, an exact reserve for each
  // could reallocate the lists every time.
  if (!tessellation.faces.empty()) return;
  tessellation.faces.reserve(faceCount);
  // For the 6 faces of a cube this makes room for 12 triangles and 24 vertices, just what it
  // needs, and for 18 edges, of which it uses 12.
  tessellation.triangles.reserve(2 * faceCount);
  tessellation.faceVertices.reserve(4 * faceCount);
  tessellation.normals.reserve(4 * faceCount);
  if (!withEdges || !tessellation.edges.empty()) return;
  tessellation.edges.reserve(3 * faceCount);
  tessellation.segments.reserve(3 * faceCount);
  tessellation.edgeVertices.reserve(6 * faceCount);
}

// Drops the segments with an end at no vertex, and narrows each edge to the segments that it keeps.
void DropSegmentsOutside(Tessellation& tessellation, size_t vertexCount) {
  const auto isOutside = [vertexCount](const Tessellation::IndexedLineSegment& segment) {
    return !mesh::IsIndexBelow(segment.a, vertexCount) || !mesh::IsIndexBelow(segment.b, vertexCount);
  };
  // Usually nothing is to be dropped, and the edges can then stay as they are.
  if (std::ranges::none_of(tessellation.segments, isOutside)) return;
  // Holds at each position the number of kept segments before it. If the second of three is
  // dropped, it is 0, 1, 1, 2, and an edge over segments 1 to 3 becomes 1 to 2. It must be filled
  // before the erasure, while positions still mean the old list.
  MbPoolVector<uint32_t> keptBefore{0};
  keptBefore.reserve(tessellation.segments.size() + 1);
  for (const auto& segment : tessellation.segments) keptBefore.push_back(keptBefore.back() + !isOutside(segment));
  std::erase_if(tessellation.segments, isOutside);
  // A range that reaches beyond the segments is cut to their end, so the lookup stays inside the
  // list.
  const auto kept = [&](uint32_t position) { return keptBefore[std::min<size_t>(position, keptBefore.size() - 1)]; };
  for (Tessellation::Edge& edge : tessellation.edges) edge = {kept(edge.begin), kept(edge.end)};
}

// Covers the lists that a prism fills, and so not the point vertices. It has to name the same
// lists as ClearMeshes, which restores this state after a failure.
bool IsEmpty(const Tessellation& tessellation) {
  return tessellation.faces.empty() && tessellation.faceVertices.empty() && tessellation.triangles.empty() &&
         tessellation.normals.empty() && tessellation.edges.empty() && tessellation.segments.empty() &&
         tessellation.edgeVertices.empty();
}

void ClearMeshes(Tessellation& tessellation) {
  tessellation.faces.clear();
  tessellation.faceVertices.clear();
  tessellation.triangles.clear();
  tessellation.normals.clear();
  tessellation.edges.clear();
  tessellation.segments.clear();
  tessellation.edgeVertices.clear();
}

void ReserveForPrism(Tessellation& tessellation, const q7g::PrismMesher& mesher, bool withEdges) {
  tessellation.faces.reserve(mesher.FaceCount());
  tessellation.triangles.reserve(mesher.TriangleCount());
  tessellation.faceVertices.reserve(mesher.PointCount());
  tessellation.normals.reserve(mesher.PointCount());
  if (!withEdges) return;
  // A prism's edge is a single segment with two vertices of its own, so these sizes are exact.
  tessellation.edges.reserve(mesher.Edges().size());
  tessellation.segments.reserve(mesher.Edges().size());
  tessellation.edgeVertices.reserve(2 * mesher.Edges().size());
}

// As `AddGridTessellation` adds the grid of the prism's face that the mesher has just meshed, whose points are its
// corners, already narrowed: every vertex so far has its normal, so none is left to complete.
void AddPrismFace(Tessellation& tessellation, const q7g::PrismMesher& mesher, std::span<const Point> corners) {
  const auto first = static_cast<int32_t>(tessellation.faceVertices.size());
  const auto firstTriangle = static_cast<uint32_t>(tessellation.triangles.size());
  // A normal is a direction, so the tessellation's origin is not taken off.
  const Point normal = Narrowed(mesher.FaceNormal());
  // Every face gets its own copy of a corner, because the faces that meet there have different
  // normals.
  for (const uint32_t corner : mesher.FaceCorners()) {
    tessellation.faceVertices.push_back(corners[corner]);
    tessellation.normals.push_back(normal);
  }
  for (const auto& [a, b, c] : mesher.FaceTriangles()) {
    // The mesher counts corners within the face: if 8 vertices were there before, its triangle 0,
    // 1, 2 becomes 8, 9, 10.
    tessellation.triangles.push_back({first + int32_t(a), first + int32_t(b), first + int32_t(c)});
  }
  tessellation.faces.push_back({firstTriangle, static_cast<uint32_t>(tessellation.triangles.size())});
}

// Welding then joins each edge end to the first face vertex of its corner, and to no other. Points of one key are
// less than a key apart on every axis, so of the corners in order of x only those that near need their keys compared.
bool HaveKeysOfTheirOwn(std::span<const Point> corners) {
  // Equal keys mean a distance of at most 0.0001 on an axis. Twice that leaves a margin for
  // rounding.
  constexpr double kNearest = 2 / kKeyPrecision;
  const auto isFinite = [](const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
  // A coordinate that is not a number would break the ordering that the sort needs.
  if (!std::ranges::all_of(corners, isFinite)) return false;
  MbPoolVector<uint32_t> byX(corners.size());
  std::iota(byX.begin(), byX.end(), 0);
  std::ranges::sort(byX, {}, [&](uint32_t corner) { return corners[corner].x; });
  for (size_t i = 0; i < byX.size(); ++i) {
    const Point& corner = corners[byX[i]];
    // In order of x the distance only grows, so the first corner too far away ends the search for
    // this one. Corners with the same x are all compared with each other.
    for (size_t j = i + 1; j < byX.size() && double{corners[byX[j]].x} - corner.x < kNearest; ++j) {
      if (MergeKey(corners[byX[j]]) == MergeKey(corner)) return false;
    }
  }
  return true;
}

}  // namespace

std::array<double, 3> ImporterQ7G::GetTessellationOrigin(const MbCube& box, double millimetresPerUnit,
                                                         bool isPlacedFar) {
  // Written as a negation so that a scale that is not a number is refused along with zero and
  // negative ones.
  if (box.IsEmpty() || !(millimetresPerUnit > 0)) return kNoOrigin;
  double farthest = 0;
  for (int axis = 0; axis < 3; ++axis)
    farthest = std::max({farthest, std::abs(box.pmin[axis]), std::abs(box.pmax[axis])});
  // What single precision cannot hold at all is refused later, as it is.
  if (!(farthest < std::numeric_limits<float>::max()) ||
      HalfStepAt(farthest) * millimetresPerUnit <= (isPlacedFar ? kFinestPlacedFarMillimetres : kFinestMillimetres)) {
    // The full coordinates are good enough. With a millimetre unit, 1000000 gives a half step of
    // about 0.03 and needs no origin, while 4000000 gives 0.125 and gets one. For a source placed
    // far away the limit is a hundred times finer.
    return kNoOrigin;
  }
  const MbCartPoint3D centre = box.GetCentre();
  std::array<double, 3> origin;
  for (int axis = 0; axis < 3; ++axis) {
    // The step is taken at the size that the placement will have in millimetres, not in the
    // source's unit, as it is the placement's float that must be exact.
    const double millimetres = centre[axis] * millimetresPerUnit;
    // At zero the step is below what a float holds.
    const double step = 2 * HalfStepAt(millimetres);
    // A whole number of float steps is itself a float: a centre at 4000000.1 with a step of 0.25
    // goes to 4000000. The small shift from the true centre does no harm, since the vertices are
    // taken relative to the result.
    origin[axis] = step > 0 ? std::round(millimetres / step) * step / millimetresPerUnit : 0;
  }
  return origin;
}

double ImporterQ7G::GetTessellationPrecision(const MbCube& box) {
  // A diagonal of 500 gives a sag of 0.05. Below metricNear the diagonal no longer counts, so a
  // tiny object does not ask for an ever finer mesh.
  return std::max(Math::metricNear, box.GetDiagonal()) * kPrecisionPerSize;
}

double ImporterQ7G::GetTessellationPrecision(const MbItem& item) { return GetTessellationPrecision(item.GetCube()); }

double ImporterQ7G::GetTessellationPrecision(const MbModel& model) {
  MbCube box;
  model.AddYourGabaritTo(box);
  return GetTessellationPrecision(box);
}

void ImporterQ7G::AddPointTessellation(Tessellation& tessellation, const MbCartPoint3D& point) {
  tessellation.pointVertices.push_back(Narrowed(point, tessellation.origin));
}

void ImporterQ7G::AddPointsTessellation(Tessellation& tessellation, const std::vector<MbCartPoint3D>& points) {
  AppendNarrowed(tessellation.pointVertices, points, points.size(), tessellation.origin);
}

void ImporterQ7G::AddVertexTessellation(Tessellation& tessellation, const MbVertex& vertex) {
  AddPointTessellation(tessellation, vertex.GetCartPoint());
}

void ImporterQ7G::AddApexTessellation(Tessellation& tessellation, const MbApex3D& apex) {
  AddPointTessellation(tessellation, apex.point);
}

void ImporterQ7G::AddPolygonTessellation(Tessellation& tessellation, const MbPolygon3D& polygon) {
  const auto first = static_cast<int32_t>(tessellation.edgeVertices.size());
  const auto firstSegment = static_cast<uint32_t>(tessellation.segments.size());
  AppendNarrowed(tessellation.edgeVertices, polygon.points, polygon.points.size(), tessellation.origin);
  // Four points starting at vertex 10 give the segments 10-11, 11-12 and 12-13. The last point is
  // not joined to the first, so a closed polyline has to repeat its first point.
  for (int32_t i = 1; i < std::ssize(polygon.points); ++i) tessellation.segments.push_back({first + i - 1, first + i});
  // Added even for fewer than two points, as an empty range, which keeps the edges in step with
  // the polylines.
  tessellation.edges.push_back({firstSegment, static_cast<uint32_t>(tessellation.segments.size())});
}

void ImporterQ7G::AddCurveTessellation(Tessellation& tessellation, const MbCurve3D& curve, const MbStepData& step) {
  AddPolygonTessellation(tessellation, {curve.SamplePoints(step)});
}

void ImporterQ7G::AddEdgeTessellation(Tessellation& tessellation, const MbEdge& edge, const MbStepData& step) {
  MbPolygon3D polygon;
  edge.Sample(step, polygon.points);
  AddPolygonTessellation(tessellation, polygon);
}

void ImporterQ7G::AddGridTessellation(Tessellation& tessellation, const MbGrid& grid) {
  const auto first = static_cast<int32_t>(tessellation.faceVertices.size());
  const auto firstTriangle = static_cast<uint32_t>(tessellation.triangles.size());
  // Normals are matched to vertices by position, so they are needed for all vertices or for none.
  // One grid with normals is enough to require them for the whole tessellation.
  const bool hasNormals = !grid.normals.empty() || !tessellation.normals.empty();
  // Earlier vertices must have their normals before new ones are appended. With 10 bare vertices
  // in front, the normals of a grid of 4 points would otherwise land at 0 to 3 instead of 10 to
  // 13.
  if (hasNormals) mesh::CompleteNormals(tessellation, 0);
  AppendNarrowed(tessellation.faceVertices, grid.points, grid.points.size(), tessellation.origin);
  // Normals beyond the number of points are left out, as they would shift those of the next grid.
  AppendNarrowed(tessellation.normals, grid.normals, std::min(grid.normals.size(), grid.points.size()));
  for (const auto& [a, b, c] : grid.triangles) {
    tessellation.triangles.push_back({first + int32_t(a), first + int32_t(b), first + int32_t(c)});
  }
  // The second call waits for the triangles, as they supply the normals that the grid lacks. It
  // starts at the grid's own first triangle.
  if (hasNormals) mesh::CompleteNormals(tessellation, firstTriangle);
  tessellation.faces.push_back({firstTriangle, static_cast<uint32_t>(tessellation.triangles.size())});
}

void ImporterQ7G::AddMeshTessellation(Tessellation& tessellation, const MbMesh& mesh, bool grids, bool polygons,
                                      bool apexes) {
  for (size_t i = 0; grids && i < mesh.grids.size(); ++i) AddGridTessellation(tessellation, mesh.grids[i]);
  for (size_t i = 0; polygons && i < mesh.polygons.size(); ++i) AddPolygonTessellation(tessellation, mesh.polygons[i]);
  for (size_t i = 0; apexes && i < mesh.apexes.size(); ++i) AddApexTessellation(tessellation, mesh.apexes[i]);
}

void ImporterQ7G::AddSurfaceTessellation(Tessellation& tessellation, const MbSurface& surface, const MbStepData& step,
                                         bool emptyFace) {
  if (emptyFace) return tessellation.AddEmptyFace();
  MbGrid grid;
  CalculateGrid(surface, step, grid);
  AddGridTessellation(tessellation, grid);
}

void ImporterQ7G::AddFaceTessellation(Tessellation& tessellation, const MbFace& face, const MbStepData& step,
                                      bool withEdges, bool emptyFace) {
  if (emptyFace) return tessellation.AddEmptyFace();
  // A lone face travels in a temporary shell of one face, so that it is meshed in the same way as
  // a solid. The shell gets a duplicate, not the caller's face.
  const MbSolid sheet(MakeSPtr<MbFaceShell>(std::vector{face.Duplicate()}));
  AddShell(tessellation, sheet, step, true, withEdges);
}

void ImporterQ7G::AddSolidTessellation(Tessellation& tessellation, const MbSolid& solid, bool withEdges,
                                       const MbStepData& step) {
  ReserveForFaces(tessellation, solid.GetFacesCount(), withEdges);
  AddShell(tessellation, solid, step, true, withEdges);
}

bool ImporterQ7G::AddPrismTessellation(Tessellation& tessellation, const MbSolid& solid, bool withEdges,
                                       const MbStepData& step, q7g::PrismMesher& mesher) {
  // The emptiness is checked first, so the mesher is not started for a tessellation that cannot be
  // used.
  if (!IsEmpty(tessellation) || !mesher.Start(solid, step)) return false;
  // A member's short lists come from the job's pool.
  MbPoolVector<Point> corners;
  corners.reserve(mesher.Corners().size());
  // Narrowed before the keys are compared, because welding works on the narrowed points: two
  // corners distinct in double precision may fall together here.
  for (const MbCartPoint3D& corner : mesher.Corners()) corners.push_back(Narrowed(corner, tessellation.origin));
  if (!HaveKeysOfTheirOwn(corners)) return false;

  ReserveForPrism(tessellation, mesher, withEdges);
  for (size_t face = 0; face < mesher.FaceCount(); ++face) {
    if (!mesher.MeshFace(face)) {
      // Faces already added are taken back, so that the caller can mesh the solid in the general
      // way from an empty tessellation.
      ClearMeshes(tessellation);
      return false;
    }
    AddPrismFace(tessellation, mesher, corners);
  }
  if (!withEdges) return true;
  // Each face's vertices are its corners, so a corner's first use is its first face vertex.
  const std::span<const uint32_t> firstVertexOf = mesher.FirstUses();
  for (const auto& [a, b] : mesher.Edges()) {
    const auto segment = static_cast<uint32_t>(tessellation.segments.size());
    tessellation.edgeVertices.push_back(corners[a]);
    tessellation.edgeVertices.push_back(corners[b]);
    // The segment refers to face vertices at once, although its two ends are stored as edge
    // vertices too. This is the state that SimplifyEdgeTessellation leaves, so that method must
    // not run on the result.
    tessellation.segments.push_back({static_cast<int32_t>(firstVertexOf[a]), static_cast<int32_t>(firstVertexOf[b])});
    tessellation.edges.push_back({segment, segment + 1});
  }
  return true;
}

void ImporterQ7G::AddSolidEdgesTessellation(Tessellation& tessellation, const MbSolid& solid, const MbStepData& step) {
  AddShell(tessellation, solid, step, false, true);
}

bool ImporterQ7G::BuildSolidTessellation(SPtr<MbSolid> solid, Tessellation& tessellation, bool withEdges) {
  if (!solid) return false;
  // The sag is chosen from the solid's own size, so a large solid is meshed more coarsely than a
  // small one.
  AddSolidTessellation(tessellation, *solid, withEdges, {MbStepData::kBySag, GetTessellationPrecision(*solid)});
  return true;
}

void ImporterQ7G::AddItemTessellation(Tessellation& tessellation, const MbItem& item, const MbStepData& step,
                                      bool grids, bool polygons, bool apexes) {
  MbStepData suited = step;
  if (suited.sag < 0) suited.sag = GetTessellationPrecision(item);
  MbMesh mesh;
  CalculateMesh(item, suited, {grids, polygons, apexes}, mesh);
  AddMeshTessellation(tessellation, mesh, grids, polygons, apexes);
}

void ImporterQ7G::MakeGridFromTessellation(MbGrid& grid, const Tessellation& tessellation) {
  // The grid may hold points already; the new triangles are shifted past them.
  const auto first = static_cast<uint32_t>(grid.points.size());
  for (const Point& point : tessellation.faceVertices) grid.points.emplace_back(point.x, point.y, point.z);
  for (const auto& triangle : tessellation.triangles) {
    // Triangles with a corner that is no face vertex are skipped. This also rules out negative
    // indices, which the unsigned sum below would turn into wrong ones.
    if (!mesh::AreCornersBelow(triangle, tessellation.faceVertices.size())) continue;
    grid.triangles.push_back({first + triangle.a, first + triangle.b, first + triangle.c});
  }
}

void ImporterQ7G::MakeMeshFromTessellation(MbMesh& mesh, const Tessellation& tessellation) {
  MakeGridFromTessellation(mesh.AddGrid(), tessellation);
}

std::shared_ptr<Transformation> ImporterQ7G::ConvertTransformation(const MbMatrix3D& matrix) {
  auto transformation = std::make_shared<Transformation>();
  // A matrix within tolerance of the identity leaves the transformation as it was constructed,
  // without its small deviations.
  if (matrix.IsSingleEps(Equal)) return transformation;
  transformation->isIdentity = false;
  // Rows follow one another, four elements each: element 13 comes from row 3, column 1.
  for (int i = 0; i < 16; ++i) transformation->matrix[i] = matrix.El(i / 4, i % 4);
  return transformation;
}

void ImporterQ7G::SimplifyEdgeTessellation(Tessellation& tessellation) {
  // Segments without any edge vertices still go through, so that they are dropped below.
  if (tessellation.edgeVertices.empty() && tessellation.segments.empty()) return;
  // A corner of a closed mesh is mostly a vertex of four faces or more.
  MergeKeys keys(tessellation.faceVertices.size() / 4);
  // Gives for each key the first face vertex that has it. Keys are numbered as they are met, so
  // one entry for each new key keeps position and number equal: if vertex 2 lies on vertex 0, the
  // keys are 0, 1, 0 and the entries 0 and 1.
  MbPoolVector<int32_t> vertexOfKey;
  vertexOfKey.reserve(tessellation.faceVertices.size());
  for (int32_t i = 0; i < std::ssize(tessellation.faceVertices); ++i) {
    if (keys.Add(tessellation.faceVertices[i]).second) vertexOfKey.push_back(i);
  }

  MbPoolVector<int32_t> newIndices;
  newIndices.reserve(tessellation.edgeVertices.size());
  for (const Point& point : tessellation.edgeVertices) {
    const auto [key, isNew] = keys.Add(point);
    // No face vertex lies at this edge vertex, as when only edges were meshed. It becomes a face
    // vertex itself, and later edge vertices of the same key find it.
    if (isNew) {
      // Missing normals are filled in first, so that the one added below stands at the same
      // position as its vertex.
      mesh::CompleteNormals(tessellation, 0);
      vertexOfKey.push_back(static_cast<int32_t>(tessellation.faceVertices.size()));
      tessellation.faceVertices.push_back(point);
      tessellation.normals.push_back(mesh::kNormalWithoutFace);
    }
    newIndices.push_back(vertexOfKey[key]);
  }
  // Comes before the renumbering, while the segments still index the edge vertices; the lookups
  // below would otherwise read outside the list.
  DropSegmentsOutside(tessellation, newIndices.size());
  // From here on the segments index face vertices. The method therefore has to run once, after the
  // last edge has been added: a second run would take the new indices for edge vertices and map
  // them again.
  for (auto& [a, b] : tessellation.segments) {
    a = newIndices[a];
    b = newIndices[b];
  }
}

}  // namespace ZEQ
