/*
 * Finds where two polyhedra meet, and writes both again with the meeting points in their loops,
 * under one numbering of points for the two. Near corners are merged first, then the remaining
 * corners are placed on edges and faces, then edges are crossed with edges, and last with faces.
 * The crossing steps add a point only where the earlier ones have not already recorded a meeting,
 * so their order matters. Splits chained to each edge collect the points on it until the loops are
 * written.
 */
#include "q7g/booleans/Contacts.h"

#include <algorithm>
#include <utility>

#include "q7g/booleans/FaceRegions.h"

namespace planar {
namespace {

// Edges whose angle has a smaller squared sine meet only in their ends.
constexpr double kParallelEdges = 1e-24;
// Below this squared sine, rounding spoils the direction of the edges' common normal.
constexpr double kNearlyParallelEdges = 1e-12;
// Merging moves the ends of an edge, so edges up to this many tolerances apart may yet meet.
constexpr double kReachOfEdge = 2;

// Where a point lies on one operand.
struct Place {
  // A corner goes before an edge, and an edge before a face: a point that is a corner is not tried
  // on edges, and faces are tried only for points still at `kNowhere`.
  enum Kind : uint8_t { kNowhere, kCorner, kEdge, kFace };

  Kind kind = kNowhere;
  // The edge or the face.
  Index index = kNone;
  double distance2 = Math::kHuge;
};

// One record serves both directions of a side, so that all faces at the edge get the same splits.
// `from` is the higher number at first, but merging may change that.
struct Edge {
  Index from;
  Index to;
  // The next edge with the same `from`.
  Index sibling;
  Index firstSplit = kNone;
};

// A point inside an edge. Those of one edge are chained in their order along it.
struct Split {
  Index point;
  Index next;
  // Not a fraction of the length, but a dot product that only orders splits of the same edge.
  double along;
};

// Only edges within reach of the other operand are listed.
struct Operand {
  const Polyhedron& shape;
  // The shared number of each of its points.
  std::vector<Index> shared;
  std::vector<Edge> edges;
  // For each corner, the edge that ends in it.
  std::vector<Index> edgeAtCorner;
  // For each shared point.
  std::vector<Place> places;
};

struct EdgePair {
  Index edges[2];
};

MbCube BoxAround(const MbCartPoint3D& a, const MbCartPoint3D& b) {
  MbCube box{a, a};
  box.Add(b);
  return box;
}

// A quick test that rules out most pairs of edges whose boxes meet. `offset` leads from the start of `u` to that of
// `v`.
bool KeepApart(const MbVector3D& u, const MbVector3D& v, const MbVector3D& offset, double margin) {
  const MbVector3D normal = Cross(u, v);
  if (normal.Length2() <= kNearlyParallelEdges * u.Length2() * v.Length2()) return false;
  // Takes both ends of one edge, measured along `across` from the line of the other. They are
  // apart if both lie on the same side and the nearer one is beyond the margin. `across` has no
  // unit length, so its square scales the margin.
  const auto separates = [&](const MbVector3D& across, double start, double end) {
    return start * end > 0 && std::min(start * start, end * end) > margin * margin * across.Length2();
  };
  const MbVector3D besideU = Cross(normal, u);
  const MbVector3D besideV = Cross(normal, v);
  // Tests the gap between the lines, then `v` beside the line of `u`, then `u` beside that of `v`.
  // For `u` = (1, 0, 0), `v` = (0, 1, 0) and `offset` = (0, 3, 0), the ends of `v` lie at 3 and 4
  // beside `u`, so a margin below 3 rules the pair out.
  return separates(normal, Dot(offset, normal), Dot(offset, normal)) ||
         separates(besideU, Dot(offset, besideU), Dot(offset + v, besideU)) ||
         separates(besideV, Dot(offset, besideV), Dot(offset - u, besideV));
}

// Good for one call of `Find`, which moves the result out. Once both sides have shared their
// points, the `places` of both operands stay as long as the list of points.
class ContactFinder {
 public:
  ContactFinder(const Polyhedron& first, const Polyhedron& second, double tolerance, bool mayTouchItself)
      : m_operands{{first}, {second}}, m_tolerance(tolerance), m_mayTouchItself(mayTouchItself) {}

