#include "q7g/occt/ExactBooleans.h"

#include <BOPAlgo_Alerts.hxx>
#include <BOPAlgo_BOP.hxx>
#include <BOPAlgo_Splitter.hxx>
#include <BOPTools_AlgoTools3D.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp_Face.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BoundedSurface.hxx>
#include <IntTools_Context.hxx>
#include <Message_MsgFile.hxx>
#include <ShapeUpgrade_ShapeDivideAngle.hxx>
#include <Standard_OutOfMemory.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <new>

#include "q7g/meshing/MassProperties.h"
#include "q7g/meshing/Meshing.h"
#include "q7g/occt/Deadline.h"
#include "q7g/occt/FromShape.h"
#include "q7g/occt/ToGeometry.h"

namespace occt {
namespace {

// Open CASCADE makes its registry of messages on first use, from whichever thread comes first; its Booleans, healing
// and translators look messages up there. Making it while the library loads orders that for every later thread.
[[maybe_unused]] const bool kMessagesAreReady = Message_MsgFile::HasMsg("");

using Shells = std::span<const SPtr<MbFaceShell>>;

constexpr std::chrono::seconds kTimeLimit{10};
// The tolerances of Open CASCADE are absolute, and suit bodies of about this size near the origin.
constexpr double kWorkingSize = 128;
// Faces that nearly touch may defeat one tolerance and not the next.
constexpr double kToleranceFactors[] = {1, 30, 1000};
// Where another operand crosses a face that wraps around its axis at a small angle, Open CASCADE can lose pieces of
// the result or all of it, with a warning of faces that meet themselves or with none. Faces of at most a quarter turn,
// on the same surfaces, spare it that.
constexpr double kWidestTurn = Math::kHalfPi;
// A result whose edges stray farther from its faces, in working units, and than those of the operands did, is botched.
constexpr double kWidestGap = 1e-4 * kWorkingSize;
constexpr double kGapGrowth = 10;
constexpr size_t kProbesPerFace = 8;
// By how much of the operands' volume a result's may miss its bounds.
constexpr double kVolumeSlack = 2e-3;

// How the shells are handed to Open CASCADE: as they are, or with their round faces cut into quarter turns.
enum class Form { kWhole, kQuarterTurns };

MbCube BoxOf(const MbFaceShell& shell) {
  MbCube box;
  shell.AddYourGabaritTo(box);
  return box;
}

double WidestGapOf(const TopoDS_Shape& shape) { return BRep_Tool::MaxTolerance(shape, TopAbs_EDGE); }

// Open CASCADE only warns of these, but its result is then wrong.
bool HasLostPieces(const BOPAlgo_Builder& algorithm) {
  return algorithm.HasWarning(STANDARD_TYPE(BOPAlgo_AlertAcquiredSelfIntersection)) ||
         algorithm.HasWarning(STANDARD_TYPE(BOPAlgo_AlertSolidBuilderUnusedFaces));
}

// Takes shells to the place and size at which Open CASCADE works best, and results back.
class Workspace {
 public:
  Workspace(const MbCube& box, Form form)
      : m_scale(std::ldexp(1, std::ilogb(kWorkingSize / box.GetDiagonal()))), m_form(form) {
    m_into = MbMatrix3D::Translation(-ToVector(box.GetCentre())) * MbMatrix3D::Scaling(m_scale, m_scale, m_scale);
  }

  const MbMatrix3D& Into() const { return m_into; }
  TopoDS_Shape Take(const MbFaceShell& shell) {
    TopoDS_Shape shape = ToShape(shell, m_into, m_origins);
    if (m_form == Form::kQuarterTurns) shape = Divided(shape);
    m_widestGivenGap = std::max(m_widestGivenGap, WidestGapOf(shape));
    return shape;
  }
  SPtr<MbFaceShell> Return(const TopoDS_Shape& shape) const {
    return FromShape(shape, FaceConverter(m_into.Inverse(), &m_origins));
  }

  bool HasSplines() const {
    return std::ranges::any_of(
        m_origins, [](const auto& entry) { return entry.second.surface->IsKind(STANDARD_TYPE(Geom_BoundedSurface)); });
  }

