/*
 * Evaluates, samples and inverts planes and surfaces of revolution. A plane works directly with
 * its two axes, which may be skewed. The others share one base that turns a meridian, supplied by
 * the subclass, about the local Z axis and then sends the result through the placement. Projection
 * goes the other way: into local coordinates, to an angle and a nearest meridian point, and on to
 * a numeric search where the placement distorts distances.
 */
#include "q7g/surfaces/ElementarySurfaces.h"

#include "q7g/curves/Arc.h"
#include "q7g/curves/Sampling.h"

MbRect MbPlane::GetRange() const {
  return {{-Math::kUnbounded, -Math::kUnbounded}, {Math::kUnbounded, Math::kUnbounded}};
}

MbCube MbPlane::GetBox(const MbRect& area) const {
  MbCube box;
  // The map from parameters is affine, so the corners of the area bound all of it.
  for (int corner = 0; corner < 4; ++corner) box.Add(PointOn(area.GetCorner(corner)));
  return box;
}

std::vector<double> MbPlane::Sample(int axis, const MbRect& area, const MbStepData& step) const {
  // Parameters count in axis lengths: an extent of 5 along an axis of length 2 is 10 long.
  const double length = (axis == kU ? m_axisX : m_axisY).Length() * area.GetSize()[axis];
  return q7g::EqualSteps(area.pmin[axis], area.pmax[axis], step.StepsOnLine(length));
}

SPtr<MbSurface> MbPlane::Transformed(const MbMatrix3D& matrix) const {
  return MakeSPtr<MbPlane>(m_origin * matrix, m_axisX * matrix, m_axisY * matrix);
}

MbCartPoint MbPlane::Project(const MbCartPoint3D& point, const std::optional<MbCartPoint>&) const {
  const MbVector3D normal = Cross(m_axisX, m_axisY);
  // Parallel or zero axes span no plane, and the division below would be by zero.
  if (normal == MbVector3D()) return {};
  const MbVector3D arm = point - m_origin;
  // Solves for both parameters even when the axes are skewed, and drops the part of the arm along
  // the normal. With X = (2, 0, 0), Y = (1, 1, 0) and arm (3, 1, 0), the normal is (0, 0, 2), both
  // products are 4, and 4 / 4 gives (1, 1).
  return ToPoint(MbVector(Dot(Cross(arm, m_axisY), normal), Dot(Cross(m_axisX, arm), normal)) / normal.Length2());
}

MbElementarySurface::MbElementarySurface(MbeSurfaceType type, const MbPlacement3D& placement)
    : MbSurface(type), m_placement(placement), m_into(placement.GetMatrixInto()) {}

MbCartPoint3D MbElementarySurface::PointOn(const MbCartPoint& uv) const {
  const auto [r, z] = Meridian(uv.y);
  return m_placement.GetPointFrom({r * std::cos(uv.x), r * std::sin(uv.x), z});
}

std::vector<MbCartPoint3D> MbElementarySurface::PointsOn(const std::vector<double>& us,
                                                         const std::vector<double>& vs) const {
  std::vector<MbCartPoint> meridian;
  meridian.reserve(vs.size());
  for (const double v : vs) meridian.push_back(Meridian(v));
  std::vector<MbCartPoint3D> points;
  points.reserve(us.size() * vs.size());
  // The points run through v fastest: the one for us[i] and vs[j] is at i * vs.size() + j.
  for (const double u : us) {
    const double cosine = std::cos(u), sine = std::sin(u);
    for (const auto& [r, z] : meridian) points.push_back(m_placement.GetPointFrom({r * cosine, r * sine, z}));
  }
  return points;
}

MbSurface::Derivatives MbElementarySurface::DerivativesOn(const MbCartPoint& uv) const {
  const MbVector outwards(std::cos(uv.x), std::sin(uv.x));
  const auto [dr, dz] = MeridianDer(uv.y);
  return {m_placement.GetVectorFrom(outwards.Perpendicular() * Meridian(uv.y).x),
          m_placement.GetVectorFrom({dr * outwards.x, dr * outwards.y, dz})};
}

MbVector3D MbElementarySurface::Normal(const MbCartPoint& uv) const {
  const MbVector outwards(std::cos(uv.x), std::sin(uv.x));
  const auto [dr, dz] = MeridianDer(uv.y);
  // The u derivative is taken without its factor r, which would make the product vanish at a pole.
  // Leaving r out also loses its sign, so the normal is turned round where r is negative.
  const MbVector3D normal = Cross(m_placement.GetVectorFrom(outwards.Perpendicular()),
                                  m_placement.GetVectorFrom({dr * outwards.x, dr * outwards.y, dz}));
  const bool beyondAxis = Meridian(uv.y).x < -Math::metricPrecision;
  return (beyondAxis ? -normal : normal).Normalized();
}

MbCube MbElementarySurface::GetBox(const MbRect& area) const {
  // With a straight meridian the surface is ruled between its two end circles, so their arcs bound
  // it. A round one can bulge beyond its ends and takes the general way.
  if (MeridianRadius() != 0) return MbSurface::GetBox(area);
  MbCube box;
  for (const double v : {area.pmin.y, area.pmax.y}) {
    const MbCartPoint start(area.pmin.x, v);
    const MbCartPoint3D centre = m_placement.GetPointFrom({0, 0, Meridian(v).y});
    box.Add(MbArc3D(centre, PointOn(start) - centre, DerivativesOn(start).du, area.GetSize().x).GetBox());
  }
  return box;
}