  // The pairs outlive the merging because it rewrites edges without moving them in their list. All
  // pairs are matched before any corner is merged, so that a corner gets its nearest match and not
  // its first. Splits wait for the merging, since they are ordered by the final ends.
  Contacts Find() {
    for (const int side : {0, 1}) SharePoints(side);
    for (const int side : {0, 1}) ListFacesAndEdges(side);
    const std::vector<EdgePair> pairs = PairEdges();
    for (const EdgePair& pair : pairs) MatchCorners(pair);
    MergeMatchedCorners();
    for (const EdgePair& pair : pairs) PlaceCornersOnEdges(pair);
    for (const int side : {0, 1}) SettleCornersOn(side);
    for (const EdgePair& pair : pairs) CrossEdges(pair);
    for (const int side : {0, 1}) PierceFacesOf(side);
    for (const int side : {0, 1}) WriteOperand(side);
    return std::move(m_contacts);
  }

 private:
  const MbCartPoint3D& At(Index point) const { return m_contacts.points[point]; }
  bool IsNearer(double distance2, const Place& place) const {
    return distance2 <= m_tolerance * m_tolerance && distance2 < place.distance2;
  }

  // Numbers the corners of the first operand before those of the second: with 8 and 6 corners, 0
  // to 7 and 8 to 13. Each operand has places for both ranges.
  void SharePoints(int side) {
    Operand& operand = m_operands[side];
    const size_t cornerCount = m_operands[0].shape.points.size() + m_operands[1].shape.points.size();
    m_contacts.points.reserve(2 * cornerCount);
    m_splits.reserve(cornerCount);
    operand.places.reserve(2 * cornerCount);
    operand.places.resize(cornerCount);
    operand.shared.reserve(operand.shape.points.size());
    for (const MbCartPoint3D& point : operand.shape.points) {
      operand.places[m_contacts.points.size()].kind = Place::kCorner;
      operand.shared.push_back(Count(m_contacts.points));
      m_contacts.points.push_back(point);
    }
    m_contacts.operands[side].box = operand.shape.Box();
  }

  void ListFacesAndEdges(int side) {
    Operand& operand = m_operands[side];
    const Polyhedron& shape = operand.shape;
    const MbCube& reach = m_contacts.operands[1 - side].box;
    std::vector<Index> firstEdgeFrom(m_contacts.points.size(), kNone);
    operand.edges.reserve(shape.corners.size() / 2);
    operand.edgeAtCorner.reserve(shape.corners.size());
    m_contacts.operands[side].faceSearch.Reserve(shape.faces.size());
    for (Index face = 0; face < shape.faces.size(); ++face) {
      MbCube faceBox;
      shape.ForEachSide(shape.faces[face], [&](Index from, Index to) {
        const MbCube box = BoxAround(shape.points[from], shape.points[to]);
        faceBox.Add(box);
        const bool isInReach = box.Intersect(reach, m_tolerance);
        // Sides out of reach get an entry too, to keep this list parallel to the corners.
        operand.edgeAtCorner.push_back(
            isInReach ? FindOrAddEdge(operand.edges, firstEdgeFrom, operand.shared[from], operand.shared[to]) : kNone);
      });
      // With the tolerance in the face boxes, a search with a bare point or edge still finds faces
      // that it nearly touches.
      faceBox.Enlarge(m_tolerance);
      m_contacts.operands[side].faceSearch.Add(faceBox, face);
    }
  }

  // Puts the higher number first, so that a side finds its edge whichever way a face walks it: 3
  // to 7 and 7 to 3 both search the chain of 7 for an edge to 3.
  static Index FindOrAddEdge(std::vector<Edge>& edges, std::vector<Index>& firstEdgeFrom, Index from, Index to) {
    if (from < to) std::swap(from, to);
    for (Index edge = firstEdgeFrom[from]; edge != kNone; edge = edges[edge].sibling) {
      if (edges[edge].to == to) return edge;
    }
    edges.push_back({from, to, firstEdgeFrom[from]});
    return firstEdgeFrom[from] = Count(edges) - 1;
  }

  std::vector<EdgePair> PairEdges() const {
    const auto& firstEdges = m_operands[0].edges;
    const auto& secondEdges = m_operands[1].edges;
    BoxSearch search;
    search.Reserve(firstEdges.size());
    for (Index edge = 0; edge < firstEdges.size(); ++edge) {
      search.Add(BoxAround(At(firstEdges[edge].from), At(firstEdges[edge].to)), edge);
    }
    std::vector<EdgePair> pairs;
    pairs.reserve(firstEdges.size() + secondEdges.size());
    for (Index edge = 0; edge < secondEdges.size(); ++edge) {
      const MbCartPoint3D& from = At(secondEdges[edge].from);
      const MbCartPoint3D& to = At(secondEdges[edge].to);
      MbCube box = BoxAround(from, to);
      box.Enlarge(m_tolerance);
      search.ForEachMeeting(box, [&](Index first) {
        const MbCartPoint3D& start = At(firstEdges[first].from);
        if (KeepApart(At(firstEdges[first].to) - start, to - from, from - start, kReachOfEdge * m_tolerance)) return;
        pairs.push_back({first, edge});
      });
    }
    return pairs;
  }