  // Shells without a round face to cut would only repeat the attempt in the whole form, so that this one fails at once.
  bool Run(BOPAlgo_Builder& algorithm, double tolerance, Deadline& deadline) const {
    if (m_form == Form::kQuarterTurns && !m_hasDivided) return false;
    algorithm.SetRunParallel(false);
    algorithm.SetToFillHistory(false);
    algorithm.SetFuzzyValue(tolerance * m_scale);
    algorithm.Perform(deadline.Start());
    if (algorithm.HasErrors() || HasLostPieces(algorithm)) return false;
    const double widestGap = std::max({kWidestGap, kGapGrowth * m_widestGivenGap, kGapGrowth * algorithm.FuzzyValue()});
    return WidestGapOf(algorithm.Shape()) <= widestGap;
  }

 private:
  // The pieces keep the surface of their face, and so its origin.
  TopoDS_Shape Divided(const TopoDS_Shape& shape) {
    ShapeUpgrade_ShapeDivideAngle divider(kWidestTurn, shape);
    if (!divider.Perform() || !divider.Status(ShapeExtend_DONE)) return shape;
    m_hasDivided = true;
    return divider.Result();
  }

  double m_widestGivenGap = 0;
  double m_scale;
  Form m_form;
  bool m_hasDivided = false;
  MbMatrix3D m_into;
  FaceOrigins m_origins;
};

// The volumes that the result of an operation can have.
class VolumeBounds {
 public:
  VolumeBounds(const MbFaceShell& first, Shells tools, Operation operation) {
    const double own = MeasureShell(first).volume;
    double sum = 0, largest = 0;
    for (const SPtr<MbFaceShell>& tool : tools) {
      const double volume = MeasureShell(*tool).volume;
      sum += volume;
      largest = std::max(largest, volume);
    }
    switch (operation) {
      case Operation::kUnion: m_least = std::max(own, largest), m_most = own + sum; break;
      case Operation::kDifference: m_least = std::max(0.0, own - sum), m_most = own; break;
      case Operation::kIntersection: m_most = std::min(own, sum); break;
    }
  }

  bool Allow(const MbFaceShell* result) const {
    if (result && !result->IsClosed()) return false;
    const double volume = result ? MeasureShell(*result).volume : 0;
    return volume >= m_least - kVolumeSlack * m_most && volume <= m_most + kVolumeSlack * m_most;
  }

