/*
 * Builds a solid in two phases. The adding methods read IFC faces into tables of surfaces, curves,
 * vertices, edges and faces that refer to each other by index, with kNone where something could
 * not be converted. CreateSolid then makes the kernel edges, joins those described twice, drafts
 * the faces, orients the drafts together and closes a shell. Rows of _aEdges and _aCurveEdges
 * belong together by index, as do those of m_points and _aVertices, so these pairs must grow in
 * step.
 */
#include "ZEQIfcReader/IfcReaderOS/BRep/ZEQIfcBrepConverter.h"

#include <algorithm>
#include <array>

#include "ZEQIfcReader/IfcReaderOS/BRep/EdgeCurves.h"
#include "ZEQIfcReader/IfcReaderOS/BRep/FaceBounds.h"
#include "ZEQIfcReader/IfcReaderOS/Coordinates.h"
#include "ZEQIfcReader/IfcReaderOS/Profiles/SurfaceCurves.h"
#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"
#include "ZEQKernel/Diagnostics.h"
#include "ifc/classes/IfcCartesianPoint.h"
#include "ifc/classes/IfcEdgeCurve.h"
#include "ifc/classes/IfcEdgeLoop.h"
#include "ifc/classes/IfcFaceBound.h"
#include "ifc/classes/IfcFaceSurface.h"
#include "ifc/classes/IfcOrientedEdge.h"
#include "ifc/classes/IfcPolyLoop.h"
#include "ifc/classes/IfcSurface.h"
#include "ifc/classes/IfcSurfaceCurve.h"
#include "ifc/classes/IfcVertexLoop.h"
#include "ifc/classes/IfcVertexPoint.h"
#include "q7g/construction/Construction.h"
#include "q7g/curves/Line.h"
#include "q7g/surfaces/SplineSurface.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace ZEQ::brep {
namespace {

// No more edges than this between one pair of vertices are compared with each other.
constexpr size_t kMostTwinCandidates = 16;
// An edge has left its surface when it is this share of the surface's size away. It is probed where knots are unlikely.
constexpr double kStrayShare = 0.01;
constexpr double kProbedShare = 0.43;

// The space curve of a surface curve is exact, where its parameter curves need not be.
SPtr<MbCurve3D> ConvertEdgeCurve(const IfcCurve* curve, const IfcUnitsConverter& units) {
  const auto* onSurface = As<IfcSurfaceCurve>(curve);
  SPtr<MbCurve3D> exact = onSurface ? surfcrv::convCurve3D(onSurface->m_Curve3D, units) : nullptr;
  return exact ? exact : surfcrv::convCurve3D(curve, units);
}

template <class Entity, class Object>
size_t Append(std::vector<std::pair<const Entity*, SPtr<Object>>>& table, const Entity* entity, SPtr<Object> object) {
  if (!object) return IfcBrepConverter::kNone;
  table.emplace_back(entity, std::move(object));
  return table.size() - 1;
}

// The normal follows the winding of the loop, so the loop runs counter-clockwise about it. A loop
// that encloses next to no area gives null, and CreateSolid then leaves the face out.
SPtr<MbSurface> PlaneOf(const MbLoop& loop) {
  const std::vector<MbCartPoint3D> polygon = loop.Sample(MbStepData(MbStepData::kByAngle, 0));
  const MbVector3D winding = WindingVector(polygon);
  if (!IsFinite(winding) || winding.Length() < Math::kNullLength) return nullptr;
  return PlaneWithNormal(polygon.front(), winding.Normalized());
}

bool LiesInCorner(const MbCartPoint3D& point, const MbSurface& surface, double tolerance) {
  return std::ranges::any_of(std::array{0, 1, 2, 3}, [&](int corner) {
    return Distance(surface.PointOn(surface.GetRange().GetCorner(corner)), point) <= tolerance;
  });
}

// A single point stands for the curve: with parameters from 2 to 12 it is taken at 2 + 0.43 * 10 =
// 6.3. Straight edges are exempt.
bool StraysFrom(const MbSurface& surface, const MbCurveEdge& edge, double tolerance) {
  if (edge.IsStraight()) return false;
  const MbCurve3D& curve = *edge.GetCurve();
  const MbCartPoint3D probe = curve.PointOn(curve.GetTMin() + kProbedShare * curve.GetSpan());
  return Distance(surface.PointOn(surface.NearestParams(probe)), probe) > tolerance;
}

// A loop from corner to corner of a spline means all of it, even where its curves are corrupt and leave the surface.
bool IsCorruptRimOfSpline(const FaceDraft& draft) {
  const auto* spline = draft.surface->As<MbSplineSurface>();
  if (!spline || draft.loops.size() != 1) return false;
  MbCube net;
  for (const MbCartPoint3D& point : spline->GetPoints()) net.Add(point);
  // The box of the control points gives the scale. With a diagonal of 500, an end within 5 of a
  // corner counts as lying in it, and a probe more than 5 off the surface as strayed.
  const double tolerance = kStrayShare * net.GetDiagonal();
  const MbLoop::Edges& rim = draft.loops.front().edges;
  return std::ranges::all_of(
             rim, [&](const MbOrientedEdge& use) { return LiesInCorner(use.GetBegPoint(), *spline, tolerance); }) &&
         std::ranges::any_of(rim, [&](const MbOrientedEdge& use) { return StraysFrom(*spline, *use.edge, tolerance); });
}

// Without loops the face covers the whole surface. Otherwise the loops are moved out of the draft,
// so the rim has to be examined before that.
SPtr<MbFace> CreateFace(FaceDraft& draft) {
  if (draft.loops.empty() || IsCorruptRimOfSpline(draft)) return FaceOnSurface(draft.surface, draft.sameSense);
  return MakeSPtr<MbFace>(std::move(draft.loops), draft.surface, draft.sameSense);
}

}  // namespace

