/*
 * Unites, subtracts, intersects and cuts solids. Operands are split into lumps, and a Job compares
 * their boxes first, so that only lumps that may meet are combined at all. Combining tries the
 * planar or curved method and turns to Open CASCADE when that gives up, with the time spent there
 * charged to the budgets of the thread. The Job collects the resulting pieces and remembers the
 * first failure. Finish comes last and packs the pieces into one solid, or leaves the result null.
 */
#include "q7g/booleans/Booleans.h"

#include <algorithm>
#include <utility>

#include "q7g/booleans/Lumps.h"
#include "q7g/booleans/ShellBooleans.h"
#include "q7g/construction/Construction.h"
#include "q7g/occt/ExactBooleans.h"
#include "q7g/surfaces/ElementarySurfaces.h"

// One operation of Open CASCADE, within the budgets of the thread.
class OpenCascadeRun {
 public:
  // The operation lowers its allowance by the time it uses, and the difference is charged to the
  // innermost budget and to all that enclose it. If 4 seconds were given and 1 is left, each loses
  // 3. Without a budget the allowance is practically unlimited.
  template <class Operation>
  static MbResultType Within(const Operation& operation) {
    BooleanBudget* const innermost = BooleanBudget::s_innermost;
    const occt::Allowance given = innermost ? innermost->m_left : occt::Allowance::max();
    occt::Allowance left = given;
    const MbResultType code = operation(left);
    for (BooleanBudget* budget = innermost; budget; budget = budget->m_outer) {
      budget->m_left = std::max(budget->m_left - (given - left), occt::Allowance::zero());
      // Enclosing budgets are marked as well, so an outer caller learns of a limit that was hit
      // further in.
      budget->m_wasReached |= code == rt_TimeLimit;
    }
    return code;
  }
};

// Head of a list of nested budgets that are linked through m_outer, one list for each thread.
thread_local BooleanBudget* BooleanBudget::s_innermost = nullptr;

// A nested budget cannot exceed what its outer one has left: 10 seconds asked for within a
// remaining 4 become 4. The initializer of m_left reads m_outer, so m_outer must be declared
// before it.
BooleanBudget::BooleanBudget(std::chrono::nanoseconds allowance)
    : m_outer(s_innermost), m_left(m_outer ? std::min(allowance, m_outer->m_left) : allowance) {
  s_innermost = this;
}

// Budgets must end in the reverse order of their creation and on the same thread, or the list
// would point to a destroyed one.
BooleanBudget::~BooleanBudget() { s_innermost = m_outer; }

namespace {

using planar::Lump;
using planar::Operation;
using Shells = std::vector<SPtr<MbFaceShell>>;

// Whether a closed tool can reach into a lump. An open one it may do that by touching.
bool MayReach(const Lump& tool, const Lump& lump) {
  const double tolerance = planar::ToleranceFor(lump.box, tool.box);
  // The negative tolerance makes closed lumps overlap by more than a touch. An open lump has no
  // volume, so for it the boxes are widened instead.
  return tool.shell->IsClosed() && lump.box.Intersect(tool.box, lump.shell->IsClosed() ? -tolerance : tolerance);
}

bool MayFuse(const Lump& a, const Lump& b) {
  // Here touching is enough, since lumps that share a face unite into one.
  return a.shell->IsClosed() && b.shell->IsClosed() && a.box.Intersect(b.box, planar::ToleranceFor(a.box, b.box));
}

// One Boolean, lump by lump and each by the cheapest way. After a failure it does no further work.
class Job {
 public:
  void Unite(std::span<const Lump> lumps) {
    std::vector<Lump> fused;
    for (Lump lump : lumps) {
      // Going backwards keeps the index valid after an erase, which moves only the lumps already
      // visited. The united lump goes on in place of the new one and may absorb more on the way.
      for (size_t at = fused.size(); at-- > 0;) {
        if (!MayFuse(fused[at], lump)) continue;
        const SPtr<MbFaceShell> operands[] = {fused[at].shell, lump.shell};
        SPtr<MbFaceShell> both = Combine(operands, Operation::kUnion);
        // Without a result both lumps stay separate.
        if (!both) continue;
        lump = Lump(std::move(both));
        fused.erase(fused.begin() + at);
      }
      fused.push_back(std::move(lump));
    }
    for (Lump& lump : fused) m_pieces.push_back(std::move(lump.shell));
  }

