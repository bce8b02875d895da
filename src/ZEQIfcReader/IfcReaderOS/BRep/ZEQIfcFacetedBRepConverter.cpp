/*
 * Turns polygons into flat kernel faces. The collecting overloads append to shared pools: a loop
 * is a range of _indices, a face is a range of _loops, and the indices lead into _points.
 * WeldLoosePoints, where it is wanted, has to run between collecting and CollectEdgeData, which
 * counts the uses of the edges and makes the kernel edges. CreateFaces and
 * CreateFacesTurnedToAgree read those tables, so a change to the indices makes them stale.
 * CheckGridSolid takes a shorter way and hands triangles straight to a grid, without edge data.
 */
#include "ZEQIfcReader/IfcReaderOS/BRep/ZEQIfcFacetedBRepConverter.h"

#include <algorithm>
#include <string>

#include "ZEQIfcReader/IfcReaderOS/BRep/FaceBounds.h"
#include "ZEQIfcReader/IfcReaderOS/Coordinates.h"
#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"
#include "ZEQKernel/Diagnostics.h"
#include "ZEQKernel/Tolerances.h"
#include "base/NumberText.h"
#include "ifc/classes/IfcCartesianPoint.h"
#include "ifc/classes/IfcCartesianPointList3D.h"
#include "ifc/classes/IfcConnectedFaceSet.h"
#include "ifc/classes/IfcFace.h"
#include "ifc/classes/IfcFaceOuterBound.h"
#include "ifc/classes/IfcIndexedPolygonalFaceWithVoids.h"
#include "ifc/classes/IfcPolyLoop.h"
#include "ifc/classes/IfcPolygonalFaceSet.h"
#include "q7g/construction/Construction.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace ZEQ {
namespace {

// In square millimetres.
constexpr double kLeastArea = 1e-6;
constexpr double METRIC_NEAR = 1e-4;
constexpr size_t kUsualSidesPerFace = 4;
constexpr size_t kFewestFacesPerCorner = 3;

using Points = std::span<const MbCartPoint3D>;
using Indices = std::span<const uint32_t>;

// Ties go to the earliest position. When no measure exceeds zero, as with coinciding points or
// coordinates that are not numbers, the result is `otherwise`.
template <class Measure>
size_t FarthestPosition(Points points, Indices loop, size_t otherwise, Measure measure) {
  size_t farthest = otherwise;
  double greatest = 0;
  for (size_t position = 1; position < loop.size(); ++position) {
    const double distance = measure(points[loop[position]] - points[loop[0]]);
    if (distance > greatest) {
      greatest = distance;
      farthest = position;
    }
  }
  return farthest;
}

// Two positions, in ascending order, that span a large triangle with the first.
std::pair<size_t, size_t> SpanningPositions(Points points, Indices loop) {
  if (loop.size() == 3) return {1, 2};
  const size_t first = FarthestPosition(points, loop, 1, [](const MbVector3D& arm) { return arm.Length2(); });
  const MbVector3D line = points[loop[first]] - points[loop[0]];
  // The cross product with the longest arm grows with the height of the triangle. In a square of
  // side 4, position 2 is the farthest from corner 0; positions 1 and 3 then tie, the earlier one
  // wins, and the result is {1, 2}.
  const size_t second =
      FarthestPosition(points, loop, 2, [&](const MbVector3D& arm) { return Cross(arm, line).Length2(); });
  return std::minmax(first, second);
}

bool LiesOnOneLine(Points points, Indices loop) {
  if (loop.size() < 3) return true;
  const MbCartPoint3D& origin = points[loop[0]];
  // A loop may start with a side that has no length.
  const auto other = std::ranges::find_if(loop, [&](uint32_t index) { return points[index] != origin; });
  if (other == loop.end()) return true;
  const MbVector3D line = points[*other] - origin;
  // The length of a cross product with `line`, divided by the length of `line`, is the distance
  // from the line. Comparing squares therefore tests that distance against Equal without a root or
  // a division.
  const double limit = Equal * Equal * line.Length2();
  return std::all_of(other + 1, loop.end(),
                     [&](uint32_t index) { return Cross(points[index] - origin, line).Length2() < limit; });
}

std::string OffPlaneMessage(double distance) {
  return "dist = " + base::GeneralText(distance) + " < " + base::GeneralText(METRIC_NEAR);
}

struct OtherBounds {
  std::vector<const IfcFaceBound*> holes;
  std::vector<const IfcFaceBound*> islands;
};

// Exporters call more than one bound the outer one: a hole, a copy, or a piece of the face that lies apart.
OtherBounds SortBounds(const IfcFace& face, const IfcFaceBound& outer) {
  OtherBounds others;
  std::optional<MbCube> outerBox;
  for (const IfcFaceBound* bound : face.m_Bounds) {
    if (bound == &outer || !Is<IfcPolyLoop>(bound->m_Bound)) continue;
    if (!IsExactly<IfcFaceOuterBound>(bound)) {
      others.holes.push_back(bound);
      continue;
    }
    if (!outerBox) outerBox = brep::BoxOf(outer);
    const MbCube box = brep::BoxOf(*bound);
    // A box equal to that of the outer bound marks a copy, which is dropped. With an outer box
    // from 0 to 10, one from 2 to 4 is a hole, and one from 20 to 25 becomes a face of its own.
    if (box != *outerBox) (outerBox->Contains(box, METRIC_NEAR) ? others.holes : others.islands).push_back(bound);
  }
  return others;
}

// A face whose only bound is not a poly loop does not count.
bool FitsIntoGrid(const IfcFace* face) {
  if (face->m_Bounds.size() != 1) return false;
  const auto* loop = As<IfcPolyLoop>(face->m_Bounds[0]->m_Bound);
  return !loop || loop->m_Polygon.size() == 3 || loop->m_Polygon.size() == 4;
}

// A concave quadrangle is split along the diagonal that lies inside it.
void AddTriangles(Indices corners, MbExactGrid& grid) {
  const auto windingOf = [&](size_t a, size_t b, size_t c) {
    return WindingVector(grid.points, MbTriangle{corners[a], corners[b], corners[c]});
  };
  // The diagonal from corner 0 to corner 2 serves while both halves wind the same way. If they do
  // not, or one has no area, the fan starts at corner 1 and gives (1, 2, 3) and (1, 3, 0), where
  // the modulo leads back to corner 0.
  const size_t apex = corners.size() == 4 && Dot(windingOf(0, 1, 2), windingOf(0, 2, 3)) <= 0 ? 1 : 0;
  for (size_t i = apex + 2; i < apex + corners.size(); ++i) {
    grid.triangles.push_back({corners[apex], corners[i - 1], corners[i % corners.size()]});
  }
}

}  // namespace

