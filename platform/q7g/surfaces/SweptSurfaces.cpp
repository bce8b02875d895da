#include "q7g/surfaces/SweptSurfaces.h"

#include "q7g/curves/Arc.h"
#include "q7g/curves/Sampling.h"

namespace {

constexpr double kSeedTurn = Math::kPi / 4;

// Presses space flat along a direction, onto the plane through a point.
MbMatrix3D Flattening(const MbCartPoint3D& point, const MbVector3D& direction) {
  const MbVector3D unit = direction.Normalized();
  MbMatrix3D matrix = MbMatrix3D::Translation(unit * Dot(ToVector(point), unit));
  for (int axis = 0; axis < 3; ++axis) matrix.SetRow(axis, matrix.GetRow(axis) - unit * unit[axis]);
  return matrix;
}

std::vector<double> SamplesWithin(const MbCurve3D& curve, double from, double to, const MbStepData& step) {
  return q7g::ParamsWithin(curve.Sample(step), curve.IsClosed() ? curve.GetSpan() : 0, from, to);
}

double NearestOn(const MbCurve3D& curve, const MbCartPoint3D& point, const std::optional<MbCartPoint>& guess,
                 int axis) {
  return guess ? curve.NearestParamFrom(point, (*guess)[axis]) : curve.NearestParam(point);
}

double ParamAtShare(const MbCurve3D& curve, double share) { return std::lerp(curve.GetTMin(), curve.GetTMax(), share); }

}  // namespace

MbExtrusionSurface::MbExtrusionSurface(SPtr<MbCurve3D> curve, const MbVector3D& direction)
    : MbSurface(kType),
      m_curve(std::move(curve)),
      m_direction(direction),
      m_shadow(m_curve->Transformed(Flattening(m_curve->PointOn(0), direction))) {}

MbCube MbExtrusionSurface::GetBox(const MbRect& area) const {
  const SPtr<MbCurve3D> part = m_curve->Trimmed(area.pmin.x, std::min(area.pmax.x, area.pmin.x + m_curve->GetSpan()));
  const MbCube curveBox = (part ? part : m_curve)->GetBox();
  MbCube box;
  for (const double v : {area.pmin.y, area.pmax.y}) {
    box.Add(MbCube{curveBox.pmin + m_direction * v, curveBox.pmax + m_direction * v});
  }
  return box;
}

std::vector<double> MbExtrusionSurface::Sample(int axis, const MbRect& area, const MbStepData& step) const {
  if (axis == kU) return SamplesWithin(*m_curve, area.pmin.x, area.pmax.x, step);
  return q7g::EqualSteps(area.pmin.y, area.pmax.y, step.StepsOnLine(m_direction.Length() * area.GetSize().y));
}

SPtr<MbSurface> MbExtrusionSurface::Transformed(const MbMatrix3D& matrix) const {
  return MakeSPtr<MbExtrusionSurface>(m_curve->Transformed(matrix), m_direction * matrix);
}

MbCartPoint MbExtrusionSurface::Project(const MbCartPoint3D& point, const std::optional<MbCartPoint>& guess) const {
  const double u = NearestOn(*m_shadow, point * Flattening(m_curve->PointOn(0), m_direction), guess, kU);
  return {u, m_direction == MbVector3D() ? 0 : Dot(point - m_curve->PointOn(u), m_direction) / m_direction.Length2()};
}

MbRevolutionSurface::MbRevolutionSurface(SPtr<MbCurve3D> curve, const MbAxis3D& axis, double angle,
                                         const MbMatrix3D& matrix)
    : MbSurface(kType),
      m_curve(std::move(curve)),
      m_axis(axis),
      m_angle(angle < Math::kTwoPi - Math::angleEpsilon ? angle : Math::kTwoPi),
      m_matrix(matrix) {
  constexpr double kFlatness = 1e-8;
  std::vector<MbVector3D> arms;
  for (const double t : q7g::Subdivided(GetSeeds(kV), 2)) arms.push_back(ArmOf(m_curve->PointOn(t)));
  const MbVector3D longest = std::ranges::max(arms, {}, &MbVector3D::Length2);
  const MbVector3D side = longest.Normalized();
  const auto liesAlongSide = [&](const MbVector3D& arm) {
    return (arm - side * arm.Length()).Length() <= kFlatness * longest.Length();
  };
  if (std::ranges::all_of(arms, liesAlongSide)) m_side = side;
}

MbVector3D MbRevolutionSurface::ArmOf(const MbCartPoint3D& point) const {
  const MbVector3D offset = point - m_axis.origin;
  return offset - m_axis.direction * Dot(offset, m_axis.direction);
}

double MbRevolutionSurface::GetPeriod(int axis) const {
  if (axis == kU) return m_angle == Math::kTwoPi ? m_angle : 0;
  return m_curve->IsClosed() ? m_curve->GetSpan() : 0;
}

MbCartPoint3D MbRevolutionSurface::PointOn(const MbCartPoint& uv) const {
  MbCartPoint3D point = m_curve->PointOn(uv.y);
  point.Rotate(m_axis, uv.x);
  return point * m_matrix;
}

