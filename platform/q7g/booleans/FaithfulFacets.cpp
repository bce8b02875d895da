/*
 * Decides whether a Boolean on facets can stand in for one on the exact faces. A box search pairs
 * each curved face with the faces of other operands near it. A cylinder against a planar face gets
 * a close look at the thin gap between surface and chords, while any other pair with a curved face
 * merely has to keep its distance. A single doubtful pair is enough for the answer no.
 */
#include <algorithm>

#include "q7g/booleans/BoxSearch.h"
#include "q7g/booleans/FacetedShells.h"

namespace planar {
namespace {

// Holds references only, so the polyhedron must outlive it.
struct Facet {
  const Polyhedron& shape;
  const Face& face;

  MbCube Box() const {
    MbCube box;
    for (const Index corner : shape.CornersOf(face)) box.Add(shape.points[corner]);
    return box;
  }

  bool IsBeside(const Plane& plane, double margin) const {
    const auto corners = shape.CornersOf(face);
    // The first corner sets the side, and all the corners must then lie further than `margin` on
    // that same side. A polygon that touches or crosses the plane is not beside it.
    const double side = std::copysign(1.0, plane.Height(shape.points[corners.front()]));
    return std::ranges::all_of(corners,
                               [&](Index corner) { return side * plane.Height(shape.points[corner]) > margin; });
  }
};

// Errs towards near: two facets with meeting boxes count as apart only if the plane of one of them
// has the other beside it. The margin covers both bulges, as each exact face may lie that far from
// its facets.
bool ComeNear(const FacetedShells& shells, const FacetedFace& first, const FacetedFace& second, double tolerance) {
  const Polyhedron& firstShape = shells.Shapes()[first.operand];
  const Polyhedron& secondShape = shells.Shapes()[second.operand];
  const double margin = first.bulge + second.bulge + tolerance;
  BoxSearch search;
  for (Index facet = second.facets.begin; facet < second.facets.end; ++facet) {
    search.Add(Facet{secondShape, secondShape.faces[facet]}.Box(), facet);
  }
  return std::ranges::any_of(first.facets.Of(firstShape.faces), [&](const Face& face) {
    const Facet facet{firstShape, face};
    MbCube box = facet.Box();
    box.Enlarge(margin);
    bool isNear = false;
    // The search runs through all its hits, so `isNear` is kept once set and spares the later ones
    // the plane tests.
    search.ForEachMeeting(box, [&](Index index) {
      const Facet other{secondShape, secondShape.faces[index]};
      isNear = isNear || !(facet.IsBeside(other.face.plane, margin) || other.IsBeside(face.plane, margin));
    });
    return isNear;
  });
}

// Looks for parts of a polygon in the gap between a face on a cylinder and its facets. What only touches the cylinder
// does no harm, and neither does what passes right through the gap.
class GrazeTest {
 public:
  GrazeTest(const FacetedFace& face, double tolerance)
      : m_face(face),
        m_cylinder(*face.cylinder),
        m_tolerance(tolerance),
        m_depth((face.bulge + tolerance) / m_cylinder.Radius()) {
    for (const MbCurveEdge* edge : face.exact->GetEdges()) {
      // The cast cannot give null, because `Measure` sets a cylinder only on faces whose edges are
      // all lines or arcs.
      if (!edge->IsStraight()) m_arcs.push_back(edge->GetCurve()->As<MbArc3D>());
    }
  }

  bool Grazes(const Facet& polygon, const MbCube& box) const {
    bool grazes =
        std::ranges::any_of(m_arcs, [&](const MbArc3D* arc) { return DipsInto(*arc, polygon.face.plane, box); });
    polygon.shape.ForEachSide(polygon.face, [&](Index from, Index to) {
      grazes = grazes || Grazes(polygon.shape.points[from], polygon.shape.points[to]);
    });
    return grazes;
  }

 private:
  bool IsInGap(const MbCartPoint3D& point) const {
    // `Across` measures in radii, so the length is 1 on the cylinder and the depth is negative
    // outside it. With a radius of 10, a bulge of 0.02 and a tolerance of 0.001, the gap ends at a
    // depth of 0.0021.
    const double depth = 1 - ToVector(m_cylinder.Across(point)).Length();
    return depth * m_cylinder.Radius() > m_tolerance && depth < m_depth && m_face.box.Contains(point, m_tolerance);
  }

