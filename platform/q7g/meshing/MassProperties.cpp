#include "q7g/meshing/MassProperties.h"

#include <algorithm>

#include "q7g/meshing/FaceMesher.h"
#include "q7g/model/Solid.h"

// Curved faces are measured on a mesh whose triangles are bent back onto the surface: each side becomes a parabola
// through its true middle, and the centre follows. The error then falls with the fourth power of the step.

namespace {

constexpr double kFinestAngle = 0.02;
constexpr double kCoarsestAngle = 0.18;
constexpr double kAngleToTheFourthPerError = 100;
// Of the cube of the shell's size.
constexpr double kLeastVolume = 1e-13;

struct GaussPoint {
  double s, t, weight;
};
// Exact to the fifth degree on a triangle.
constexpr double kNear = 0.101286507323456, kNearWeight = 0.125939180544827;
constexpr double kFar = 0.470142064105115, kFarWeight = 0.132394152788506;
constexpr GaussPoint kGaussPoints[] = {
    {1.0 / 3, 1.0 / 3, 0.225},           {kNear, kNear, kNearWeight}, {kNear, 1 - 2 * kNear, kNearWeight},
    {1 - 2 * kNear, kNear, kNearWeight}, {kFar, kFar, kFarWeight},    {kFar, 1 - 2 * kFar, kFarWeight},
    {1 - 2 * kFar, kFar, kFarWeight}};

// Sums over pieces of surface, by the divergence theorem. Places are taken from a point of the shell.
struct Moments {
  double area = 0;
  double volume = 0;
  MbVector3D ofArea;
  MbVector3D ofVolume;

  // A piece that is folded over, against the normal, takes area away.
  void Add(const MbVector3D& place, const MbVector3D& vectorArea, const MbVector3D& normal) {
    const double pieceArea = std::copysign(vectorArea.Length(), Dot(vectorArea, normal));
    const double cone = Dot(place, vectorArea) / 3;
    area += pieceArea;
    volume += cone;
    ofArea += place * pieceArea;
    ofVolume += place * (0.75 * cone);
  }
};

// From the middle of each chord of a curved edge to the curve.
class EdgeBulges {
 public:
  void Add(const MbCurveEdge& edge, std::span<const MbCartPoint3D> samples) {
    const MbCurve3D& curve = *edge.GetCurve();
    double t = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
      const MbCartPoint3D middle = Lerp(samples[i - 1], samples[i], 0.5);
      const double reach = Distance(samples[i - 1], middle) * kCoarsestAngle / 2;
      if (i > 1) t = curve.NearestParamFrom(middle, t);
      if (i == 1 || Distance(curve.PointOn(t), middle) > reach) t = curve.NearestParam(middle);
      const uint64_t chord = UndirectedKey(m_points.Add(samples[i - 1]).first, m_points.Add(samples[i]).first);
      if (m_chords.Add(chord).second) m_bulges.push_back(curve.PointOn(t) - middle);
    }
  }

  const MbVector3D* Find(const MbCartPoint3D& a, const MbCartPoint3D& b) const {
    const uint32_t chord = m_chords.Find(UndirectedKey(m_points.Find(a), m_points.Find(b)));
    return chord < m_bulges.size() ? &m_bulges[chord] : nullptr;
  }

 private:
  PointIndex m_points;
  KeyIndex<uint64_t> m_chords;
  std::vector<MbVector3D> m_bulges;
};

bool BendsEvenly(const MbSurface& surface) {
  const MbeSurfaceType type = surface.GetBasisSurface().IsA();
  return type == MbeSurfaceType::Plane || type == MbeSurfaceType::Cylinder || type == MbeSurfaceType::Extrusion ||
         type == MbeSurfaceType::Sphere || (type == MbeSurfaceType::Torus && surface.GetPoles().empty());
}

// From points of a face's mesh to the face.
class FaceBulges {
 public:
  FaceBulges(const MbSurface& surface, const MbGrid& grid, const EdgeBulges& edges)
      : m_surface(surface), m_grid(grid), m_edges(edges), m_projects(!BendsEvenly(surface)) {}

  MbVector3D OfSide(uint32_t a, uint32_t b) {
    if (const MbVector3D* onEdge = m_edges.Find(m_grid.points[a], m_grid.points[b])) return *onEdge;
    return m_projects
               ? ToSurface(Lerp(m_grid.points[a], m_grid.points[b], 0.5), Distance(m_grid.points[a], m_grid.points[b]))
               : FromNormals(a, b);
  }
  // What is left to do in the middle of a triangle whose sides are bent.
  MbVector3D OfCentre(const MbCartPoint3D& centre, double size) {
    return m_projects ? ToSurface(centre, size) : MbVector3D();
  }

 private:
  // The search from the last answer may end on the far wall of a tube, farther than a piece of this size can bulge.
  MbVector3D ToSurface(const MbCartPoint3D& point, double size) {
    m_lastParams = m_surface.NearestParams(point, m_lastParams);
    const MbVector3D bulge = m_surface.PointOn(*m_lastParams) - point;
    if (bulge.Length() <= size * kCoarsestAngle / 4) return bulge;
    m_lastParams = m_surface.NearestParams(point);
    return m_surface.PointOn(*m_lastParams) - point;
  }