// The result is remembered even when it is kNone, so a surface that does not convert is not tried
// again for the next face that lies on it.
size_t IfcBrepConverter::AddSurface(const IfcSurface* surface) {
  if (!surface) return kNone;
  const auto [entry, isNew] = m_indices.try_emplace(surface);
  if (isNew) entry->second = Append(_aSurfaces, surface, surfcrv::convSurface(surface, _unitsConverter));
  return entry->second;
}

size_t IfcBrepConverter::AddCurve(const IfcCurve* curve) {
  if (!curve) return kNone;
  const auto [entry, isNew] = m_indices.try_emplace(curve);
  if (isNew) entry->second = Append(_aCurves, curve, ConvertEdgeCurve(curve, _unitsConverter));
  return entry->second;
}

size_t IfcBrepConverter::AddLineSegment(size_t beginIdx, size_t endIdx) {
  if (beginIdx == kNone || endIdx == kNone) return kNone;
  _aCurves.emplace_back(nullptr, MakeSPtr<MbLineSegment3D>(m_points[beginIdx], m_points[endIdx]));
  return _aCurves.size() - 1;
}

size_t IfcBrepConverter::AddVertex(const IfcVertexPoint* vertex) {
  const auto* point = vertex ? As<IfcCartesianPoint>(vertex->m_VertexGeometry) : nullptr;
  return point ? AddPoint(*point, vertex) : kNone;
}

// A point enters m_points and _aVertices together or neither of them, which lets one index serve
// both. Where points coincide, the vertex keeps the source that came first.
size_t IfcBrepConverter::AddPoint(const IfcCartesianPoint& point, const IfcVertexPoint* source) {
  const MbCartPoint3D position = geom::ReadPoint<3>(&point);
  if (!IsFinite(position)) return kNone;
  const auto [index, isNew] = m_points.Add(position);
  if (isNew) _aVertices.emplace_back(source, MakeSPtr<MbVertex>(position));
  return index;
}