  // A side can end in the gap, turn back in it, or leave it through the plane of an arc.
  bool Grazes(const MbCartPoint3D& from, const MbCartPoint3D& to) const {
    // The point nearest to the axis is the deepest one of the side. `from` needs no test of its
    // own, being the `to` of the side before it in the loop.
    const double nearestToAxis = NearestOnSegment(m_cylinder.Across(from), m_cylinder.Across(to), MbCartPoint());
    if (IsInGap(to) || IsInGap(Lerp(from, to, nearestToAxis))) return true;
    return std::ranges::any_of(m_arcs, [&](const MbArc3D* arc) {
      const Plane plane{arc->GetCentre(), Cross(arc->GetU(), arc->GetV()).Normalized()};
      const double before = plane.Height(from);
      const double after = plane.Height(to);
      const bool crosses = (before < 0) != (after < 0) && std::abs(before - after) > 2 * m_tolerance;
      // Heights of 3 and -1 put the crossing at 3 / 4 of the way. The signs differ here, so the
      // divisor is not zero.
      return crosses && IsInGap(Lerp(from, to, before / (before - after)));
    });
  }

  // Whether the arc passes through the plane by so little that its chords may not.
  bool DipsInto(const MbArc3D& arc, const Plane& plane, const MbCube& box) const {
    const MbVector rise(Dot(arc.GetU(), plane.normal), Dot(arc.GetV(), plane.normal));
    const double centreHeight = plane.Height(arc.GetCentre());
    // Over the arc, the height swings by the length of `rise` about that of the centre. With a
    // length of 10 and the centre at 9.99, the arc dips 0.01 through the plane. Less than the
    // tolerance is mere touching, and more than the depth of the gap takes the chords through as
    // well.
    const double dip = rise.Length() - std::abs(centreHeight);
    if (dip <= m_tolerance || dip >= m_depth * rise.Length() + m_tolerance) return false;
    const MbVector deepest = centreHeight < 0 ? rise : -rise;
    // Brings the angle into the range from 0 to a full turn, as the comparison with the arc's
    // angle needs. Straight against V it is 270 degrees, where a plain `atan2` would give -90.
    const double angle = Math::kPi + std::atan2(-deepest.y, -deepest.x);
    return angle <= arc.GetAngle() && box.Contains(arc.PointOn(angle), dip + m_tolerance);
  }

  const FacetedFace& m_face;
  const Cylinder& m_cylinder;
  const double m_tolerance;
  // Of the gap, in radii.
  const double m_depth;
  std::vector<const MbArc3D*> m_arcs;
};

bool IsFaithful(const FacetedShells& shells, const FacetedFace& curved, const FacetedFace& other, double tolerance) {
  if (!curved.cylinder || !other.exact->IsPlanar()) return !ComeNear(shells, curved, other, tolerance);
  const Polyhedron& shape = shells.Shapes()[other.operand];
  // A planar face has exactly one polygon, so the first facet is the whole face.
  return !GrazeTest(curved, tolerance).Grazes({shape, shape.faces[other.facets.begin]}, other.box);
}

}  // namespace

bool AreFacetsFaithful(const FacetedShells& shells, double tolerance) {
  const std::vector<FacetedFace>& faces = shells.Faces();
  BoxSearch search;
  for (Index index = 0; index < faces.size(); ++index) search.Add(faces[index].box, index);
  bool areFaithful = true;
  for (const FacetedFace& face : faces) {
    // Pairs of planar faces are skipped, as their polygons lose nothing of a flat face. A planar
    // face still gets tested from the side of each curved face near it.
    if (face.exact->IsPlanar()) continue;
    MbCube reach = face.box;
    reach.Enlarge(tolerance);
    search.ForEachMeeting(reach, [&](Index other) {
      areFaithful =
          areFaithful && (faces[other].operand == face.operand || IsFaithful(shells, face, faces[other], tolerance));
    });
  }
  return areFaithful;
}

}  // namespace planar