 private:
  double m_least = 0;
  double m_most = 0;
};

// Points on the faces of a shell, a few on each, in working coordinates.
std::vector<gp_Pnt> ProbesOf(const MbFaceShell& shell, const MbMatrix3D& into) {
  std::vector<gp_Pnt> probes;
  MeshShell(shell, {MbStepData::kByAngle, 0}, [&](const MbGrid& grid) {
    for (size_t i = 0; i < grid.points.size(); i += grid.points.size() / kProbesPerFace + 1) {
      probes.push_back(ToOcct(grid.points[i] * into));
    }
  });
  return probes;
}

// Measured to each shell, since a point inside a solid lies at no distance from it.
bool LiesFartherFromFaces(const gp_Pnt& point, const TopoDS_Shape& solid, double distance) {
  const TopoDS_Vertex vertex = BRepBuilderAPI_MakeVertex(point).Vertex();
  for (TopExp_Explorer shell(solid, TopAbs_SHELL); shell.More(); shell.Next()) {
    const BRepExtrema_DistShapeShape measure(vertex, shell.Current());
    if (!measure.IsDone() || measure.Value() <= distance) return false;
  }
  return true;
}

// Whether a probe lies in the solid, or outside it, by more than the tolerance.
bool AnyProbeIs(std::span<const gp_Pnt> probes, TopAbs_State state, const TopoDS_Shape& solid, double tolerance) {
  BRepClass3d_SolidClassifier classifier(solid);
  return std::ranges::any_of(probes, [&](const gp_Pnt& probe) {
    classifier.Perform(probe, tolerance);
    return classifier.State() == state;
  });
}

// The classifier can place a point inside that lies on the faces or even far outside, so the solid's box and the
// distance to its faces must bear it out.
bool AnyProbeLiesDeepIn(std::span<const gp_Pnt> probes, const TopoDS_Shape& solid, double depth) {
  Bnd_Box box;
  BRepBndLib::Add(solid, box);
  BRepClass3d_SolidClassifier classifier(solid);
  return std::ranges::any_of(probes, [&](const gp_Pnt& probe) {
    if (box.IsOut(probe)) return false;
    classifier.Perform(probe, depth);
    return classifier.State() == TopAbs_IN && LiesFartherFromFaces(probe, solid, depth);
  });
}

// Open CASCADE may miss a section of a spline without notice. A face then remains where the operation allows none.
bool HasStrayFace(const MbFaceShell& result, const MbMatrix3D& into, const BOPAlgo_BOP& algorithm) {
  const std::vector<gp_Pnt> probes = ProbesOf(result, into);
  const bool keepsInside = algorithm.Operation() == BOPAlgo_COMMON;
  if (keepsInside && algorithm.Tools().Size() > 1) return false;
  return std::any_of(algorithm.Tools().begin(), algorithm.Tools().end(), [&](const TopoDS_Shape& tool) {
    return AnyProbeIs(probes, keepsInside ? TopAbs_OUT : TopAbs_IN, tool, kWidestGap);
  });
}

// Open CASCADE may also lose a whole common part without notice, where faces cross at a small angle. A point of one
// closed operand's faces that lies deep inside the other shows that they have one.
bool ReachIntoEachOther(const MbFaceShell& first, Shells tools, const MbMatrix3D& into, const BOPAlgo_BOP& algorithm) {
  const double depth = std::max(kWidestGap, algorithm.FuzzyValue());
  const TopoDS_Shape& argument = algorithm.Arguments().First();
  const std::vector<gp_Pnt> probes = ProbesOf(first, into);
  auto tool = algorithm.Tools().begin();
  for (const SPtr<MbFaceShell>& shell : tools) {
    if (AnyProbeLiesDeepIn(probes, *tool, depth) || AnyProbeLiesDeepIn(ProbesOf(*shell, into), argument, depth)) {
      return true;
    }
    ++tool;
  }
  return false;
}

// To Open CASCADE, a sheet that faces a solid and touches it has a common part with it.
bool LiesAgainstTools(const BOPAlgo_BOP& algorithm) {
  const Handle(IntTools_Context) context = new IntTools_Context;
  for (TopExp_Explorer faces(algorithm.Shape(), TopAbs_FACE); faces.More(); faces.Next()) {
    const TopoDS_Face& face = TopoDS::Face(faces.Current());
    gp_Pnt point;
    gp_Pnt2d uv;
    if (BOPTools_AlgoTools3D::PointInFace(face, point, uv, context) != 0) return false;
    gp_Vec normal;
    BRepGProp_Face(face).Normal(uv.X(), uv.Y(), point, normal);
    const gp_Pnt behind = point.Translated(normal.Normalized() * -kWidestGap);
    for (const TopoDS_Shape& tool : algorithm.Tools()) {
      if (BRepClass3d_SolidClassifier(tool, behind, Precision::Confusion()).State() != TopAbs_OUT) return false;
    }
  }
  return true;
}

bool IsFilm(const MbFaceShell& body, double tolerance) {
  const auto measures = MeasureShell(body);
  return body.IsClosed() && 2 * std::abs(measures.volume) <= tolerance * measures.area;
}

// Tries with growing tolerances, each in both forms, until an attempt has succeeded. Nothing that Open CASCADE throws
// gets past but running out of memory, as std::bad_alloc: the next attempt would fail as well, and the caller would
// take the failure for one of the operands.
template <class Attempt>
MbResultType TryFenced(const MbCube& box, double tolerance, SPtr<MbFaceShell>& result, Deadline& deadline,
                       const Attempt& attempt) {
  for (const double factor : kToleranceFactors) {
    for (const Form form : {Form::kWhole, Form::kQuarterTurns}) {
      try {
        Workspace workspace(box, form);
        if (attempt(workspace, tolerance * factor, deadline)) return rt_Success;
      } catch (const Standard_OutOfMemory&) {
        throw std::bad_alloc();
      } catch (const Standard_Failure&) {
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const std::exception&) {
      }
      result = nullptr;
      if (deadline.HasPassed()) return rt_TimeLimit;
    }
  }
  return rt_Error;
}

// Stops at the time limit, or when the allowance is spent.
template <class Attempt>
MbResultType RunFenced(const MbCube& box, double tolerance, Allowance& allowance, SPtr<MbFaceShell>& result,
                       const Attempt& attempt) {
  result = nullptr;
  if (!std::isnormal(box.GetDiagonal())) return rt_ParameterError;
  if (allowance <= Allowance::zero()) return rt_TimeLimit;
  Deadline deadline(std::min<Allowance>(kTimeLimit, allowance));
  const MbResultType code = TryFenced(box, tolerance, result, deadline, attempt);
  allowance -= deadline.Worked();
  return code;
}

BOPAlgo_Operation KindOf(Operation operation) {
  if (operation == Operation::kUnion) return BOPAlgo_FUSE;
  return operation == Operation::kDifference ? BOPAlgo_CUT : BOPAlgo_COMMON;
}

// The face on all of the surface that can reach into the box.
TopoDS_Face FaceAcross(const Handle(Geom_Surface) & surface, const MbCube& box) {
  const MbRect area = AreaOver(*surface, box);
  return BRepBuilderAPI_MakeFace(surface, area.pmin.x, area.pmax.x, area.pmin.y, area.pmax.y, Precision::Confusion());
}

// Judged by the point of the piece that lies farthest from the surface.
bool LiesInFront(const MbFaceShell& piece, const MbSurface& surface) {
  double farthest = 0;
  MeshShell(piece, {MbStepData::kByAngle, 0}, [&](const MbGrid& grid) {
    for (const auto& [a, b, c] : grid.triangles) {
      const MbCartPoint3D centre = Lerp(Lerp(grid.points[a], grid.points[b], 0.5), grid.points[c], 1.0 / 3);
      const MbCartPoint uv = surface.NearestParams(centre);
      const double height = Dot(centre - surface.PointOn(uv), surface.Normal(uv));
      if (std::abs(height) > std::abs(farthest)) farthest = height;
    }
  });
  return farthest > 0;
}

}  // namespace

MbResultType Boolean(const MbFaceShell& first, Shells tools, Operation operation, double tolerance,
                     Allowance& allowance, SPtr<MbFaceShell>& result, const Verdict& verdict) {
  std::optional<VolumeBounds> bounds;
  if (first.IsClosed()) bounds.emplace(first, tools, operation);
  const auto attempt = [&](Workspace& workspace, double fuzz, Deadline& deadline) {
    BOPAlgo_BOP algorithm;
    algorithm.SetOperation(KindOf(operation));
    algorithm.AddArgument(workspace.Take(first));
    for (const SPtr<MbFaceShell>& tool : tools) algorithm.AddTool(workspace.Take(*tool));
    if (!workspace.Run(algorithm, fuzz, deadline)) return false;
    result = workspace.Return(algorithm.Shape());
    const bool isCommon = operation == Operation::kIntersection && first.IsClosed();
    if (!result && isCommon && ReachIntoEachOther(first, tools, workspace.Into(), algorithm)) return false;
    if (result && workspace.HasSplines() && HasStrayFace(*result, workspace.Into(), algorithm)) return false;
    if (result && operation == Operation::kIntersection) {
      if (first.IsClosed() ? IsFilm(*result, fuzz) : LiesAgainstTools(algorithm)) result = nullptr;
    }
    return (!bounds || bounds->Allow(result.get())) && (!verdict || verdict(result.get()));
  };
  return RunFenced(BoxOf(first), tolerance, allowance, result, attempt);
}

MbResultType Cut(const MbFaceShell& shell, const MbSurface& surface, int side, double tolerance, Allowance& allowance,
                 SPtr<MbFaceShell>& result) {
  const MbCube box = BoxOf(shell);
  return RunFenced(box, tolerance, allowance, result, [&](Workspace& workspace, double fuzz, Deadline& deadline) {
    MbCube reach = box;
    reach.Transform(workspace.Into());
    const OrientedSurface blade = ToOcct(*surface.Transformed(workspace.Into()), reach);
    BOPAlgo_Splitter algorithm;
    algorithm.AddArgument(workspace.Take(shell));
    algorithm.AddTool(FaceAcross(blade.surface, reach));
    if (!workspace.Run(algorithm, fuzz, deadline)) return false;

    const BRep_Builder builder;
    TopoDS_Compound kept;
    builder.MakeCompound(kept);
    for (TopExp_Explorer piece(algorithm.Shape(), shell.IsClosed() ? TopAbs_SOLID : TopAbs_FACE); piece.More();
         piece.Next()) {
      const SPtr<MbFaceShell> faces = workspace.Return(piece.Current());
      if (faces && LiesInFront(*faces, surface) == (side > 0)) builder.Add(kept, piece.Current());
    }
    result = workspace.Return(kept);
    return !result || !shell.IsClosed() || result->IsClosed();
  });
}

}  // namespace occt