// Gives kNone for an edge without a record, which tells the caller to make one. A side that is
// already taken is reported, and then goes to the new face all the same.
size_t IfcBrepConverter::UseKnownEdge(const IfcEdge& edge, size_t face, bool orientation, const char* function) {
  const auto entry = m_indices.find(&edge);
  if (entry == m_indices.end()) return kNone;
  size_t& side = orientation ? _aEdges[entry->second].leftIdx : _aEdges[entry->second].rightIdx;
  if (side != kNone) {
    WriteCheckFailed(orientation ? "_aEdges[idx].leftIdx == std::numeric_limits<std::size_t>::max()"
                                 : "_aEdges[idx].rightIdx == std::numeric_limits<std::size_t>::max()",
                     function, __FILE__, __LINE__, nullptr);
  }
  side = face;
  return entry->second;
}

size_t IfcBrepConverter::AppendEdge(const IfcEdge* source, edge_t edge, size_t face, bool orientation) {
  (orientation ? edge.leftIdx : edge.rightIdx) = face;
  // The size before the push is the index of the new row, so this has to come first.
  if (source) m_indices.emplace(source, _aEdges.size());
  _aCurveEdges.emplace_back(source, MbOrientedEdge());
  _aEdges.push_back(edge);
  return _aEdges.size() - 1;
}

size_t IfcBrepConverter::AddCurveEdge(const IfcEdgeCurve* edge, size_t face, bool orientation) {
  if (!edge) return kNone;
  if (const size_t known = UseKnownEdge(*edge, face, orientation, __func__); known != kNone) return known;
  // A sense that is not explicitly false counts as true. Parts that fail leave kNone in the
  // record, and HasGeometry then turns the edge away.
  const edge_t record{.curveIdx = AddCurve(edge->m_EdgeGeometry),
                      .beginIdx = AddVertex(As<IfcVertexPoint>(edge->m_EdgeStart)),
                      .endIdx = AddVertex(As<IfcVertexPoint>(edge->m_EdgeEnd)),
                      .sameSense = !edge->m_SameSense.IsFalse()};
  return AppendEdge(edge, record, face, orientation);
}

IfcBrepConverter::EdgeUse IfcBrepConverter::AddOrientedEdge(const IfcOrientedEdge* edge, size_t face) {
  const auto* element = edge ? As<IfcEdgeCurve>(edge->m_EdgeElement) : nullptr;
  if (!element) return {kNone, false};
  const bool orientation = !edge->m_Orientation.IsFalse();
  // In a reversed bound the side and the returned direction part ways: an edge with orientation
  // true is entered under rightIdx, yet returned as true, because CreateLoop reverses the finished
  // loop as a whole.
  return {AddCurveEdge(element, face, orientation != m_isBoundReversed), orientation};
}

void IfcBrepConverter::AddPolygonSides(const IfcPolyLoop& polygon, size_t face, loop_t& loop) {
  const size_t count = polygon.m_Polygon.size();
  for (size_t i = 0; i < count; ++i) {
    const size_t begin = AddPoint(*polygon.m_Polygon[i], nullptr);
    const size_t end = AddPoint(*polygon.m_Polygon[(i + 1) % count], nullptr);
    // Sides have no entity to be found by, so polygons that meet get separate records for a common
    // side, and ShareTwinEdges joins their kernel edges later. A reversed bound moves the face to
    // rightIdx.
    loop.edges.emplace_back(AppendEdge(nullptr, {AddLineSegment(begin, end), begin, end}, face, loop.orientation),
                            true);
  }
}

IfcBrepConverter::loop_t IfcBrepConverter::AddLoop(const IfcFaceBound* bound, size_t face) {
  loop_t loop;
  // A loop with neither edges nor a vertex is refused by CreateLoop, and DraftFace then drops the
  // whole face.
  if (!bound) return loop;
  loop.orientation = !bound->m_Orientation.IsFalse();
  // Has to be set before the edges are added, since AddOrientedEdge reads it to choose the side.
  m_isBoundReversed = !loop.orientation;
  if (const auto* edgeLoop = As<IfcEdgeLoop>(bound->m_Bound)) {
    for (const IfcOrientedEdge* edge : edgeLoop->m_EdgeList) loop.edges.push_back(AddOrientedEdge(edge, face));
  } else if (const auto* polygon = As<IfcPolyLoop>(bound->m_Bound)) {
    AddPolygonSides(*polygon, face, loop);
  } else if (const auto* vertexLoop = As<IfcVertexLoop>(bound->m_Bound)) {
    loop.vertexIdx = AddVertex(As<IfcVertexPoint>(vertexLoop->m_LoopVertex));
  }
  return loop;
}