  void Subtract(const Lump& lump, std::span<const Lump> tools) {
    Shells operands{lump.shell};
    for (const Lump& tool : tools) {
      if (MayReach(tool, lump)) operands.push_back(tool.shell);
    }
    // No tool comes near, so the shell is passed on without any computation.
    if (operands.size() == 1) return m_pieces.push_back(lump.shell);
    if (operands.size() == 2) return m_pieces.push_back(Combine(operands, Operation::kDifference));
    // Several tools are first tried together. An empty outcome means that the method gave up; one
    // that holds a null shell is a valid answer, namely that nothing remains.
    planar::ShellOutcome rest = CombineCheaply(operands, Operation::kDifference);
    m_pieces.push_back(rest ? std::move(*rest) : SubtractOneByOne(operands));
  }

  void Intersect(const Lump& lump, const Lump& tool) {
    // The closed operand must be the one that reaches into the other. Two open shells therefore
    // yield no piece.
    if (tool.shell->IsClosed() ? !MayReach(tool, lump) : !MayReach(lump, tool)) return;
    SPtr<MbFaceShell> operands[] = {lump.shell, tool.shell};
    // Puts the closed shell second, in the place of the tool, when only the lump is closed.
    if (!tool.shell->IsClosed()) std::swap(operands[0], operands[1]);
    m_pieces.push_back(Combine(operands, Operation::kIntersection));
  }

  void IntersectFacets(const Lump& lump, const Lump& tool) {
    if (!MayReach(tool, lump)) return;
    const SPtr<MbFaceShell> operands[] = {lump.shell, tool.shell};
    planar::ShellOutcome common = planar::CommonOfFacets(operands);
    // There is no second method to turn to here: if the facets give no answer, the whole job
    // fails. The outcome is opened only after Note has confirmed success.
    if (Note(common ? rt_Success : rt_Error)) m_pieces.push_back(std::move(*common));
  }

  void Cut(const Lump& lump, const MbPlane& plane, int side) {
    // The normal is turned towards the side that is kept, so positive heights below mean material
    // that stays.
    const planar::Plane kept{plane.GetOrigin(), side > 0 ? plane.GetNormal() : -plane.GetNormal()};
    const MbVector3D half = lump.box.GetSize() / 2;
    // Half the extent of the box along the normal. For a cube of size 2 and a normal along z this
    // is 1: a centre at height 1.5 keeps the lump whole, one at -1.5 drops it, and one at 0.3
    // needs a real cut.
    const double reach =
        std::abs(half.x * kept.normal.x) + std::abs(half.y * kept.normal.y) + std::abs(half.z * kept.normal.z);
    const double height = kept.Height(lump.box.GetCentre());
    if (height >= reach) return m_pieces.push_back(lump.shell);
    if (height <= -reach) return;

    const double size = lump.box.GetDiagonal();
    const MbVector3D x = kept.normal.Perpendicular() * size;
    const MbVector3D y = Cross(x, kept.normal);
    // The foot of the box's centre on the plane, moved to a corner of the block. The block extends
    // one diagonal to each side of that foot and two diagonals into the discarded side. With a
    // diagonal of 10 it measures 20 each way, enough to cover all of the lump beyond the plane.
    const MbCartPoint3D corner = lump.box.GetCentre() - kept.normal * height - x - y;
    const MbCartPoint3D corners[] = {corner, corner + x * 2, corner + y * 2, corner - kept.normal * (2 * size)};
    SPtr<MbSolid> halfSpace;
    if (!Note(ElementarySolid(corners, et_Block, {}, halfSpace))) return;
    const SPtr<MbFaceShell> operands[] = {lump.shell, halfSpace->GetShell()};
    m_pieces.push_back(Combine(operands, Operation::kDifference));
  }

