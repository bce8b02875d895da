#pragma once

#include <chrono>
#include <span>
#include <vector>

#include "q7g/model/Solid.h"
#include "q7g/values/Result.h"

// No function here changes an operand. A result is a new solid that has the attributes of the first operand, and whose
// faces have those of the faces they come from.
//
// Success with a null `result` means that nothing is left: the solid was cut away whole, or the operands have no common
// body, as when they only touch. An operation that changes nothing succeeds with a copy. On a failure `result` is null.
//
// A solid of several lumps counts as their union. An open shell has no inside: it is trimmed by closed solids, and
// takes nothing from them.

// Bounds the time that all the Booleans of this thread may give to Open CASCADE while it lives, so that its limit of
// ten seconds for each cannot add up without end; the cheaper ways take nothing of it. A Boolean that finds it spent
// fails at once with `rt_TimeLimit`. A budget made within another has at most what that one has left, and spends it
// too.
class BooleanBudget {
 public:
  explicit BooleanBudget(std::chrono::nanoseconds allowance);
  BooleanBudget(const BooleanBudget&) = delete;
  BooleanBudget& operator=(const BooleanBudget&) = delete;
  ~BooleanBudget();

  std::chrono::nanoseconds Left() const { return m_left; }
  // Whether a Boolean under it stopped for time, be it for the budget or for its own ten seconds.
  bool WasReached() const { return m_wasReached; }

 private:
  friend class OpenCascadeRun;

  static thread_local BooleanBudget* s_innermost;
  BooleanBudget* m_outer;
  std::chrono::nanoseconds m_left;
  bool m_wasReached = false;
};

enum OperationType { bo_Intersect = -2, bo_Difference = -1, bo_Unknown = 0, bo_Union = 1 };

// The costliest means that an operation needed.
enum class BooleanWay { kBoxes, kPlanar, kCurved, kOpenCascade };

MbResultType BooleanResult(const MbSolid& first, const MbSolid& second, OperationType operation,
                           const MbSNameMaker& names, SPtr<MbSolid>& result, BooleanWay* way = nullptr);

// The operation between a solid and the union of the tools. Null tools are passed over.
MbResultType UnionResult(const MbSolid& solid, std::span<const SPtr<MbSolid>> tools, OperationType operation,
                         const MbSNameMaker& names, SPtr<MbSolid>& result, BooleanWay* way = nullptr);

// One solid whose lumps are the given ones, as they are. It is closed if all of them are. Null solids are passed over.
MbResultType UnionSolid(std::span<const SPtr<MbSolid>> solids, const MbSNameMaker& names, SPtr<MbSolid>& result);
// With `fuse`, lumps that touch or overlap become one, and lose the faces between them.
MbResultType UnionSolid(std::span<const SPtr<MbSolid>> solids, bool fuse, const MbSNameMaker& names,
                        SPtr<MbSolid>& result);
// Takes the solids, and empties the list. Faces that nothing else holds go into the result as they are, not copied.
MbResultType UnionSolid(std::vector<SPtr<MbSolid>>&& solids, bool fuse, const MbSNameMaker& names,
                        SPtr<MbSolid>& result);

// Keeps the part of the solid to which the surface's normal points for a positive `side`, else the other part.
// A plane counts as unbounded.
MbResultType SolidCutting(const MbSolid& solid, const MbSurface& surface, int side, const MbSNameMaker& names,
                          SPtr<MbSolid>& result, BooleanWay* way = nullptr);

// The common body of faceted copies of two closed solids, for a clash whose exact Boolean failed. The facets stray from
// the faces by some ten-thousandths of the solids' size at most, and a common part no thicker than that counts as none.
MbResultType FacetedIntersection(const MbSolid& first, const MbSolid& second, const MbSNameMaker& names,
                                 SPtr<MbSolid>& result);

struct MbShellsIntersectionData {
  SPtr<MbSolid> solid;
};

// Whether two placed solids have a common body. If so, that body is appended to `data`.
bool IsSolidsIntersection(const MbSolid& first, const MbMatrix3D& firstPlacement, const MbSolid& second,
                          const MbMatrix3D& secondPlacement, std::vector<MbShellsIntersectionData>& data);