  // Until they are merged, the place of a corner of the second operand names its nearest corner of the first.
  void MatchCorners(const EdgePair& pair) {
    const Edge& first = m_operands[0].edges[pair.edges[0]];
    const Edge& second = m_operands[1].edges[pair.edges[1]];
    for (const Index point : {second.from, second.to}) {
      Place& place = m_operands[0].places[point];
      for (const Index match : {first.from, first.to}) {
        const double distance2 = Distance2(At(point), At(match));
        if (IsNearer(distance2, place)) place = {Place::kCorner, match, distance2};
      }
    }
  }

  // Gives each matched corner of the second operand the number, and so the position, of its match;
  // points of the first never move. The number taken over is then a corner of both operands, which
  // keeps later steps from placing it again. Corners may share a match, so an edge can shrink to a
  // point.
  void MergeMatchedCorners() {
    Operand& second = m_operands[1];
    const auto merged = [&](Index point) {
      const Place& place = m_operands[0].places[point];
      return place.kind == Place::kCorner ? place.index : point;
    };
    for (Edge& edge : second.edges) edge = {merged(edge.from), merged(edge.to), kNone};
    for (Index& point : second.shared) {
      second.places[point].kind = Place::kNowhere;
      point = merged(point);
      second.places[point].kind = Place::kCorner;
    }
  }

  // Tries the ends of either edge on the other, strictly between its ends. This only records the
  // nearest edge; the splitting waits until all pairs are seen, as a nearer edge may still come.
  void PlaceCornersOnEdges(const EdgePair& pair) {
    for (const int side : {0, 1}) {
      const Edge& edge = m_operands[side].edges[pair.edges[side]];
      const Edge& other = m_operands[1 - side].edges[pair.edges[1 - side]];
      for (const Index point : {other.from, other.to}) {
        Place& place = m_operands[side].places[point];
        if (place.kind == Place::kCorner) continue;
        const double along = NearestOnSegment(At(edge.from), At(edge.to), At(point));
        const double distance2 = Distance2(Lerp(At(edge.from), At(edge.to), along), At(point));
        if (along > 0 && along < 1 && IsNearer(distance2, place)) place = {Place::kEdge, pair.edges[side], distance2};
      }
    }
  }

  // Splits the edges of one operand at the corners of the other, and tries its faces for the remaining corners.
  void SettleCornersOn(int side) {
    // Corners merged into one number come up here more than once, but as `kCorner` they split
    // nothing twice.
    for (const Index point : m_operands[1 - side].shared) {
      const Place& place = m_operands[side].places[point];
      if (place.kind == Place::kEdge) SplitEdge(m_operands[side].edges[place.index], point);
      if (place.kind == Place::kNowhere) PlaceOnFace(side, point);
    }
  }

  // Keeps the chain in order from `from` to `to`: 5 put into 2, 7 gives 2, 5, 7. The split is
  // appended before `link` is taken, because growing `m_splits` can move the entries that `link`
  // points into.
  void SplitEdge(Edge& edge, Index point) {
    const double along = Dot(At(point) - At(edge.from), At(edge.to) - At(edge.from));
    m_splits.push_back({point, kNone, along});
    Index* link = &edge.firstSplit;
    while (*link != kNone && m_splits[*link].along < along) link = &m_splits[*link].next;
    m_splits.back().next = std::exchange(*link, Count(m_splits) - 1);
  }

  bool RestsOn(const Polyhedron& shape, const Face& face, Index point) const {
    return std::abs(face.plane.Height(At(point))) <= m_tolerance && Contains(shape.points, shape, face, At(point));
  }

  template <class Visit>
  void ForEachFaceUnder(int side, Index point, Visit&& visit) {
    if (!m_contacts.operands[side].box.Contains(At(point), m_tolerance)) return;
    const Polyhedron& shape = m_operands[side].shape;
    // A box without size will do, as the face boxes include the tolerance.
    m_contacts.operands[side].faceSearch.ForEachMeeting({At(point), At(point)}, [&](Index face) {
      if (RestsOn(shape, shape.faces[face], point)) visit(face);
    });
  }