// Areas scale with the square of the unit: in a file in metres, 1000 millimetres per unit turn the
// limit of 1e-6 into 1e-12.
IfcFacetedBRepConverter::IfcFacetedBRepConverter(double millimetresPerUnit)
    : m_leastArea(kLeastArea / (millimetresPerUnit * millimetresPerUnit)) {}

void IfcFacetedBRepConverter::CollectFaceData(const IfcConnectedFaceSet* faceSet) {
  if (!faceSet) return;
  const size_t count = faceSet->m_CfsFaces.size();
  // Just the first set may replace the map. Later sets need the numbers already given, so that a
  // point entity shared between sets keeps its index.
  if (_points.empty()) {
    _pointsMap = KeyIndex<const IfcCartesianPoint*>(2 * count);
    _points.reserve(2 * count);
    _faces.reserve(count);
    _loops.reserve(count);
    _indices.reserve(kUsualSidesPerFace * count);
  }
  for (const IfcFace* face : faceSet->m_CfsFaces) CollectFaceData(face);
}

void IfcFacetedBRepConverter::CollectFaceData(const IfcFace* face) {
  const IfcFaceBound* outer = face ? brep::ChooseOuterBound(*face) : nullptr;
  if (!outer || !Is<IfcPolyLoop>(outer->m_Bound)) return;
  if (face->m_Bounds.size() == 1) return CollectRegion(*outer, {});
  const OtherBounds others = SortBounds(*face, *outer);
  CollectRegion(*outer, others.holes);
  for (const IfcFaceBound* island : others.islands) CollectRegion(*island, {});
}