// The outer bound goes first, since DraftFace takes the plane of a plain face from the first loop
// that has edges. The loops join the last row of _aFaces, which for a hole written as a face
// belongs to the face before it.
void IfcBrepConverter::AddLoops(const IfcFace& face, const IfcFaceBound& outer) {
  const size_t index = _aFaces.size() - 1;
  _aFaces[index].loops.push_back(AddLoop(&outer, index));
  for (const IfcFaceBound* bound : face.m_Bounds) {
    if (bound != &outer) _aFaces[index].loops.push_back(AddLoop(bound, index));
  }
}

// Some exporters write each hole as a face of its own.
bool IfcBrepConverter::IsHoleOfLastFace(const IfcFaceSurface& face) const {
  return m_lastFace && face.m_Bounds.size() == 1 && !HasOuterBound(face) && HasOuterBound(*m_lastFace) &&
         face.m_FaceSurface == m_lastFace->m_FaceSurface;
}

void IfcBrepConverter::AddFace(const IfcFaceSurface* face) {
  const IfcFaceBound* outer = face ? ChooseOuterBound(*face) : nullptr;
  if (!outer) return;
  if (!IsHoleOfLastFace(*face)) {
    _aFaces.push_back({.surfaceIdx = AddSurface(face->m_FaceSurface), .sameSense = !face->m_SameSense.IsFalse()});
    // Stays unchanged when a hole is taken in, so several holes in succession reach the same face.
    m_lastFace = face;
  }
  AddLoops(*face, *outer);
}

void IfcBrepConverter::AddPlainFace(const IfcFace& face) {
  const IfcFaceBound* outer = ChooseOuterBound(face);
  if (!outer) return;
  _aFaces.push_back({.isPlain = true});
  // AddLoops appends to the last row, which is now this plain face. Without the reset, a hole that
  // belongs to an earlier face on a surface could land here.
  m_lastFace = nullptr;
  AddLoops(face, *outer);
}

// Judges by the records as read: a side of a poly loop has one face there, even after
// ShareTwinEdges has joined its kernel edge with another.
bool IfcBrepConverter::IsClosed() const {
  return std::ranges::all_of(_aEdges,
                             [](const edge_t& edge) { return edge.leftIdx != kNone && edge.rightIdx != kNone; });
}

bool IfcBrepConverter::HasGeometry(size_t edgeIdx) const {
  if (edgeIdx == kNone) return false;
  const edge_t& edge = _aEdges[edgeIdx];
  return edge.curveIdx != kNone && edge.beginIdx != kNone && edge.endIdx != kNone;
}

bool IfcBrepConverter::CreateEdgeCurves() {
  for (size_t index = 0; index < _aEdges.size(); ++index) {
    if (!HasGeometry(index)) continue;
    const edge_t& edge = _aEdges[index];
    _aCurveEdges[index].second.edge = EdgeOnCurve(_aVertices[edge.beginIdx].second, _aVertices[edge.endIdx].second,
                                                  *_aCurves[edge.curveIdx].second, edge.sameSense);
  }
  ShareTwinEdges();
  return true;
}