  void PlaceOnFace(int side, Index point) {
    Place& place = m_operands[side].places[point];
    ForEachFaceUnder(side, point, [&](Index face) {
      const double height = m_operands[side].shape.faces[face].plane.Height(At(point));
      if (IsNearer(height * height, place)) place = {Place::kFace, face, height * height};
    });
  }

  template <class Test>
  bool AnyPointOf(const Edge& edge, Test&& test) const {
    for (Index split = edge.firstSplit; split != kNone; split = m_splits[split].next) {
      if (test(m_splits[split].point)) return true;
    }
    return test(edge.from) || test(edge.to);
  }

  // Both lists of places must grow with the points. References got from `At` may dangle
  // afterwards.
  Index AddPoint(const MbCartPoint3D& point, int side, Place place, Place placeOnOther) {
    m_operands[side].places.push_back(place);
    m_operands[1 - side].places.push_back(placeOnOther);
    m_contacts.points.push_back(point);
    return Count(m_contacts.points) - 1;
  }

  void CrossEdges(const EdgePair& pair) {
    Edge& first = m_operands[0].edges[pair.edges[0]];
    Edge& second = m_operands[1].edges[pair.edges[1]];
    const MbVector3D u = At(first.to) - At(first.from);
    const MbVector3D v = At(second.to) - At(second.from);
    const MbVector3D offset = At(second.from) - At(first.from);
    const MbVector3D normal = Cross(u, v);
    const double normal2 = normal.Length2();
    const double gap = Dot(offset, normal);
    // `gap` is the distance of the lines times the length of `normal`, hence the scaled tolerance.
    // An edge shrunk to a point has a zero `normal2` and leaves here, before the divisions.
    if (gap * gap > m_tolerance * m_tolerance * normal2 || normal2 <= kParallelEdges * u.Length2() * v.Length2())
      return;
    // Fractions along each edge where the lines are nearest. For `u` = (2, 0, 0), `v` = (0, 4, 0)
    // and `offset` = (1, -1, 0), `normal2` is 64, which gives 32 / 64 = 0.5 and 16 / 64 = 0.25.
    const double alongFirst = Dot(Cross(offset, v), normal) / normal2;
    const double alongSecond = Dot(Cross(offset, u), normal) / normal2;
    if (!(alongFirst > 0 && alongFirst < 1 && alongSecond > 0 && alongSecond < 1)) return;
    // Straight edges that are not parallel meet only once, so a shared end, or a corner of one
    // placed on the other, leaves nothing to add.
    const bool haveMet = AnyPointOf(first, [&](Index point) {
      const Place& place = m_operands[1].places[point];
      return point == second.from || point == second.to || (place.kind == Place::kEdge && place.index == pair.edges[1]);
    });
    if (haveMet) return;
    const Index point =
        AddPoint(At(first.from) + u * alongFirst, 0, {Place::kEdge, pair.edges[0]}, {Place::kEdge, pair.edges[1]});
    SplitEdge(first, point);
    SplitEdge(second, point);
  }

  static bool LiesOnFace(const Operand& operand, Index point, Index face) {
    const Place& place = operand.places[point];
    const Range corners = operand.shape.CornerRange(operand.shape.faces[face]);
    switch (place.kind) {
      case Place::kCorner:
        return std::ranges::any_of(corners.Of(operand.shape.corners),
                                   [&](Index corner) { return operand.shared[corner] == point; });
      case Place::kEdge: return std::ranges::count(corners.Of(operand.edgeAtCorner), place.index) > 0;
      case Place::kFace: return place.index == face;
      default: return false;
    }
  }