void IfcFacetedBRepConverter::CollectRegion(const IfcFaceBound& outer, std::span<const IfcFaceBound* const> holes) {
  FaceData data;
  // The outer loop goes first: it gives the plane, and AddFace measures the holes against it. If
  // it is refused, the face has no plane and CheckFace turns it down; what was appended stays in
  // the pools without a face that refers to it.
  AddFaceBound(As<IfcPolyLoop>(outer.m_Bound), !outer.m_Orientation.IsFalse(), true, data);
  for (const IfcFaceBound* hole : holes) {
    AddFaceBound(As<IfcPolyLoop>(hole->m_Bound), !hole->m_Orientation.IsFalse(), false, data);
  }
  if (CheckFace(data)) AddFace(std::move(data));
}

void IfcFacetedBRepConverter::CollectFaceData(const IfcPolyLoop* loop) {
  FaceData fd;
  AddFaceBound(loop, true, true, fd);
  if (ZEQ_ASSERT(CheckFace(fd))) AddFace(std::move(fd));
}

void IfcFacetedBRepConverter::CollectFaceData(const IfcPolygonalFaceSet* faceSet) {
  if (!faceSet || !faceSet->m_Coordinates) return;
  // The numbers of the file lead straight into _points, so the pool has to be empty when this is
  // called.
  _points.reserve(faceSet->m_Coordinates->m_CoordList.size());
  for (const ifc::List<double>& point : faceSet->m_Coordinates->m_CoordList)
    _points.push_back(ToPoint(geom::ReadVector<3>(point)));
  _faces.reserve(faceSet->m_Faces.size());
  _loops.reserve(faceSet->m_Faces.size());
  _indices.reserve(kUsualSidesPerFace * faceSet->m_Faces.size());

  for (const IfcIndexedPolygonalFace* face : faceSet->m_Faces) {
    FaceData data;
    // The first loop of a face is appended whatever its length, so _loops.back() is the outer one
    // here. The plane has to be taken before holes follow it.
    if (!AddIndexedLoop(face->m_CoordIndex, faceSet->m_PnIndex, data) || !UpdateFacePlane(_loops.back(), data))
      continue;
    if (const auto* withVoids = As<IfcIndexedPolygonalFaceWithVoids>(face)) {
      for (const ifc::List<int>& hole : withVoids->m_InnerCoordIndices) AddIndexedLoop(hole, faceSet->m_PnIndex, data);
    }
    AddFace(std::move(data));
  }
}

// A grid split by colour repeats the corners that its triangles share, so they are welded by their coordinates.
void IfcFacetedBRepConverter::CollectFaceData(const MbExactGrid& grid) {
  _faces.reserve(grid.triangles.size());
  _loops.reserve(grid.triangles.size());
  _points.reserve(grid.points.size());
  _indices.reserve(3 * grid.triangles.size());
  PointIndex welded(grid.points.size());
  for (const MbTriangle& triangle : grid.triangles) {
    if (std::ranges::max(triangle) >= grid.points.size()) continue;
    const size_t begin = _indices.size();
    for (const uint32_t corner : triangle) {
      // The numbers of `welded` match positions in _points because both start empty and grow
      // together. If corners 3 and 4 repeat points 1 and 2, the triangles (0, 1, 2) and (3, 4, 5)
      // become (0, 1, 2) and (1, 2, 3).
      const auto [index, isNew] = welded.Add(grid.points[corner]);
      if (isNew) _points.push_back(grid.points[corner]);
      _indices.push_back(index);
    }
    FaceData data;
    AppendLoop(FinishLoop(begin), data);
    if (UpdateFacePlane(_loops.back(), data)) AddFace(std::move(data));
  }
}