  void Cut(const Lump& lump, const MbSurface& surface, int side) {
    // Planes have the overload above, which can do without Open CASCADE. Other surfaces go there
    // directly.
    if (const auto* plane = surface.GetBasisSurface().As<MbPlane>()) return Cut(lump, *plane, side);
    if (m_code != rt_Success) return;
    m_way = BooleanWay::kOpenCascade;
    const double tolerance = planar::ToleranceFor(lump.box, lump.box);
    Note(OpenCascadeRun::Within([&](occt::Allowance& allowance) {
      // The new piece is written in place. If the cut fails, whatever it holds is ignored, because
      // Finish packs no pieces after a failure.
      return occt::Cut(*lump.shell, surface, side, tolerance, allowance, m_pieces.emplace_back());
    }));
  }

  void Keep(SPtr<MbFaceShell> shell) { m_pieces.push_back(std::move(shell)); }

  MbResultType Finish(const MbSolid& first, const MbSNameMaker& names, SPtr<MbSolid>& result, BooleanWay* way) const {
    SPtr<MbSolid> solid;
    // The shell may be null although the job succeeded, when nothing is left of the operands.
    // Callers then get rt_Success and a null result.
    if (SPtr<MbFaceShell> shell = m_code == rt_Success ? planar::PackShells(m_pieces) : nullptr) {
      solid = MakeSPtr<MbSolid>(std::move(shell), names);
      solid->CopyAttributes(first);
    }
    // The result may be the only holder of an operand.
    result = std::move(solid);
    if (way) *way = m_way;
    return m_code;
  }

  // The first failure stays, whatever is noted later. The answer tells whether the job as a whole
  // is still successful, not just this step.
  bool Note(MbResultType code) {
    if (m_code == rt_Success) m_code = code;
    return m_code == rt_Success;
  }

 private:
  planar::ShellOutcome CombineCheaply(std::span<const SPtr<MbFaceShell>> operands, Operation operation,
                                      planar::Settling settling = planar::Settling::kNone) {
    if (m_code != rt_Success) return nullptr;
    const bool isPolygonal = std::ranges::all_of(operands, &MbFaceShell::IsPolygonal);
    // Over all lumps the costliest way counts, so the values of BooleanWay must be ordered from
    // the cheapest up. One curved lump among planar ones makes the whole job curved.
    m_way = std::max(m_way, isPolygonal ? BooleanWay::kPlanar : BooleanWay::kCurved);
    return isPolygonal ? planar::CombinePolygonal(operands, operation, settling)
                       : planar::CombineCurved(operands, operation, settling);
  }

  SPtr<MbFaceShell> CombineInOpenCascade(std::span<const SPtr<MbFaceShell>> operands, Operation operation) {
    if (m_code != rt_Success) return nullptr;
    m_way = BooleanWay::kOpenCascade;
    const double tolerance = planar::ToleranceFor(Lump(operands[0]).box, Lump(operands[1]).box);
    SPtr<MbFaceShell> result;
    // Open CASCADE can miss where faces cross, near a seam for one, and take the operands for apart without notice.
    const planar::FacetedVolume facets(operands, operation, tolerance);
    const auto verdict = [&](const MbFaceShell* made) { return facets.Allows(made); };
    const MbResultType code = OpenCascadeRun::Within([&](occt::Allowance& allowance) {
      return occt::Boolean(*operands[0], operands.subspan(1), operation, tolerance, allowance, result, verdict);
    });
    // Settled operands can lose a piece unseen, so they come only after Open CASCADE. One that ran out of time keeps
    // that failure.
    if (code != rt_Success && code != rt_TimeLimit) {
      planar::ShellOutcome settled = CombineCheaply(operands, operation, planar::Settling::kLastResort);
      // The failure of Open CASCADE is not noted in this case, so the job goes on as successful.
      if (settled) return std::move(*settled);
    }
    Note(code);
    return result;
  }

