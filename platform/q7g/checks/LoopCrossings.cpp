// Edges are compared in space, where seams and poles do not matter. Chords only find the candidates: they are halved
// until they lie on their curves, so that edges which merely come close never count as crossing.
#include <optional>

#include "q7g/booleans/BoxSearch.h"
#include "q7g/checks/Checks.h"
#include "q7g/curves/Sampling.h"
#include "q7g/surfaces/ElementarySurfaces.h"

namespace {

// Edges that meet at an angle of a smaller sine touch.
constexpr double kLeastSine = 0.01;
// How far a piece may stray from its chord, as a share of the chord; every halving halves it.
constexpr double kFirstBulge = Math::deviateSag / 2;
constexpr double kLeastBulge = 1e-5;

struct Piece {
  const MbCurveEdge* edge;
  // The parameters of the edge's curve, if it is not straight.
  double from, to;
  MbCartPoint3D begin, end;
  double bulge;

  double Slack() const { return bulge * Distance(begin, end); }
  bool IsFlat() const { return bulge < kLeastBulge || !(Slack() > Math::metricPrecision); }
};

// Where the lines of two chords come nearest, as shares of the chords; nothing for chords that are almost parallel.
std::optional<std::pair<double, double>> NearestShares(const Piece& a, const Piece& b, double leastSine) {
  const MbVector3D alongA = a.end - a.begin, alongB = b.end - b.begin, between = b.begin - a.begin;
  const MbVector3D normal = Cross(alongA, alongB);
  if (!(normal.Length() > leastSine * alongA.Length() * alongB.Length())) return std::nullopt;
  return std::pair(Dot(Cross(between, alongB), normal) / normal.Length2(),
                   Dot(Cross(between, alongA), normal) / normal.Length2());
}

double ChordDistance(const Piece& a, const Piece& b) {
  const double atEnds =
      std::min({DistanceToSegment(a.begin, a.end, b.begin), DistanceToSegment(a.begin, a.end, b.end),
                DistanceToSegment(b.begin, b.end, a.begin), DistanceToSegment(b.begin, b.end, a.end)});
  const auto shares = NearestShares(a, b, 0);
  if (!shares) return atEnds;
  const MbCartPoint3D onA = Lerp(a.begin, a.end, std::clamp(shares->first, 0.0, 1.0));
  return std::min(atEnds, DistanceToSegment(b.begin, b.end, onA));
}

class CrossingFinder {
 public:
  explicit CrossingFinder(const MbFace& face) : m_plane(face.GetPlane()) {
    for (const MbCurveEdge* edge : face.GetEdges()) {
      m_reach = std::max({m_reach, edge->GetBegVertex()->GetTolerance(), edge->GetEndVertex()->GetTolerance()});
      AddPieces(*edge);
    }
  }

  std::vector<MbCartPoint3D> Find(size_t mostCrossings) const {
    planar::BoxSearch search;
    for (uint32_t i = 0; i < m_pieces.size(); ++i) search.Add(BoxOf(m_pieces[i]), i);
    std::vector<MbCartPoint3D> crossings;
    for (uint32_t i = 0; i < m_pieces.size() && crossings.size() < mostCrossings; ++i) {
      search.ForEachMeeting(BoxOf(m_pieces[i]), [&](uint32_t other) {
        if (other <= i || (other == i + 1 && m_pieces[other].edge == m_pieces[i].edge)) return;
        if (const auto crossing = Intersect(m_pieces[i], m_pieces[other])) crossings.push_back(*crossing);
      });
    }
    return crossings;
  }

 private:
  // The edges of a warped polygon would pass over each other.
  MbCartPoint3D Settled(const MbCartPoint3D& point) const {
    if (!m_plane) return point;
    const MbVector3D normal = m_plane->GetNormal();
    return point - normal * Dot(point - m_plane->GetOrigin(), normal);
  }
  MbCartPoint3D PointOn(const MbCurveEdge& edge, double t) const { return Settled(edge.GetCurve()->PointOn(t)); }

  void AddPiece(const Piece& piece) {
    const double length = Distance(piece.begin, piece.end);
    if (std::isfinite(length) && length > Math::metricNear) m_pieces.push_back(piece);
  }

  void AddPieces(const MbCurveEdge& edge) {
    if (edge.IsStraight()) return AddPiece({&edge, 0, 1, Settled(edge.GetBegPoint()), Settled(edge.GetEndPoint()), 0});
    const std::vector<double> params = edge.GetCurve()->Sample(q7g::StepsOfAngle(Math::deviateSag));
    for (size_t i = 1; i < params.size(); ++i) {
      AddPiece({&edge, params[i - 1], params[i], PointOn(edge, params[i - 1]), PointOn(edge, params[i]), kFirstBulge});
    }
  }

  MbCube BoxOf(const Piece& piece) const {
    MbCube box{piece.begin, piece.begin};
    box.Add(piece.end);
    box.Enlarge(piece.Slack() + Math::metricNear);
    return box;
  }

  std::optional<MbCartPoint3D> Intersect(const Piece& a, const Piece& b) const {
    if (!(ChordDistance(a, b) <= a.Slack() + b.Slack() + Math::metricNear)) return std::nullopt;
    if (a.IsFlat() && b.IsFlat()) return IntersectChords(a, b);
    if (a.IsFlat() || (!b.IsFlat() && b.Slack() > a.Slack())) return Intersect(b, a);
    const double middle = (a.from + a.to) / 2;
    const MbCartPoint3D point = PointOn(*a.edge, middle);
    const auto crossing = Intersect({a.edge, a.from, middle, a.begin, point, a.bulge / 2}, b);
    return crossing ? crossing : Intersect({a.edge, middle, a.to, point, a.end, a.bulge / 2}, b);
  }

  std::optional<MbCartPoint3D> IntersectChords(const Piece& a, const Piece& b) const {
    const auto shares =
        NearestShares(a, b, a.edge->IsStraight() && b.edge->IsStraight() ? Math::angleEpsilon : kLeastSine);
    if (!shares) return std::nullopt;
    const MbCartPoint3D point = Lerp(a.begin, a.end, shares->first);
    if (!Crosses(a, b, point) || !Crosses(b, a, point)) return std::nullopt;
    return point;
  }

  // Whether the point is on the piece, and the edge has not come to an end beside the other piece.
  bool Crosses(const Piece& piece, const Piece& other, const MbCartPoint3D& point) const {
    const auto isClear = [&](const MbCartPoint3D& vertex) {
      return Distance(Settled(vertex), point) > 2 * m_reach &&
             DistanceToSegment(other.begin, other.end, Settled(vertex)) > m_reach;
    };
    return DistanceToSegment(piece.begin, piece.end, point) <= Math::metricNear && isClear(piece.edge->GetBegPoint()) &&
           isClear(piece.edge->GetEndPoint());
  }

  const MbPlane* m_plane;
  // How far from a vertex its edges may meet.
  double m_reach = Math::metricNear;
  std::vector<Piece> m_pieces;
};

}  // namespace

bool FindLoopsSelfIntersections(const MbFace& face, std::vector<MbCartPoint3D>* crossings) {
  const std::vector<MbCartPoint3D> found = CrossingFinder(face).Find(crossings ? SIZE_MAX : 1);
  if (crossings) crossings->insert(crossings->end(), found.begin(), found.end());
  return !found.empty();
}