bool IfcFacetedBRepConverter::AddFaceBound(const IfcPolyLoop* ipLoop, bool orientation, bool computePlane,
                                           FaceData& face) {
  if (!ipLoop || !ZEQ_ASSERT(ipLoop->m_Polygon.size() >= 3)) return false;
  const size_t begin = _indices.size();
  for (const IfcCartesianPoint* point : ipLoop->m_Polygon) {
    // Points are told apart by entity, not by coordinates. Separate entities in the same place
    // keep separate indices until WeldLoosePoints.
    const auto [index, isNew] = _pointsMap.Add(point);
    if (isNew) _points.push_back(geom::ReadPoint<3>(point));
    _indices.push_back(index);
  }
  if (!orientation) std::reverse(_indices.begin() + begin, _indices.end());
  const FaceData::Loop loop = FinishLoop(begin);
  const bool res = !computePlane || UpdateFacePlane(loop, face);
  if (!ZEQ_ASSERT_MSG(res, "Can't create plane from face loop")) return false;
  AppendLoop(loop, face);
  return true;
}

bool IfcFacetedBRepConverter::AddIndexedLoop(std::span<const int> coordIndex, std::span<const int> pnIndex,
                                             FaceData& face) {
  const size_t begin = _indices.size();
  for (const int number : coordIndex) {
    const std::optional<uint32_t> index = brep::PointIndexOf(number, pnIndex, _points.size());
    if (!index) return false;
    _indices.push_back(*index);
  }
  AppendLoop(FinishLoop(begin), face);
  return true;
}

void IfcFacetedBRepConverter::DropRepeats(FaceData::Loop& loop) {
  const auto begin = _indices.begin() + loop.indices.begin;
  // Turns 5 5 7 9 5 into 5 7 9: neighbours first, then the repeated closing point. The end of the
  // range moves and _indices keeps its length, so the ranges of other loops stay valid.
  auto end = std::unique(begin, _indices.begin() + loop.indices.end);
  if (end - begin > 1 && end[-1] == *begin) --end;
  loop.indices.end = static_cast<uint32_t>(end - _indices.begin());
}

// The loop of the indices from `begin` on.
IfcFacetedBRepConverter::FaceData::Loop IfcFacetedBRepConverter::FinishLoop(size_t begin) {
  FaceData::Loop loop{{static_cast<uint32_t>(begin), static_cast<uint32_t>(_indices.size())}};
  DropRepeats(loop);
  return loop;
}

// A hole of fewer than three points is none.
void IfcFacetedBRepConverter::AppendLoop(const FaceData::Loop& loop, FaceData& face) {
  // The first loop is kept at any length, because it holds the place of the outer one. The loops
  // of a face form one unbroken range, so those of another face must not be appended in between.
  if (face.loops.size() == 0) {
    face.loops.begin = static_cast<uint32_t>(_loops.size());
  } else if (loop.indices.size() < 3) {
    return;
  }
  _loops.push_back(loop);
  face.loops.end = static_cast<uint32_t>(_loops.size());
}

// Files give holes in either direction; the kernel wants them against the outer loop.
void IfcFacetedBRepConverter::AddFace(FaceData face) {
  for (const FaceData::Loop& hole : LoopsOf(face).subspan(1)) {
    // The outer loop winds about the plane normal when bSense is true, and against it when it is
    // false. With bSense true, a hole with a product of -3 already runs the other way and stays,
    // while one with +3 is reversed.
    if ((Dot(WindingOf(hole), GetPlaneNormal(*face.pPlane)) > 0) != face.bSense) continue;
    std::reverse(_indices.begin() + hole.indices.begin, _indices.begin() + hole.indices.end);
  }
  _faces.push_back(std::move(face));
}

MbVector3D IfcFacetedBRepConverter::WindingOf(const FaceData::Loop& loop) const {
  return WindingVector(_points, IndicesOf(loop));
}

