#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "q7g/topology/Face.h"

// The polygon faces on common edges that close them into a shell; none when they cannot be closed. Points that
// all but coincide are welded, sides are split at the corners that lie on them, and faces are turned to agree.
std::vector<SPtr<MbFace>> StitchPolygons(std::span<const SPtr<MbFace>> faces);

// Triangles that fill the gaps which polygon faces leave: none unless all gaps have three or four corners, and are
// slight beside the faces. They may face either way.
std::vector<SPtr<MbFace>> PatchesForGaps(std::span<const SPtr<MbFace>> faces);

// While one lives, a failed `StitchPolygons` on this thread keeps what it found out, so that `PatchesForGaps` on the
// very same faces need not find it out again: faces never change, so the same faces leave the same gaps. It holds the
// faces of the last failure until `PatchesForGaps` takes it or the memo goes.
class StitchingMemo {
 public:
  StitchingMemo();
  ~StitchingMemo();
  StitchingMemo(const StitchingMemo&) = delete;
  StitchingMemo& operator=(const StitchingMemo&) = delete;

  struct Failure;
  static StitchingMemo* Innermost() { return s_innermost; }
  void Keep(std::unique_ptr<Failure> failure);
  // Null unless the last failure was on these faces, in this order.
  std::unique_ptr<Failure> Take(std::span<const SPtr<MbFace>> faces);

 private:
  static thread_local StitchingMemo* s_innermost;
  StitchingMemo* m_outer;
  std::unique_ptr<Failure> m_failure;
};

// A side of a shell that exactly two uses share: the faces of the uses, and whether they run the same way.
struct SharedSide {
  uint32_t faces[2] = {};
  bool sameWay = false;
};

// Which faces to turn so that faces which share sides agree, each part of the shell taking the way in which it
// encloses a positive volume about the apex. Sides that run the same way after the turns show faces that cannot agree.
std::vector<bool> FacesToTurn(std::span<const SPtr<MbFace>> faces, std::span<const SharedSide> sides,
                              const MbCartPoint3D& apex);

// Six times the signed volume of the cone from the apex to a polygon face.
double ConeVolume6(const MbFace& polygon, const MbCartPoint3D& apex);
