#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ifc/Forward.h"
#include "q7g/model/Mesh.h"
#include "q7g/model/Solid.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/topology/Stitching.h"
#include "q7g/values/KeyIndex.h"
#include "q7g/values/PoolAllocator.h"

namespace ZEQ {

// Turns planar polygons into kernel faces that share their edges.
// Call `CollectFaceData` one or more times, then `CollectEdgeData` once, then `CreateFaces`.
// A polygon without area, or with a point number out of range, gives no face.
class IfcFacetedBRepConverter {
 public:
  // The numbers of an edge's two points, the lower one first.
  using EdgeKey = std::pair<uint32_t, uint32_t>;

  // A stretch of one of the builder's flat lists.
  struct Range {
    uint32_t begin = 0;
    uint32_t end = 0;

    uint32_t size() const { return end - begin; }
  };

  struct FaceData {
    struct Loop {
      Range indices;  // In `_indices`.
    };

    SPtr<MbPlane> pPlane;
    bool bSense = true;  // Whether the outer loop runs counter-clockwise about the plane's normal.
    Range loops;         // In `_loops`; the outer loop comes first.
  };

  // The uses of a pair of points share kernel edges two by two, in the order in which they were met.
  struct EdgeData {
    uint32_t useCount = 0;
    uint32_t firstKernelEdge = 0;
    // The uses from the lower point less those from the higher.
    int32_t forwardSurplus = 0;
  };

  explicit IfcFacetedBRepConverter(double millimetresPerUnit = 1);

  // Poly loops share a point where they refer to the same entity.
  void CollectFaceData(const IfcConnectedFaceSet* faceSet);
  void CollectFaceData(const IfcFace* face);
  void CollectFaceData(const IfcPolyLoop* loop);
  // These two need an empty builder. The triangles of a grid share the points of equal coordinates.
  void CollectFaceData(const IfcPolygonalFaceSet* faceSet);
  void CollectFaceData(const MbExactGrid& grid);

  // Where the faces share too few points to close up, makes their loops share those of equal coordinates. Closing the
  // shell would do the same, but by building it a second time.
  void WeldLoosePoints();
  void CollectEdgeData();
  // One face for each of `_faces`; none if `CollectEdgeData` has not seen them all. Each is a polygon.
  std::vector<SPtr<MbFace>> CreateFaces() const;

  struct AgreeingFaces {
    std::vector<SPtr<MbFace>> faces;
    // Every edge has one use in each direction, so that the faces are closed by their edges alone.
    bool closedByEdges = false;
  };
  // The faces of `CreateFaces`, turned as closing them into a shell turns them, where that is all closing does: where
  // each edge has two uses and no two points coincide, the edges are the shell's sides. The shell then need not find
  // its sides again by their points, nor, where they agree, find out again that they do.
  AgreeingFaces CreateFacesTurnedToAgree() const;
  void Reset();

  bool CheckOnlyTriangleLoops(size_t faceIndex) const;
  // Collects a set of triangles and quadrangles and makes a solid of triangles. Null for any other set, and for one
  // without a triangle.
  SPtr<MbSolid> CheckGridSolid(const IfcConnectedFaceSet* faceSet);
  SPtr<MbSolid> CheckGridSolid(const IfcPolygonalFaceSet*) { return nullptr; }

  bool UpdateFacePlane(const FaceData::Loop& loop, FaceData& face) const;
  // The loops of one face must be added without those of another in between.
  bool AddFaceBound(const IfcPolyLoop* ipLoop, bool orientation, bool computePlane, FaceData& face);
  bool CheckFace(const FaceData& iFaceData) const;
  void buildEdgeIntersections(const EdgeKey& key, EdgeData& edge);
  static EdgeKey makeUEdge(uint32_t a, uint32_t b) { return std::minmax(a, b); }

  std::span<const FaceData::Loop> LoopsOf(const FaceData& face) const {
    return std::span(_loops).subspan(face.loops.begin, face.loops.size());
  }
  std::span<const uint32_t> IndicesOf(const FaceData::Loop& loop) const {
    return std::span(_indices).subspan(loop.indices.begin, loop.indices.size());
  }

  struct EdgeKeyHash {
    uint64_t operator()(const EdgeKey& key) const { return UndirectedKey(key.first, key.second); }
  };

  // The lists of one element's faces come from the job's pool.
  MbPoolVector<MbCartPoint3D> _points;
  // Parallel to `_points` once the edges are collected; null for a point without edges.
  MbPoolVector<SPtr<MbVertex>> _vertices;
  KeyIndex<const IfcCartesianPoint*> _pointsMap;
  MbPoolVector<FaceData> _faces;
  MbPoolVector<FaceData::Loop> _loops;
  MbPoolVector<uint32_t> _indices;
  KeyIndex<EdgeKey, EdgeKeyHash> _vertToEdgesMap;

 private:
  // The side of a loop that starts at the same position of `_indices`.
  struct Side {
    uint32_t edge = 0;
    uint32_t earlierUses = 0;
  };

  void CollectRegion(const IfcFaceBound& outer, std::span<const IfcFaceBound* const> holes);
  void DropRepeats(FaceData::Loop& loop);
  FaceData::Loop FinishLoop(size_t begin);
  void AppendLoop(const FaceData::Loop& loop, FaceData& face);
  bool AddIndexedLoop(std::span<const int> coordIndex, std::span<const int> pnIndex, FaceData& face);
  void AddFace(FaceData face);
  MbVector3D WindingOf(const FaceData::Loop& loop) const;
  uint32_t IndexAfter(uint32_t position, const FaceData::Loop& loop) const {
    return _indices[position + 1 < loop.indices.end ? position + 1 : loop.indices.begin];
  }
  const SPtr<MbVertex>& VertexAt(uint32_t index);
  MbLoop CreateLoop(const FaceData::Loop& loop) const;
  bool HasDistinctFinitePoints() const;
  // Nothing unless each loop has three points. Each edge must have two uses.
  std::optional<MbPoolVector<SharedSide>> SharedSides() const;

  double m_leastArea;
  MbPoolVector<EdgeData> m_edges;
  MbPoolVector<Side> m_sides;
  MbPoolVector<SPtr<MbCurveEdge>> m_kernelEdges;
};

}  // namespace ZEQ