// Poly loops, and files that give each face edges of its own, describe a common edge twice.
void IfcBrepConverter::ShareTwinEdges() {
  std::unordered_map<uint64_t, std::vector<MbOrientedEdge>> unpaired;
  for (size_t index = 0; index < _aEdges.size(); ++index) {
    const edge_t& edge = _aEdges[index];
    MbOrientedEdge& made = _aCurveEdges[index].second;
    // An edge with faces on both sides is already shared, and must not be joined to a third use.
    if (!made.edge || (edge.leftIdx != kNone && edge.rightIdx != kNone)) continue;
    std::vector<MbOrientedEdge>& candidates =
        unpaired[UndirectedKey(static_cast<uint32_t>(edge.beginIdx), static_cast<uint32_t>(edge.endIdx))];
    const auto twin =
        std::ranges::find_if(candidates, [&](const MbOrientedEdge& other) { return RunTogether(made, other); });
    if (twin != candidates.end()) {
      // The twin replaces the edge just made, in the direction that matches it. This comes before
      // the erasure, which invalidates the iterator. Both directions then leave the list, so no
      // third edge can join the pair.
      made = *twin;
      std::erase_if(candidates, [&](const MbOrientedEdge& other) { return other.edge == made.edge; });
    } else if (candidates.size() < 2 * kMostTwinCandidates) {
      // Both directions are kept, so a later edge finds its match whichever way it runs. Sixteen
      // edges fill the list with 32 entries; while it is full, an edge without a match stays
      // unshared.
      candidates.insert(candidates.end(), {made, made.Reversed()});
    }
  }
}

// Edges without length are left out, so a loop may come out empty.
std::optional<MbLoop> IfcBrepConverter::CreateLoop(const loop_t& loop) const {
  if (loop.edges.empty() && loop.vertexIdx == kNone) return std::nullopt;
  MbLoop made;
  for (const auto& [index, orientation] : loop.edges) {
    // One edge without geometry costs the whole loop, and with it the face, rather than leaving a
    // gap in the boundary.
    if (!HasGeometry(index)) return std::nullopt;
    const MbOrientedEdge& edge = _aCurveEdges[index].second;
    if (edge.edge) made.edges.push_back(orientation ? edge : edge.Reversed());
  }
  ChainEdges(made);
  return loop.orientation ? made : made.Reversed();
}

std::optional<FaceDraft> IfcBrepConverter::DraftFace(const face_t& face) const {
  if (face.surfaceIdx == kNone && !face.isPlain) return std::nullopt;
  FaceDraft draft;
  draft.sameSense = face.sameSense;
  for (const loop_t& loop : face.loops) {
    std::optional<MbLoop> made = CreateLoop(loop);
    if (!made) return std::nullopt;
    if (!made->edges.empty()) draft.loops.push_back(std::move(*made));
    if (loop.vertexIdx != kNone) draft.apexes.push_back(m_points[loop.vertexIdx]);
  }
  // A surface with nothing but a vertex loop is accepted, and CreateFace covers it as a whole. A
  // plain face needs a loop with edges to find its plane.
  if (draft.loops.empty() && (face.isPlain || draft.apexes.empty())) return std::nullopt;
  draft.surface =
      face.isPlain ? PlaneOf(draft.loops.front()) : _aSurfaces[face.surfaceIdx].second->GetBasisSurface().Share();
  return draft;
}

SPtr<MbSolid> IfcBrepConverter::CreateSolid() {
  if (!CreateEdgeCurves()) return nullptr;
  std::vector<FaceDraft> drafts;
  for (const face_t& face : _aFaces) {
    std::optional<FaceDraft> draft = DraftFace(face);
    if (!draft) continue;
    const MbSurface* surface = draft->surface.get();
    if (ZEQ_CHECK(surface)) drafts.push_back(std::move(*draft));
  }
  // Needs the drafts complete and together, and has to come before CreateFace, which moves their
  // loops away.
  OrientFaces(drafts);

  std::vector<SPtr<MbFace>> faces;
  for (FaceDraft& draft : drafts) {
    if (SPtr<MbFace> face = CreateFace(draft)) faces.push_back(std::move(face));
  }
  auto shell = MakeSPtr<MbFaceShell>(std::move(faces));
  shell->CheckClosed();
  return ::CreateSolid(std::move(shell), SolidNameMaker);
}

}  // namespace ZEQ::brep