MbSurface::Derivatives MbRevolutionSurface::DerivativesOn(const MbCartPoint& uv) const {
  MbVector3D around = Cross(m_axis.direction, m_curve->PointOn(uv.y) - m_axis.origin);
  MbVector3D along = m_curve->FirstDer(uv.y);
  around.Rotate(m_axis, uv.x);
  along.Rotate(m_axis, uv.x);
  return {around * m_matrix, along * m_matrix};
}

std::vector<double> MbRevolutionSurface::Sample(int axis, const MbRect& area, const MbStepData& step) const {
  MbStepData localStep = step;
  localStep.sag /= m_matrix.MaxScale();
  localStep.length /= m_matrix.MaxScale();
  std::vector<double> along = SamplesWithin(*m_curve, area.pmin.y, area.pmax.y, localStep);
  // A line that passes the axis at a distance sweeps a surface that bends along it.
  if (axis == kV) return m_side ? along : MbSurface::Sample(axis, area, step);
  double radius = 0;
  for (const double v : along) radius = std::max(radius, ArmOf(m_curve->PointOn(v)).Length());
  return q7g::EqualSteps(area.pmin.x, area.pmax.x, localStep.StepsOnArc(radius, area.GetSize().x));
}

SPtr<MbSurface> MbRevolutionSurface::Transformed(const MbMatrix3D& matrix) const {
  const MbMatrix3D whole = m_matrix * matrix;
  if (!whole.IsSimilarity()) return MakeSPtr<MbRevolutionSurface>(m_curve, m_axis, m_angle, whole);
  const MbVector3D direction = m_axis.direction * whole;
  const MbAxis3D axis(m_axis.origin * whole, whole.IsLeft() ? -direction : direction);
  return MakeSPtr<MbRevolutionSurface>(m_curve->Transformed(whole), axis, m_angle);
}

MbCartPoint MbRevolutionSurface::Project(const MbCartPoint3D& point, const std::optional<MbCartPoint>& guess) const {
  if (!m_side) return MbSurface::Project(point, guess);
  const bool isMapped = m_matrix != MbMatrix3D();
  MbCartPoint3D local = isMapped ? point * m_matrix.Inverse() : point;
  const MbVector3D arm = ArmOf(local);
  const double turn = std::atan2(Dot(Cross(*m_side, arm), m_axis.direction), Dot(*m_side, arm));
  const double u = q7g::IntoRange(q7g::NearestEquivalent(turn, m_angle / 2, Math::kTwoPi), 0, m_angle, false);
  local.Rotate(m_axis, -u);
  const MbCartPoint uv(u, NearestOn(*m_curve, local, guess, kV));
  return isMapped ? Descend(point, uv, GetRange()) : uv;
}

std::vector<double> MbRevolutionSurface::GetSeeds(int axis) const {
  const MbStepData step = q7g::StepsOfAngle(kSeedTurn);
  return axis == kU ? q7g::EqualSteps(0, m_angle, step.StepsOnArc(1, m_angle)) : m_curve->Sample(step);
}

MbCartPoint3D MbRuledSurface::PointOn(const MbCartPoint& uv) const {
  return Lerp(m_first->PointOn(ParamAtShare(*m_first, uv.x)), m_second->PointOn(ParamAtShare(*m_second, uv.x)), uv.y);
}

MbSurface::Derivatives MbRuledSurface::DerivativesOn(const MbCartPoint& uv) const {
  const double t1 = ParamAtShare(*m_first, uv.x);
  const double t2 = ParamAtShare(*m_second, uv.x);
  return {
      m_first->FirstDer(t1) * (m_first->GetSpan() * (1 - uv.y)) + m_second->FirstDer(t2) * (m_second->GetSpan() * uv.y),
      m_second->PointOn(t2) - m_first->PointOn(t1)};
}

SPtr<MbSurface> MbRuledSurface::Transformed(const MbMatrix3D& matrix) const {
  return MakeSPtr<MbRuledSurface>(m_first->Transformed(matrix), m_second->Transformed(matrix));
}

std::vector<double> MbRuledSurface::GetSeeds(int axis) const {
  std::vector<double> seeds;
  if (axis == kV) return seeds;
  for (const SPtr<MbCurve3D>& curve : {m_first, m_second}) {
    if (!(curve->GetSpan() > 0)) continue;
    for (const double t : curve->Sample(q7g::StepsOfAngle(Math::kHalfPi))) {
      seeds.push_back((t - curve->GetTMin()) / curve->GetSpan());
    }
  }
  std::ranges::sort(seeds);
  return seeds;
}

SPtr<MbSurface> SpindleTorusPart(const MbPlacement3D& placement, double major, double minor, bool isOuter) {
  const double centre = isOuter ? major : -major, halfAngle = std::acos(-centre / minor);
  const auto tube = MakeSPtr<MbArc3D>(placement.GetOrigin() + placement.GetAxisX() * centre,
                                      placement.GetAxisX() * minor, placement.GetAxisZ() * minor);
  return MakeSPtr<MbRevolutionSurface>(
      isOuter ? tube->Trimmed(-halfAngle, halfAngle) : tube->Trimmed(halfAngle, -halfAngle, -1),
      MbAxis3D(placement.GetOrigin(), placement.GetNormal()));
}
