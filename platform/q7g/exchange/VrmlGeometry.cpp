/*
 * Turns the geometry nodes of a VRML scene into triangle grids. MeshGeometry picks a builder by
 * the type of the node; each builder computes corners and hands them to one Skin, as polygons, as
 * strips between two rows of points or as bands about the Y axis. The Skin turns polygons for
 * clockwise nodes, drops those without an area, triangulates the larger ones and charges the work
 * budget. Builders may therefore pass on collapsed triangles, as at the tip of a cone, and needn't
 * test for them.
 */
#include "q7g/exchange/VrmlGeometry.h"

#include <algorithm>

#include "q7g/meshing/PolygonTriangulator.h"
#include "q7g/topology/PolyhedronBuilder.h"
#include "q7g/values/Placement.h"

namespace q7g::vrml {
namespace {

using exchange::FormatError;
using Polygon = std::vector<MbCartPoint3D>;

// What one corner counts in the work budget.
constexpr size_t kCornerCost = 4;
// Makes steps of 360 / 24 = 15 degrees. AddSphere uses half as many bands from pole to pole, so it
// needs an even number.
constexpr size_t kStepsAround = 24;
// Three numbers for the axis and one for the angle.
constexpr size_t kRotationSize = 4;
constexpr double kUnitSquare[] = {1, 1, 1, -1, -1, -1, -1, 1, 1, 1};
constexpr double kUnitSpine[] = {0, 0, 0, 0, 1, 0};

// Collects polygons as triangles.
class Skin {
 public:
  Skin(bool isCounterClockwise, exchange::WorkBudget& budget) : m_isReversed(!isCounterClockwise), m_budget(budget) {}

  // Without a normal for each corner the polygon is shaded flat.
  void Add(Polygon corners, std::vector<MbVector3D> normals = {}) {
    // Paid before the tests below, so polygons that are dropped count as well.
    m_budget.Spend(kCornerCost * corners.size());
    if (corners.size() < 3) return;
    // The normals change their order along with the corners, so that each stays with its own
    // corner; their direction is kept.
    if (m_isReversed) {
      std::ranges::reverse(corners);
      std::ranges::reverse(normals);
    }
    const MbVector3D normal = WindingVector(corners).Normalized();
    if (normal.Length() < Math::metricNear) return;
    if (corners.size() > 3) return AddTriangulated(corners, normals, normal);
    const auto first = static_cast<uint32_t>(m_grid.points.size());
    m_grid.points.insert(m_grid.points.end(), corners.begin(), corners.end());
    for (size_t i = 0; i < corners.size(); ++i) m_grid.normals.push_back(i < normals.size() ? normals[i] : normal);
    m_grid.triangles.push_back({first, first + 1, first + 2});
  }

  // The quadrangles between two rows of equally many points.
  void AddStrip(const Polygon& from, const Polygon& to) {
    // Seen from the front, `from` runs left to right below `to`. Swapping the two rows turns the
    // strip over. Each quadrangle is split in two, since its four corners need not lie in one
    // plane.
    for (size_t i = 1; i < from.size(); ++i) {
      Add({from[i - 1], from[i], to[i]});
      Add({from[i - 1], to[i], to[i - 1]});
    }
  }

  MbGrid Take() { return std::move(m_grid); }

 private:
  void AddTriangulated(const Polygon& corners, const std::vector<MbVector3D>& normals, const MbVector3D& normal) {
    // Lays the polygon into its own plane, with the first corner as origin, and drops the distance
    // from that plane.
    const MbMatrix3D into = MbPlacement3D(corners.front(), normal).GetMatrixInto();
    std::vector<MbCartPoint> flat;
    for (const MbCartPoint3D& corner : corners) flat.emplace_back((corner * into).x, (corner * into).y);
    const uint32_t loopEnds[] = {static_cast<uint32_t>(flat.size())};
    const auto first = static_cast<uint32_t>(m_grid.points.size());
    for (const auto& [a, b, c] : m_triangulator.Triangulate(flat, loopEnds)) {
      // An index past the corners means a crossing of the outline with itself. With five corners,
      // index 6 is the second crossing, so the crossings have to be appended right after the
      // corners and in their order.
      m_grid.triangles.push_back({first + a, first + b, first + c});
    }
    // The number of crossings is known only after triangulation, so they are paid for here, before
    // their points are added.
    m_budget.Spend(kCornerCost * m_triangulator.Crossings().size());
    m_grid.points.insert(m_grid.points.end(), corners.begin(), corners.end());
    for (const auto& [from, to, share] : m_triangulator.Crossings()) {
      m_grid.points.push_back(Lerp(m_grid.points[first + from], m_grid.points[first + to], share));
    }
    m_grid.normals.insert(m_grid.normals.end(), normals.begin(), normals.end());
    // Fills up with the flat normal: for the crossings, or for all points when no normals were
    // given. Points and normals are equal in number again afterwards.
    m_grid.normals.resize(m_grid.points.size(), normal);
  }

