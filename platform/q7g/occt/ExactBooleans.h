#pragma once

#include <chrono>
#include <functional>
#include <span>

#include "q7g/topology/FaceShell.h"
#include "q7g/values/Result.h"

// Booleans on any surfaces, by Open CASCADE. They change no operand, never throw, and give `rt_TimeLimit` after ten
// seconds, or when they have used up the `allowance` of the thread's time, from which they take what they used. One
// that is given no allowance fails at once. Success with a null `result` means that nothing is left; on a failure it is
// null too. Each face of a result has the surface and the attributes of the face that it comes from.
namespace occt {

enum class Operation { kUnion, kDifference, kIntersection };

using Allowance = std::chrono::nanoseconds;

// Judges a result, which is null when nothing is left, by some measure of the caller's.
using Verdict = std::function<bool(const MbFaceShell* result)>;

// The operation between `first`, which may be open unless it is to be united, and the union of the closed tools.
// Geometry within the tolerance counts as coincident. A result that the verdict refuses is tried again as one that
// Open CASCADE itself finds wrong.
MbResultType Boolean(const MbFaceShell& first, std::span<const SPtr<MbFaceShell>> tools, Operation operation,
                     double tolerance, Allowance& allowance, SPtr<MbFaceShell>& result, const Verdict& verdict = {});

// Keeps the part of the shell to which the surface's normal points for a positive `side`, else the other part.
MbResultType Cut(const MbFaceShell& shell, const MbSurface& surface, int side, double tolerance, Allowance& allowance,
                 SPtr<MbFaceShell>& result);

}  // namespace occt