bool IfcFacetedBRepConverter::UpdateFacePlane(const FaceData::Loop& loop, FaceData& face) const {
  const Indices indices = IndicesOf(loop);
  const size_t nPoints = indices.size();
  if (!ZEQ_CHECK(nPoints >= 3)) return false;
  const MbVector3D winding = WindingOf(loop);
  // The winding vector is twice as long as the area: a rectangle of 2 by 3 gives 12, and so 6.
  const double area = winding.Length() / 2;
  if (!ZEQ_REPORT_UNLESS(WriteCheckFailed, area > m_leastArea && std::isfinite(area), "area > METRIC_PRECISION",
                         nullptr)) {
    return false;
  }

  const auto [first, second] = SpanningPositions(_points, indices);
  const MbCartPoint3D& origin = _points[indices[0]];
  const MbVector3D axisX = (_points[indices[first]] - origin).Normalized();
  const MbVector3D normal = Cross(axisX, _points[indices[second]] - origin);
  face.pPlane = MakeSPtr<MbPlane>(origin, axisX, Cross(normal, axisX).Normalized());
  // The spanning triangle of a concave loop may turn against the loop itself. The winding of the
  // whole loop therefore decides whether the face looks along the plane normal.
  face.bSense = Dot(winding, normal) > 0;
  return true;
}

bool IfcFacetedBRepConverter::CheckFace(const FaceData& iFaceData) const {
  if (!ZEQ_ASSERT(iFaceData.pPlane)) return false;
  const MbPlane& plane = *iFaceData.pPlane;
  const MbVector3D normal = Cross(plane.GetAxisX(), plane.GetAxisY());
  bool allOnLine = true;
  for (const FaceData::Loop& loop : LoopsOf(iFaceData)) {
    for (const uint32_t index : IndicesOf(loop)) {
      const double ptPlaneDist = std::abs(Dot(_points[index] - plane.GetOrigin(), normal));
      // A point off the plane is reported, but does not cost the face. The face is refused when
      // none of its loops leaves a line.
      ZEQ_ASSERT_MSG(ptPlaneDist < METRIC_NEAR, OffPlaneMessage(ptPlaneDist).c_str());
    }
    allOnLine = allOnLine && LiesOnOneLine(_points, IndicesOf(loop));
  }
  return ZEQ_ASSERT_MSG(!allOnLine, "All face points lie on line. Skip face.");
}

void IfcFacetedBRepConverter::WeldLoosePoints() {
  // A closed box with 8 shared points has 24 indices, and 3 * 8 <= 24 leaves it alone. With 24
  // points of its own faces, 72 > 24 starts the welding.
  if (kFewestFacesPerCorner * _points.size() <= _indices.size()) return;
  PointIndex distinct(_points.size() / 2);
  MbPoolVector<uint32_t> firstOfKind, standIns;
  standIns.reserve(_points.size());
  for (uint32_t index = 0; index < _points.size(); ++index) {
    const auto [number, isNew] = distinct.Add(_points[index]);
    if (isNew) firstOfKind.push_back(index);
    standIns.push_back(firstOfKind[number]);
  }
  // Duplicates stay in _points without a use, so the numbering holds. Neighbours in a loop may now
  // have the same index, which is why repeats are dropped once more.
  for (uint32_t& index : _indices) index = standIns[index];
  for (FaceData::Loop& loop : _loops) DropRepeats(loop);
}

void IfcFacetedBRepConverter::CollectEdgeData() {
  const size_t expectedEdges = _indices.size() / 2;
  _vertToEdgesMap = KeyIndex<EdgeKey, EdgeKeyHash>(expectedEdges);
  m_edges.clear();
  m_edges.reserve(expectedEdges);
  m_sides.resize(_indices.size());
  for (const FaceData& face : _faces) {
    for (const FaceData::Loop& loop : LoopsOf(face)) {
      for (uint32_t position = loop.indices.begin; position < loop.indices.end; ++position) {
        // The key ignores direction, so both faces at an edge find the same entry. Its number is
        // also its position in m_edges, as both grow together.
        const auto [edge, isNew] = _vertToEdgesMap.Add(makeUEdge(_indices[position], IndexAfter(position, loop)));
        if (isNew) m_edges.emplace_back();
        m_sides[position] = {edge, m_edges[edge].useCount++};
        // An edge used from 2 to 5 and from 5 to 2 sums to 0, which means that its faces agree.
        // Two uses from 2 to 5 give 2.
        m_edges[edge].forwardSurplus += _indices[position] < IndexAfter(position, loop) ? 1 : -1;
      }
    }
  }
  _vertices.resize(_points.size());
  m_kernelEdges.clear();
  m_kernelEdges.reserve(m_edges.size());
  // The use counts have to be complete before kernel edges are made from them.
  for (size_t edge = 0; edge < m_edges.size(); ++edge) buildEdgeIntersections(_vertToEdgesMap[edge], m_edges[edge]);
}