  // Exact where the side is the chord of a circle at right angles to the surface.
  MbVector3D FromNormals(uint32_t a, uint32_t b) const {
    const MbVector3D middleNormal = (m_grid.normals[a] + m_grid.normals[b]) / 2;
    const double spread = Dot(m_grid.points[b] - m_grid.points[a], m_grid.normals[b] - m_grid.normals[a]);
    return middleNormal.Normalized() * (spread / (4 * (1 + middleNormal.Length())));
  }

  const MbSurface& m_surface;
  const MbGrid& m_grid;
  const EdgeBulges& m_edges;
  std::optional<MbCartPoint> m_lastParams;
  bool m_projects;
};

void AddFlatTriangles(const MbGrid& grid, const MbCartPoint3D& origin, Moments& moments) {
  for (const MbTriangle& triangle : grid.triangles) {
    const MbCartPoint3D& corner = grid.points[triangle[0]];
    const MbVector3D first = grid.points[triangle[1]] - corner, second = grid.points[triangle[2]] - corner;
    moments.Add(corner - origin + (first + second) / 3, Cross(first, second) / 2, grid.normals[triangle[0]]);
  }
}

void AddBentTriangles(const MbGrid& grid, FaceBulges bulges, const MbCartPoint3D& origin, Moments& moments) {
  for (const auto& [a, b, c] : grid.triangles) {
    const MbVector3D first = grid.points[b] - grid.points[a], second = grid.points[c] - grid.points[a];
    const MbVector3D ab = 4 * bulges.OfSide(a, b), bc = 4 * bulges.OfSide(b, c), ca = 4 * bulges.OfSide(c, a);
    const MbVector3D swelling = 27 * bulges.OfCentre(grid.points[a] + (first + second) / 3 + (ab + bc + ca) / 9,
                                                     first.Length() + second.Length());
    const MbVector3D normal = grid.normals[a] + grid.normals[b] + grid.normals[c];
    for (const auto& [s, t, weight] : kGaussPoints) {
      const double r = 1 - s - t;
      const MbVector3D place = first * s + second * t + ab * (r * s) + bc * (s * t) + (ca + swelling * s) * (t * r);
      const MbVector3D alongS = first + (ab + swelling * t) * (r - s) + (bc - ca) * t;
      const MbVector3D alongT = second + (ca + swelling * s) * (r - t) + (bc - ab) * s;
      moments.Add(grid.points[a] - origin + place, Cross(alongS, alongT) * (weight / 2), normal);
    }
  }
}

MbStepData StepFor(const MbFaceShell& shell, double accuracy) {
  const bool isEven = std::ranges::all_of(shell.GetFaces(), [](const SPtr<MbFace>& face) {
    return !face->GetSurface() || BendsEvenly(*face->GetSurface());
  });
  const double angle = std::pow(kAngleToTheFourthPerError * accuracy, 0.25) / (isEven ? 1 : 2);
  return {MbStepData::kByAngle, 0, angle > kFinestAngle ? std::min(angle, kCoarsestAngle) : kFinestAngle};
}

}  // namespace

InertiaProperties MeasureShell(const MbFaceShell& shell, double accuracy) {
  q7g::FaceMesher mesher(StepFor(shell, accuracy));
  std::optional<EdgeBulges> bulges;
  if (!shell.IsPolygonal()) {
    bulges.emplace();
    for (const MbCurveEdge* edge : shell.GetEdges()) {
      if (!edge->IsStraight()) bulges->Add(*edge, mesher.Edges().Sample(*edge));
    }
  }

  Moments moments;
  std::optional<MbCartPoint3D> origin;
  MbGrid grid;
  for (const SPtr<MbFace>& face : shell.GetFaces()) {
    mesher.Mesh(*face, grid);
    if (grid.points.empty()) continue;
    if (!origin) origin = grid.points.front();
    if (bulges && !face->IsPolygon()) {
      AddBentTriangles(grid, {face->GetSurface()->GetBasisSurface(), grid, *bulges}, *origin, moments);
    } else {
      AddFlatTriangles(grid, *origin, moments);
    }
  }

  InertiaProperties properties{moments.area, moments.volume, moments.volume, origin.value_or(MbCartPoint3D())};
  if (shell.IsClosed() && std::abs(moments.volume) > kLeastVolume * moments.area * std::sqrt(moments.area)) {
    properties.centre += moments.ofVolume / moments.volume;
  } else if (moments.area > 0) {
    properties.centre += moments.ofArea / moments.area;
  }
  return properties;
}

void MassInertiaProperties(const MbSolid* solid, double density, double accuracy, InertiaProperties& properties) {
  properties = solid && solid->GetShell() ? MeasureShell(*solid->GetShell(), accuracy) : InertiaProperties();
  properties.mass = density * properties.volume;
}