  bool m_isReversed;
  exchange::WorkBudget& m_budget;
  PolygonTriangulator m_triangulator;
  MbGrid m_grid;
};

// The index counts triples: 8 numbers hold two, so index 1 reads numbers 3 to 5 and index 2
// throws. A negative index throws too.
MbVector3D TripleAt(std::span<const double> numbers, double index) {
  if (index < 0 || index >= static_cast<double>(numbers.size() / 3)) throw FormatError("an index is out of range");
  const size_t first = 3 * static_cast<size_t>(index);
  return {numbers[first], numbers[first + 1], numbers[first + 2]};
}

void AddFaceSet(const Node& node, Skin& skin) {
  const auto points = node.Numbers("coord", "point");
  const auto indices = node.Numbers("coordIndex");
  const auto vectors = node.Numbers("normal", "vector");
  const auto normalIndices = node.Numbers("normalIndex").empty() ? indices : node.Numbers("normalIndex");
  const bool hasNormals = !vectors.empty() && node.Number("normalPerVertex", 1) != 0;
  Polygon corners;
  std::vector<MbVector3D> normals;
  // Runs one step past the end, so that a last polygon without a closing negative index is added
  // too: 0 1 2 -1 2 3 0 gives two polygons, at i = 3 and at i = 7.
  for (size_t i = 0; i <= indices.size() && !points.empty(); ++i) {
    if (i == indices.size() || indices[i] < 0) {
      // A normal that is missing or has no length leaves the lists unequal. The whole polygon is
      // then shaded flat, as the remaining normals would sit on the wrong corners.
      if (normals.size() != corners.size()) normals.clear();
      skin.Add(std::exchange(corners, {}), std::exchange(normals, {}));
      continue;
    }
    corners.push_back(ToPoint(TripleAt(points, indices[i])));
    if (!hasNormals || i >= normalIndices.size()) continue;
    // Normal indices run parallel to the corner indices, separators included, so the same `i`
    // serves both.
    const MbVector3D normal = TripleAt(vectors, normalIndices[i]).Normalized();
    if (normal.Length() > Math::metricNear) normals.push_back(normal);
  }
}

void AddElevationGrid(const Node& node, Skin& skin) {
  const auto heights = node.Numbers("height");
  const double columns = node.Number("xDimension", 0), rows = node.Number("zDimension", 0);
  if (columns < 2 || rows < 2) return;
  // Compared as doubles, so huge dimensions can't overflow before they are refused.
  if (columns * rows > static_cast<double>(heights.size())) throw FormatError("an elevation grid lacks heights");
  const double stepX = node.Number("xSpacing", 1), stepZ = node.Number("zSpacing", 1);
  Polygon before, row(static_cast<size_t>(columns));
  for (size_t z = 0; z < static_cast<size_t>(rows); ++z) {
    for (size_t x = 0; x < row.size(); ++x)
      row[x] = {double(x) * stepX, heights[z * row.size() + x], double(z) * stepZ};
    // The new row, with the larger Z, goes first, which makes the surface face up along Y.
    if (z > 0) skin.AddStrip(row, before);
    before = row;
  }
}

// The frame of each section of an extrusion: Y along the spine, Z across its bend.
std::vector<MbMatrix3D> SpineFrames(const Polygon& spine) {
  const size_t last = spine.size() - 1;
  const bool isClosed = last > 1 && spine.front() == spine.back();
  // Both point away from section `i`. At the ends of an open spine one of them is zero; a closed
  // spine repeats its first point, so its neighbours are found by stepping over the repetition.
  const auto before = [&](size_t i) { return spine[i > 0 ? i - 1 : isClosed ? last - 1 : 0] - spine[i]; };
  const auto after = [&](size_t i) { return spine[i < last ? i + 1 : isClosed ? 1 : last] - spine[i]; };
  const auto bendAt = [&](size_t i) { return Cross(after(i).Normalized(), before(i).Normalized()); };

  MbVector3D axisY(0, 1, 0);
  const MbVector3D start = after(0) - before(0);
  // Without a bend anywhere, Z is turned the way Y turns onto the start of the spine. Where the
  // two are parallel their cross product is zero, and X serves as the hinge.
  const MbVector3D hinge = Cross(axisY, start).Length() > 0 ? Cross(axisY, start) : MbVector3D(1, 0, 0);
  MbVector3D axisZ = MbVector3D(0, 0, 1) * MbMatrix3D::Rotation({{}, hinge}, Angle(axisY, start));
  // Runs backward so that the first bend wins, and the sections before it get its Z. For the spine
  // (0,0,0), (0,1,0), (1,1,0) the bend at the middle is (0,0,-1), which the start section takes
  // over.
  for (size_t i = last + 1; i-- > 0;) {
    if (bendAt(i).Length() > Math::metricPrecision) axisZ = bendAt(i).Normalized();
  }
  std::vector<MbMatrix3D> frames;
  for (size_t i = 0; i <= last; ++i) {
    // Y runs from the previous point to the next. Where these coincide there is no direction, and
    // the Y of the section before is kept.
    if (after(i) != before(i)) axisY = (after(i) - before(i)).Normalized();
    if (const MbVector3D bend = bendAt(i); bend.Length() > Math::metricPrecision) {
      // A spine that bends the other way would flip Z and twist the skin between two sections, so
      // Z is kept on the side of the one before.
      axisZ = (Dot(bend, axisZ) < 0 ? -bend : bend).Normalized();
    }
    frames.emplace_back(spine[i], Cross(axisY, axisZ), axisY, axisZ);
  }
  return frames;
}

// The numbers for one section. The last that are given hold for all that follow.
std::span<const double> ForSection(std::span<const double> numbers, size_t size, size_t section) {
  if (numbers.size() < size) return {};
  // With four numbers in pairs, section 5 is held to pair min(5, 1) = 1 and gets the numbers 2 and
  // 3.
  return numbers.subspan(std::min(section, numbers.size() / size - 1) * size, size);
}

void AddExtrusion(const Node& node, Skin& skin) {
  const auto outline = node.Numbers("crossSection").empty() ? kUnitSquare : node.Numbers("crossSection");
  const auto path = node.Numbers("spine").empty() ? kUnitSpine : node.Numbers("spine");
  Polygon spine;
  for (size_t i = 0; i < path.size() / 3; ++i) spine.push_back(ToPoint(TripleAt(path, double(i))));
  if (spine.size() < 2 || outline.size() < 4) return;
  const std::vector<MbMatrix3D> frames = SpineFrames(spine);
  Polygon before;
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto scale = ForSection(node.Numbers("scale"), 2, i);
    // Points stand on the left of the product, so the section is scaled first, then rotated, and
    // placed on the spine last.
    const MbMatrix3D place = (scale.empty() ? MbMatrix3D() : MbMatrix3D::Scaling(scale[0], 1, scale[1])) *
                             RotationOf(ForSection(node.Numbers("orientation"), kRotationSize, i)) * frames[i];
    Polygon section;
    for (size_t k = 1; k < outline.size(); k += 2)
      section.push_back(MbCartPoint3D(outline[k - 1], 0, outline[k]) * place);
    // The outline is reversed, as this cap has to face away from the body, against the direction
    // of the spine.
    if (i == 0 && node.Number("beginCap", 1) != 0) skin.Add({section.rbegin(), section.rend()});
    if (i > 0) skin.AddStrip(before, section);
    before = std::move(section);
  }
  // `before` holds the last section by now.
  if (node.Number("endCap", 1) != 0) skin.Add(before);
}

void AddBox(const Node& node, Skin& skin) {
  const MbVector3D half = node.Vector("size", {2, 2, 2}) / 2;
  const auto ringAt = [&](double y) {
    // The first corner is repeated at the end, so that a strip between two rings closes with its
    // fourth side.
    return Polygon{
        {half.x, y, half.z}, {half.x, y, -half.z}, {-half.x, y, -half.z}, {-half.x, y, half.z}, {half.x, y, half.z}};
  };
  const Polygon bottom = ringAt(-half.y), top = ringAt(half.y);
  skin.Add({bottom.rbegin(), bottom.rend()});
  skin.AddStrip(bottom, top);
  skin.Add(top);
}

// A point of a meridian about the Y axis, and its normal, each as (distance from the axis, height).
struct MeridianPoint {
  MbVector place;
  MbVector normal;
};

// The surface between two circles; it faces outward when `to` is the higher or inner one of an upper side.
void AddBand(const MeridianPoint& from, const MeridianPoint& to, Skin& skin) {
  const auto turned = [](const MbVector& vector, size_t step) {
    // The remainder brings the last step back to an angle of exactly zero, so the seam closes on
    // identical points.
    const double angle = Math::kTwoPi * double(step % kStepsAround) / kStepsAround;
    return MbVector3D(vector.x * std::sin(angle), vector.y, vector.x * std::cos(angle));
  };
  for (size_t i = 0; i < kStepsAround; ++i) {
    // Two triangles for each step, sharing the diagonal from `from` at i to `to` at i + 1. Where a
    // circle has no radius, one of them collapses and the Skin drops it.
    for (const auto& [middle, middleStep, lastStep] : {std::tuple(from, i + 1, i + 1), std::tuple(to, i + 1, i)}) {
      skin.Add({ToPoint(turned(from.place, i)), ToPoint(turned(middle.place, middleStep)),
                ToPoint(turned(to.place, lastStep))},
               {turned(from.normal, i), turned(middle.normal, middleStep), turned(to.normal, lastStep)});
    }
  }
}

void AddStraightBand(const MbVector& from, const MbVector& to, Skin& skin) {
  const MbVector normal = -(to - from).Perpendicular().Normalized();
  AddBand({from, normal}, {to, normal}, skin);
}

// Follows the outline from the bottom centre to the rim, up the side and back to the axis, which
// makes all three bands face outward. For a cone the top has no radius, so its band collapses to a
// point and adds nothing.
void AddFrustum(const Node& node, double bottomRadius, double topRadius, Skin& skin) {
  const double half = node.Number("height", 2) / 2;
  if (node.Number("bottom", 1) != 0) AddStraightBand({0, -half}, {bottomRadius, -half}, skin);
  if (node.Number("side", 1) != 0) AddStraightBand({bottomRadius, -half}, {topRadius, half}, skin);
  if (node.Number("top", 1) != 0) AddStraightBand({topRadius, half}, {0, half}, skin);
}

void AddSphere(const Node& node, Skin& skin) {
  constexpr size_t kBands = kStepsAround / 2;
  const auto pointAt = [&](size_t band) {
    const double angle = Math::kPi * double(band) / kBands;
    // The sine of the rounded pi is not quite zero, so the last pole is set by hand; its corners
    // then coincide exactly. The bands climb from the lower pole: band 0 has the normal (0, -1),
    // and band 6 lies on the equator.
    const MbVector normal(band == kBands ? 0 : std::sin(angle), -std::cos(angle));
    return MeridianPoint{normal * node.Number("radius", 1), normal};
  };
  for (size_t band = 0; band < kBands; ++band) AddBand(pointAt(band), pointAt(band + 1), skin);
}

}  // namespace