  // An edge that already has a point on a face meets it nowhere else.
  void PierceFacesOf(int side) {
    const Operand& operand = m_operands[side];
    std::vector<Edge>& edges = m_operands[1 - side].edges;
    for (Index edge = 0; edge < edges.size(); ++edge) {
      // Copies, because `AddPoint` grows the list that `At` refers into.
      const MbCartPoint3D from = At(edges[edge].from);
      const MbCartPoint3D to = At(edges[edge].to);
      m_contacts.operands[side].faceSearch.ForEachMeeting(BoxAround(from, to), [&](Index index) {
        const Face& face = operand.shape.faces[index];
        const double before = face.plane.Height(from);
        const double after = face.plane.Height(to);
        // Zero counts as above. Past this test one height is negative and the other is not, so the
        // divisor below is not zero: 3 and -1 give 3 / 4 of the way.
        if ((before < 0) == (after < 0)) return;
        const MbCartPoint3D crossing = Lerp(from, to, before / (before - after));
        if (!Contains(operand.shape.points, operand.shape, face, crossing)) return;
        const bool haveMet = AnyPointOf(edges[edge], [&](Index point) {
          // A place names a single corner, edge or face, but where the operand touches itself a
          // point can rest on further faces, which only the distance shows.
          return LiesOnFace(operand, point, index) || (m_mayTouchItself && RestsOn(operand.shape, face, point));
        });
        if (haveMet) return;
        SplitEdge(edges[edge], AddPoint(crossing, side, {Place::kFace, index}, {Place::kEdge, edge}));
      });
    }
  }

  // Writes for each side its splits and then the corner where it ends, beginning with the side
  // that closes the loop. A, B, C with P between B and C becomes A, B, P, C.
  void WriteLoop(const Operand& operand, Range loop, IndexedFaces& written) const {
    const Index firstCorner = Count(written.corners);
    Index from = operand.shared[operand.shape.corners[loop.end - 1]];
    for (Index corner = loop.begin; corner < loop.end; ++corner) {
      if (operand.edgeAtCorner[corner] != kNone) {
        const Edge& edge = operand.edges[operand.edgeAtCorner[corner]];
        const Index firstSplit = Count(written.corners);
        for (Index split = edge.firstSplit; split != kNone; split = m_splits[split].next) {
          written.corners.push_back(m_splits[split].point);
        }
        // The chain follows the edge's own direction, so a loop that walks it backwards turns the
        // points just added.
        if (edge.from != from) std::reverse(written.corners.begin() + firstSplit, written.corners.end());
      }
      const Index to = operand.shared[operand.shape.corners[corner]];
      if (to != from) written.corners.push_back(to);
      from = to;
    }
    // A loop whose corners all merged into one keeps that corner, so as not to be empty.
    if (written.corners.size() == firstCorner) written.corners.push_back(from);
    written.EndLoop();
  }

  // Faces keep their order, so a face index in the incidences holds for the old and the new shape.
  // An incidence pairs a point that lies on both operands with a face under it, whether on the
  // face's loops or inside them.
  void WriteOperand(int side) {
    const Operand& operand = m_operands[side];
    const std::vector<Place>& placesOnOther = m_operands[1 - side].places;
    ContactOperand& written = m_contacts.operands[side];
    written.shape.Reserve(operand.shape.faces.size(), operand.shape.corners.size() + 2 * m_splits.size());
    written.incidences.reserve(m_contacts.points.size());
    for (Index index = 0; index < operand.shape.faces.size(); ++index) {
      const Face& face = operand.shape.faces[index];
      written.shape.BeginFace(face.plane, face.source);
      for (const Range& loop : face.loops.Of(operand.shape.loops)) WriteLoop(operand, loop, written.shape);
      for (const Index point : written.shape.CornersOf(written.shape.faces.back())) {
        if (placesOnOther[point].kind != Place::kNowhere) written.incidences.push_back({point, index});
      }
    }
    for (Index point = 0; point < operand.places.size(); ++point) {
      const Place& place = operand.places[point];
      if (place.kind == Place::kFace) written.incidences.push_back({point, place.index});
      // The single place of a point cannot name all faces that meet where the operand touches
      // itself, so they are searched for.
      if (m_mayTouchItself && place.kind != Place::kNowhere && placesOnOther[point].kind != Place::kNowhere) {
        ForEachFaceUnder(side, point, [&](Index face) { written.incidences.push_back({point, face}); });
      }
    }
    // The same pair can be found in several ways above, and `unique` drops only neighbours.
    std::ranges::sort(written.incidences);
    written.incidences.erase(std::ranges::unique(written.incidences).begin(), written.incidences.end());
  }

  Operand m_operands[2];
  const double m_tolerance;
  const bool m_mayTouchItself;
  std::vector<Split> m_splits;
  Contacts m_contacts;
};

}  // namespace

Contacts FindContacts(const Polyhedron& first, const Polyhedron& second, double tolerance, bool mayTouchItself) {
  return ContactFinder(first, second, tolerance, mayTouchItself).Find();
}

}  // namespace planar