// Uses are paired in the order in which they were met, one kernel edge for two. Three uses give an
// ordinary edge for the first two and a boundary edge for the last.
void IfcFacetedBRepConverter::buildEdgeIntersections(const EdgeKey& key, EdgeData& edge) {
  edge.firstKernelEdge = static_cast<uint32_t>(m_kernelEdges.size());
  for (uint32_t use = 0; use < edge.useCount; use += 2) {
    const MbeCurveBuildType type = use + 1 < edge.useCount ? cbt_Ordinary : cbt_Boundary;
    m_kernelEdges.push_back(MakeSPtr<MbCurveEdge>(VertexAt(key.first), VertexAt(key.second), type));
  }
}

const SPtr<MbVertex>& IfcFacetedBRepConverter::VertexAt(uint32_t index) {
  if (!_vertices[index]) _vertices[index] = MakeSPtr<MbVertex>(_points[index]);
  return _vertices[index];
}

MbLoop IfcFacetedBRepConverter::CreateLoop(const FaceData::Loop& loop) const {
  MbLoop made;
  made.edges.reserve(loop.indices.size());
  for (uint32_t position = loop.indices.begin; position < loop.indices.end; ++position) {
    // Halving the number of earlier uses finds the pair: uses 0 and 1 take the first kernel edge,
    // 2 and 3 the next. Running from the lower index to the higher counts as forwards.
    const Side& side = m_sides[position];
    made.edges.push_back({m_kernelEdges[m_edges[side.edge].firstKernelEdge + side.earlierUses / 2],
                          _indices[position] < IndexAfter(position, loop)});
  }
  return made;
}

std::vector<SPtr<MbFace>> IfcFacetedBRepConverter::CreateFaces() const {
  // Loops are appended in ascending order, so the end of the last one shows whether the sides
  // cover all faces. It fails if CollectEdgeData has not run since faces were added.
  const bool hasAllEdges = _faces.empty() || LoopsOf(_faces.back()).back().indices.end <= m_sides.size();
  if (!ZEQ_REPORT_UNLESS(AssertError, hasAllEdges, "itEdgeData != _vertToEdgesMap.end()", nullptr)) return {};
  std::vector<SPtr<MbFace>> faces;
  faces.reserve(_faces.size());
  for (const FaceData& face : _faces) {
    MbFace::Loops loops;
    loops.reserve(face.loops.size());
    for (const FaceData::Loop& loop : LoopsOf(face)) loops.push_back(CreateLoop(loop));
    faces.push_back(MakeSPtr<MbFace>(std::move(loops), face.pPlane, face.bSense));
  }
  return faces;
}

IfcFacetedBRepConverter::AgreeingFaces IfcFacetedBRepConverter::CreateFacesTurnedToAgree() const {
  std::vector<SPtr<MbFace>> faces = CreateFaces();
  const auto usedTwice = [](const EdgeData& edge) { return edge.useCount == 2; };
  const auto usedOneWay = [](const EdgeData& edge) { return edge.forwardSurplus != 0; };
  // With an open edge, or one where more than two sides meet, the faces are returned as they are.
  if (faces.empty() || !std::ranges::all_of(m_edges, usedTwice)) return {std::move(faces)};
  if (std::ranges::none_of(m_edges, usedOneWay)) return {std::move(faces), true};
  const std::optional<MbPoolVector<SharedSide>> sides = SharedSides();
  if (!sides || !HasDistinctFinitePoints() ||
      !std::ranges::all_of(faces, [](const SPtr<MbFace>& face) { return face->IsPolygon(); })) {
    return {std::move(faces)};
  }
  // The first corner of the shell, as closing it takes it.
  const MbCartPoint3D& apex = _points[_indices[LoopsOf(_faces.front()).front().indices.begin]];
  const std::vector<bool> turned = FacesToTurn(faces, *sides, apex);
  const auto agrees = [&](const SharedSide& side) {
    // Two faces that run the same way along a side agree if exactly one of them is turned; those
    // that run opposite ways agree if both are turned or neither is.
    return side.sameWay == (turned[side.faces[0]] != turned[side.faces[1]]);
  };
  // Faces that cannot agree are left to fail as they are.
  if (!std::ranges::all_of(*sides, agrees)) return {std::move(faces)};
  for (size_t face = 0; face < faces.size(); ++face) {
    if (turned[face]) faces[face] = faces[face]->Reversed();
  }
  return {std::move(faces), true};
}