  SPtr<MbFaceShell> Combine(std::span<const SPtr<MbFaceShell>> operands, Operation operation) {
    planar::ShellOutcome outcome = CombineCheaply(operands, operation);
    // After an earlier failure both methods return at once. A null shell can thus mean a failure
    // as well as an empty result, and only m_code tells them apart.
    return outcome ? std::move(*outcome) : CombineInOpenCascade(operands, operation);
  }

  // Leaves only the hard cutters to Open CASCADE, all in one call.
  SPtr<MbFaceShell> SubtractOneByOne(std::span<const SPtr<MbFaceShell>> operands) {
    // The first entry is what remains of the lump; the cutters that the cheap methods could not
    // handle gather behind it. If only the second of three is hard, the first and third are
    // subtracted here, and Open CASCADE gets the rest with that one cutter.
    Shells hard{operands.front()};
    for (const SPtr<MbFaceShell>& cutter : operands.subspan(1)) {
      const SPtr<MbFaceShell> pair[] = {hard.front(), cutter};
      planar::ShellOutcome rest = CombineCheaply(pair, Operation::kDifference);
      // Nothing remains, so the other cutters, hard ones included, no longer matter.
      if (rest && !*rest) return nullptr;
      // The casts to void give both branches the same type, as the conditional operator requires.
      rest ? void(hard.front() = std::move(*rest)) : hard.push_back(cutter);
    }
    return hard.size() == 1 ? hard.front() : CombineInOpenCascade(hard, Operation::kDifference);
  }

  Shells m_pieces;
  MbResultType m_code = rt_Success;
  BooleanWay m_way = BooleanWay::kBoxes;
};

std::vector<Lump> LumpsOf(const MbSolid& solid) {
  std::vector<Lump> lumps;
  planar::AppendLumps(solid.GetShell(), lumps);
  return lumps;
}

std::vector<Lump> LumpsOf(std::span<const SPtr<MbSolid>> solids) {
  std::vector<Lump> lumps;
  for (const SPtr<MbSolid>& solid : solids) {
    if (solid) planar::AppendLumps(solid->GetShell(), lumps);
  }
  return lumps;
}

// Lets go of each shell once its lumps are made.
std::vector<Lump> LumpsOf(Shells&& shells) {
  std::vector<Lump> lumps;
  for (SPtr<MbFaceShell>& shell : shells) planar::AppendLumps(std::exchange(shell, nullptr), lumps);
  return lumps;
}

Job Operate(std::vector<Lump> lumps, std::span<const Lump> tools, OperationType operation) {
  Job job;
  switch (operation) {
    case bo_Union:
      // The tools join the same list, so lumps of one operand can also fuse with each other.
      lumps.insert(lumps.end(), tools.begin(), tools.end());
      job.Unite(lumps);
      break;
    case bo_Difference:
      for (const Lump& lump : lumps) job.Subtract(lump, tools);
      break;
    case bo_Intersect:
      for (const Lump& lump : lumps) {
        // Each pair is intersected by itself, so a lump can leave one piece for every tool that
        // reaches it.
        for (const Lump& tool : tools) job.Intersect(lump, tool);
      }
      break;
    // Noted like any other failure, so Finish returns this code with a null result.
    default: job.Note(rt_ParameterError);
  }
  return job;
}

}  // namespace

MbResultType BooleanResult(const MbSolid& first, const MbSolid& second, OperationType operation,
                           const MbSNameMaker& names, SPtr<MbSolid>& result, BooleanWay* way) {
  return Operate(LumpsOf(first), LumpsOf(second), operation).Finish(first, names, result, way);
}

