#pragma once

#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ZEQIfcReader/IfcReaderOS/BRep/FaceOrientation.h"
#include "ifc/Forward.h"
#include "q7g/model/Solid.h"
#include "q7g/values/KeyIndex.h"

namespace ZEQ {
class IfcUnitsConverter;
}

namespace ZEQ::brep {

// Turns a set of faces on surfaces into a solid: call `AddFaceSet` once, then `CreateSolid` once.
// Edges keep the exact curves of the file. Its senses and orientations count only where the geometry leaves a choice.
class IfcBrepConverter {
 public:
  // The index of what could not be converted.
  static constexpr size_t kNone = std::numeric_limits<size_t>::max();

  // An edge index, and whether the edge is used from its begin to its end.
  using EdgeUse = std::pair<size_t, bool>;

  struct edge_t {
    size_t curveIdx = kNone;
    size_t beginIdx = kNone;
    size_t endIdx = kNone;
    size_t leftIdx = kNone;   // The face that uses the edge forwards.
    size_t rightIdx = kNone;  // The face that uses it backwards.
    bool sameSense = true;
  };
  struct loop_t {
    std::vector<EdgeUse> edges;
    bool orientation = true;
    size_t vertexIdx = kNone;  // Of a vertex loop.
  };
  struct face_t {
    size_t surfaceIdx = kNone;
    std::vector<loop_t> loops = {};
    bool sameSense = true;
    bool isPlain = false;  // It has no surface of its own, and lies on the plane of its outer loop.
  };

  // The units must outlive the converter.
  explicit IfcBrepConverter(const IfcUnitsConverter& units) : _unitsConverter(units) {}
  virtual ~IfcBrepConverter() = default;

  virtual void AddFaceSet(const IfcConnectedFaceSet* faceSet) = 0;
  // Faces that cannot be made are left out; null when none is left.
  virtual SPtr<MbSolid> CreateSolid();

  virtual void AddFace(const IfcFaceSurface* face);
  // Points of equal coordinates are one vertex.
  virtual size_t AddVertex(const IfcVertexPoint* vertex);
  virtual size_t AddCurve(const IfcCurve* curve);
  virtual size_t AddSurface(const IfcSurface* surface);
  virtual size_t AddCurveEdge(const IfcEdgeCurve* edge, size_t face, bool orientation);
  virtual EdgeUse AddOrientedEdge(const IfcOrientedEdge* edge, size_t face);
  virtual loop_t AddLoop(const IfcFaceBound* bound, size_t face);
  virtual bool CreateEdgeCurves();

  // Every edge is used in both directions.
  bool IsClosed() const;

 protected:
  void AddPlainFace(const IfcFace& face);
  // Records one more use of an edge that is known; `function` is named if that side was taken already.
  size_t UseKnownEdge(const IfcEdge& edge, size_t face, bool orientation, const char* function);
  // `source` may be null.
  size_t AppendEdge(const IfcEdge* source, edge_t edge, size_t face, bool orientation);
  // Gives the index of the curve between two vertices.
  size_t AddLineSegment(size_t beginIdx, size_t endIdx);

  const IfcUnitsConverter& _unitsConverter;
  std::vector<std::pair<const IfcSurface*, SPtr<MbSurface>>> _aSurfaces;
  std::vector<std::pair<const IfcCurve*, SPtr<MbCurve3D>>> _aCurves;
  std::vector<std::pair<const IfcVertexPoint*, SPtr<MbVertex>>> _aVertices;
  // The kernel edge, turned to run as the record of the same index in `_aEdges` does.
  std::vector<std::pair<const IfcEdge*, MbOrientedEdge>> _aCurveEdges;
  std::vector<edge_t> _aEdges;
  std::vector<face_t> _aFaces;
  // Whether the bound that is being added runs against its loop, which puts its face on the other side of each edge.
  bool m_isBoundReversed = false;

 private:
  size_t AddPoint(const IfcCartesianPoint& point, const IfcVertexPoint* source);
  void AddLoops(const IfcFace& face, const IfcFaceBound& outer);
  void AddPolygonSides(const IfcPolyLoop& polygon, size_t face, loop_t& loop);
  bool IsHoleOfLastFace(const IfcFaceSurface& face) const;
  bool HasGeometry(size_t edgeIdx) const;
  void ShareTwinEdges();
  std::optional<MbLoop> CreateLoop(const loop_t& loop) const;
  std::optional<FaceDraft> DraftFace(const face_t& face) const;

  // The index of each surface, curve and edge in its table.
  std::unordered_map<const BuildingEntity*, size_t> m_indices;
  PointIndex m_points;
  const IfcFaceSurface* m_lastFace = nullptr;
};

}  // namespace ZEQ::brep