bool IfcFacetedBRepConverter::HasDistinctFinitePoints() const {
  PointIndex distinct(_points.size());
  for (size_t index = 0; index < _points.size(); ++index) {
    // A point without a vertex is not used by an edge, as after welding, and does not count.
    if (!_vertices[index]) continue;
    if (!IsFinite(_points[index]) || !distinct.Add(_points[index]).second) return false;
  }
  return true;
}

// Needs edges with exactly two uses, which the caller has checked: the number of earlier uses, 0
// or 1, selects the place of the face. A loop of fewer than three corners gives no result.
std::optional<MbPoolVector<SharedSide>> IfcFacetedBRepConverter::SharedSides() const {
  MbPoolVector<SharedSide> sides(m_edges.size());
  for (uint32_t face = 0; face < _faces.size(); ++face) {
    for (const FaceData::Loop& loop : LoopsOf(_faces[face])) {
      if (loop.indices.size() < 3) return std::nullopt;
      for (uint32_t position = loop.indices.begin; position < loop.indices.end; ++position) {
        sides[m_sides[position].edge].faces[m_sides[position].earlierUses] = face;
      }
    }
  }
  for (size_t edge = 0; edge < m_edges.size(); ++edge) sides[edge].sameWay = m_edges[edge].forwardSurplus != 0;
  return sides;
}

bool IfcFacetedBRepConverter::CheckOnlyTriangleLoops(size_t faceIndex) const {
  if (faceIndex >= _faces.size()) return false;
  const std::span<const FaceData::Loop> loops = LoopsOf(_faces[faceIndex]);
  return loops.size() == 1 && loops[0].indices.size() == 3;
}

// Quadrangles alone give null; at least one triangle is needed. The collected data stays in the
// pools in either case, so collecting the same set again without Reset would record its faces
// twice.
SPtr<MbSolid> IfcFacetedBRepConverter::CheckGridSolid(const IfcConnectedFaceSet* faceSet) {
  if (!faceSet || !std::ranges::all_of(faceSet->m_CfsFaces, FitsIntoGrid)) return nullptr;
  CollectFaceData(faceSet);
  MbExactGrid grid;
  grid.points.assign(_points.begin(), _points.end());
  bool hasTriangle = false;
  for (const FaceData& face : _faces) {
    const Indices corners = IndicesOf(LoopsOf(face)[0]);
    hasTriangle = hasTriangle || corners.size() == 3;
    AddTriangles(corners, grid);
  }
  SPtr<MbSolid> solid;
  if (hasTriangle) GridSolid(grid, SolidNameMaker, solid);
  return solid;
}

// The maps hold positions in the pools, so they are emptied together. The area limit stays, and
// the next faces have to be in the same unit.
void IfcFacetedBRepConverter::Reset() {
  _points.clear();
  _vertices.clear();
  _pointsMap = KeyIndex<const IfcCartesianPoint*>();
  _faces.clear();
  _loops.clear();
  _indices.clear();
  _vertToEdgesMap = KeyIndex<EdgeKey, EdgeKeyHash>();
  m_edges.clear();
  m_sides.clear();
  m_kernelEdges.clear();
}

}  // namespace ZEQ