MbResultType UnionResult(const MbSolid& solid, std::span<const SPtr<MbSolid>> tools, OperationType operation,
                         const MbSNameMaker& names, SPtr<MbSolid>& result, BooleanWay* way) {
  return Operate(LumpsOf(solid), LumpsOf(tools), operation).Finish(solid, names, result, way);
}

MbResultType UnionSolid(std::span<const SPtr<MbSolid>> solids, const MbSNameMaker& names, SPtr<MbSolid>& result) {
  return UnionSolid(solids, false, names, result);
}

MbResultType UnionSolid(std::span<const SPtr<MbSolid>> solids, bool fuse, const MbSNameMaker& names,
                        SPtr<MbSolid>& result) {
  // The copies raise the use counts, so the overload below finds no solid that only its list
  // holds, and the caller's solids keep their shells.
  std::vector<SPtr<MbSolid>> held(solids.begin(), solids.end());
  return UnionSolid(std::move(held), fuse, names, result);
}

// The packed shell copies the faces of every shell that somebody else holds too. A solid that only the list holds is
// about to go, so it gives its shell up first: the shell's faces are then copied only where others hold them.
MbResultType UnionSolid(std::vector<SPtr<MbSolid>>&& solids, bool fuse, const MbSNameMaker& names,
                        SPtr<MbSolid>& result) {
  // Stays in use until Finish, which copies the attributes of this solid. The list must therefore
  // not be cleared earlier.
  const auto first = std::ranges::find_if(solids, [](const SPtr<MbSolid>& solid) { return solid != nullptr; });
  if (first == solids.end()) {
    solids.clear();
    result = nullptr;
    return rt_ParameterError;
  }
  Shells shells;
  for (const SPtr<MbSolid>& solid : solids) {
    if (!solid) continue;
    shells.push_back(solid->GetShell());
    // The shell has just been stored in the list above, so it survives. A solid that is listed
    // twice has a count of at least 2 and keeps its shell.
    if (solid->GetUseCount() == 1) solid->SetShell(nullptr);
  }
  Job job;
  if (fuse) {
    job.Unite(LumpsOf(std::move(shells)));
  } else {
    // Without fusing, the shells are only packed together, even where they overlap.
    for (SPtr<MbFaceShell>& shell : shells) job.Keep(std::move(shell));
  }
  const MbResultType code = job.Finish(**first, names, result, nullptr);
  solids.clear();
  return code;
}

MbResultType SolidCutting(const MbSolid& solid, const MbSurface& surface, int side, const MbSNameMaker& names,
                          SPtr<MbSolid>& result, BooleanWay* way) {
  Job job;
  // A lump entirely on the discarded side of a plane adds no piece.
  for (const Lump& lump : LumpsOf(solid)) job.Cut(lump, surface, side);
  return job.Finish(solid, names, result, way);
}

MbResultType FacetedIntersection(const MbSolid& first, const MbSolid& second, const MbSNameMaker& names,
                                 SPtr<MbSolid>& result) {
  // Made once, before the loop, since every lump of the first solid meets the same tools.
  const std::vector<Lump> tools = LumpsOf(second);
  Job job;
  for (const Lump& lump : LumpsOf(first)) {
    for (const Lump& tool : tools) job.IntersectFacets(lump, tool);
  }
  return job.Finish(first, names, result, nullptr);
}

bool IsSolidsIntersection(const MbSolid& first, const MbMatrix3D& firstPlacement, const MbSolid& second,
                          const MbMatrix3D& secondPlacement, std::vector<MbShellsIntersectionData>& data) {
  SPtr<MbSolid> common;
  // Computes the whole common body, since the caller receives it. Closed solids that merely touch
  // do not count, because MayReach rejects them.
  BooleanResult(*first.Transformed(firstPlacement), *second.Transformed(secondPlacement), bo_Intersect,
                first.GetYourNameMaker(), common);
  // Appends to the data and keeps the entries that are already there.
  if (common) data.push_back({common});
  return common != nullptr;
}
