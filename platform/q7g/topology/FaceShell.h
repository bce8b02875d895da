#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "q7g/topology/Face.h"

// The faces of a solid or of an open sheet. It may consist of several parts, and may hold voids, which face inward.
class MbFaceShell final : public MbRefItem {
 public:
  MbFaceShell() = default;
  explicit MbFaceShell(std::vector<SPtr<MbFace>> faces, bool closed = false)
      : m_closed(closed), m_faces(std::move(faces)) {}

  const std::vector<SPtr<MbFace>>& GetFaces() const { return m_faces; }
  size_t GetFacesCount() const { return m_faces.size(); }
  // Null beyond the last face.
  MbFace* GetFace(size_t index) const { return index < m_faces.size() ? m_faces[index].get() : nullptr; }
  // Each once, in the order of first use.
  std::vector<const MbCurveEdge*> GetEdges() const;
  std::vector<const MbVertex*> GetVertices() const;

  // The stored flag.
  bool IsClosed() const { return m_closed; }
  void SetClosed(bool closed) { m_closed = closed; }
  // Sets the flag, and returns it: closed means that every edge is used equally often in both directions.
  // Where that closes the shell, vertices that all but coincide are welded, straight edges are split at the vertices
  // that lie on them, and faces are turned to agree with their neighbours. A closed shell of polygons is turned
  // outward. The faces keep their order and attributes, but may be new objects afterwards.
  bool CheckClosed();
  // As `CheckClosed` for polygons of which each edge is known to have one use in each direction, without finding that
  // out again: the shell is closed unless it has no faces.
  bool CloseAgreeingPolygons();

  // Every face is a polygon.
  bool IsPolygonal() const;
  // The box is worked out once: faces never change, and the shell's own change of them forgets it.
  void AddYourGabaritTo(MbCube& box) const;
  // The same, for a caller that knows a quicker way to the very same box, to the last bit: `work` adds it to an empty
  // box, unless the shell has kept it already.
  template <class Work>
  void AddYourGabaritTo(MbCube& box, const Work& work) const {
    if (m_boxState.load(std::memory_order_acquire) == kBoxKept) return box.Add(m_box);
    // A box of its own gives the same as adding each face to the caller's, since a box only takes minima and maxima.
    MbCube own;
    work(own);
    KeepBox(own);
    box.Add(own);
  }

  // A shell of new faces on the same edges.
  SPtr<MbFaceShell> Duplicate() const;
  SPtr<MbFaceShell> Reversed() const;
  // The image under any regular affine map. A mirrored shell still faces outward.
  SPtr<MbFaceShell> Transformed(const MbMatrix3D& matrix) const;

 private:
  enum BoxState : uint8_t { kNoBox, kBoxBeingKept, kBoxKept };

  void KeepBox(const MbCube& box) const;

  bool m_closed = false;
  std::vector<SPtr<MbFace>> m_faces;
  // Readers on several threads may each work the box out; the first to finish keeps it, and none waits.
  mutable std::atomic<BoxState> m_boxState{kNoBox};
  mutable MbCube m_box;
};