// An unknown type gives an empty grid. The dimensions that a node leaves out fall back to the
// defaults passed here and in the builders.
MbGrid MeshGeometry(const Node& geometry, exchange::WorkBudget& budget) {
  Skin skin(geometry.Number("ccw", 1) != 0, budget);
  const std::string_view type = geometry.type;
  if (type == "IndexedFaceSet") AddFaceSet(geometry, skin);
  if (type == "ElevationGrid") AddElevationGrid(geometry, skin);
  if (type == "Extrusion") AddExtrusion(geometry, skin);
  if (type == "Box") AddBox(geometry, skin);
  if (type == "Cylinder") AddFrustum(geometry, geometry.Number("radius", 1), geometry.Number("radius", 1), skin);
  if (type == "Cone") AddFrustum(geometry, geometry.Number("bottomRadius", 1), 0, skin);
  if (type == "Sphere") AddSphere(geometry, skin);
  return skin.Take();
}

// Fewer than four numbers, as when an extrusion has no orientation, or an axis without length mean
// no rotation.
MbMatrix3D RotationOf(std::span<const double> numbers) {
  if (numbers.size() < kRotationSize || TripleAt(numbers, 0).Length() < Math::kNullLength) return {};
  return MbMatrix3D::Rotation({{}, TripleAt(numbers, 0)}, numbers[3]);
}

}  // namespace q7g::vrml