std::vector<double> MbElementarySurface::Sample(int axis, const MbRect& area, const MbStepData& step) const {
  const double scale = m_placement.GetMatrixFrom().MaxScale();
  const double extent = area.GetSize()[axis];
  size_t count = 0;
  if (axis == kU) {
    // A round meridian lies farthest from the axis at v = 0, a straight one at an end.
    const double radius = MeridianRadius() != 0
                              ? Meridian(0).x
                              : std::max(std::abs(Meridian(area.pmin.y).x), std::abs(Meridian(area.pmax.y).x));
    // Circles of u lie in the local XY plane, so a stretch along Z alone must not add steps to
    // them.
    const double across = MbMatrix3D({}, m_placement.GetAxisX(), m_placement.GetAxisY(), {}).MaxScale();
    count = step.StepsOnArc(radius * across, extent);
  } else if (MeridianRadius() != 0) {
    count = step.StepsOnArc(MeridianRadius() * scale, extent);
  } else {
    // A cone of slope 0.75 has a derivative of length 1.25, so a v extent of 4 at scale 1 is 5
    // long.
    count = step.StepsOnLine(MeridianDer(0).Length() * scale * extent);
  }
  return q7g::EqualSteps(area.pmin[axis], area.pmax[axis], count);
}

MbCartPoint MbElementarySurface::Project(const MbCartPoint3D& point, const std::optional<MbCartPoint>&) const {
  const MbVector3D local = (point - m_placement.GetOrigin()) * m_into;
  const MbCartPoint near(MbVector(local.x, local.y).Length(), local.z);
  MbCartPoint uv(std::atan2(local.y, local.x), NearestOnMeridian(near));
  if (CrossesAxis()) {
    // The sheet beyond the axis has negative r and appears half a turn away. For a torus with
    // radii 1 and 2, the local point (1, 0, 0) is 2 away from the outer sheet at v = 0, but
    // mirrored to r = -1 it lies exactly on the meridian at v = pi, so the answer is (pi, pi).
    const MbCartPoint opposite(-near.x, near.y);
    const double v = NearestOnMeridian(opposite);
    // The margin keeps a tie on the first sheet, whatever the rounding.
    if (Distance(Meridian(v), opposite) < Distance(Meridian(uv.y), near) - Math::LengthEps) uv = {uv.x + Math::kPi, v};
  }
  // Local distances rank points as real ones do only under a similarity. Otherwise the local
  // answer is just the start of the search.
  return m_placement.GetMatrixFrom().IsSimilarity() ? uv : Descend(point, uv, GetRange());
}

SPtr<MbSurface> MbCylinderSurface::Transformed(const MbMatrix3D& matrix) const {
  return MakeSPtr<MbCylinderSurface>(GetPlacement() * matrix, m_radius);
}

MbRect MbConeSurface::GetRange() const {
  // Keeps the side of the apex where r is not negative. Radius 2 and slope 0.5 put the apex at v =
  // -4 with the range above it; slope -0.5 puts it at 4 with the range below.
  return {{0, m_slope > 0 ? ApexV() : -Math::kUnbounded}, {Math::kTwoPi, m_slope > 0 ? Math::kUnbounded : ApexV()}};
}

std::vector<MbSurface::Pole> MbConeSurface::GetPoles() const {
  return {{kV, ApexV(), GetPlacement().GetPointFrom({0, 0, ApexV()})}};
}

SPtr<MbSurface> MbConeSurface::Transformed(const MbMatrix3D& matrix) const {
  return MakeSPtr<MbConeSurface>(GetPlacement() * matrix, m_radius, m_slope);
}

double MbConeSurface::NearestOnMeridian(const MbCartPoint& point) const {
  const double v = Dot(point - Meridian(0), MeridianDer(0)) / MeridianDer(0).Length2();
  // A foot with negative r lies past the apex, outside the range, and the apex is then the nearest
  // point.
  return Meridian(v).x < 0 ? ApexV() : v;
}

std::vector<MbSurface::Pole> MbSphereSurface::GetPoles() const {
  return {{kV, -Math::kHalfPi, GetPlacement().GetPointFrom({0, 0, -m_radius})},
          {kV, Math::kHalfPi, GetPlacement().GetPointFrom({0, 0, m_radius})}};
}

SPtr<MbSurface> MbSphereSurface::Transformed(const MbMatrix3D& matrix) const {
  return MakeSPtr<MbSphereSurface>(GetPlacement() * matrix, m_radius);
}

std::vector<MbSurface::Pole> MbTorusSurface::GetPoles() const {
  // The tube meets the axis only where cos v = -major / minor has a solution.
  if (!(std::abs(m_major) <= m_minor)) return {};
  const double upper = std::acos(-m_major / m_minor);
  std::vector<Pole> poles{{kV, upper, PointOn({0, upper})}};
  // Radii 1 and 2 give poles at 2 pi / 3 and 4 pi / 3. With equal radii both would fall on v = pi,
  // so only one is listed.
  if (m_major < m_minor) poles.push_back({kV, Math::kTwoPi - upper, PointOn({0, -upper})});
  return poles;
}

SPtr<MbSurface> MbTorusSurface::Transformed(const MbMatrix3D& matrix) const {
  return MakeSPtr<MbTorusSurface>(GetPlacement() * matrix, m_major, m_minor);
}
