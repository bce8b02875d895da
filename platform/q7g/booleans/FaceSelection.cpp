/*
 * Decides which parts of one operand's faces lie outside, inside or on the other operand, and
 * gathers those in the wanted positions. A face without cuts is judged whole. A cut one is traced
 * into pieces, which are judged one by one, and the wanted pieces are joined again. Positions come
 * from a ray cast at the other operand's faces. An unsure position or a failed trace ends the
 * selection with false, and faces selected before that stay in the output.
 */
#include "q7g/booleans/FaceSelection.h"

#include <algorithm>

#include "q7g/values/DisjointSets.h"

namespace planar {
namespace {

// A point that stands for a piece keeps this many tolerances from its sides, if the piece is wide enough.
constexpr double kSampleClearance = 500;

class FaceSelector {
 public:
  FaceSelector(Contacts& contacts, int side, const Imprint& imprint, double tolerance)
      : m_points(contacts.points),
        m_shape(contacts.operands[side].shape),
        m_other(contacts.operands[1 - side]),
        m_imprint(imprint),
        m_tolerance(tolerance),
        m_isTouched(m_shape.faces.size()),
        m_patches(m_points.size()),
        m_patchPositions(m_points.size(), kUnsure),
        m_tracer(m_points) {
    for (const Incidence& incidence : contacts.operands[side].incidences) m_isTouched[incidence.face] = true;
    // Needs the marks set just above, since only unmarked faces may be joined.
    JoinUntouchedFaces();
  }

  bool Select(int wanted, IndexedFaces& selected) {
    for (Index index = 0; index < m_shape.faces.size(); ++index) {
      // Relies on the cuts being sorted by face.
      const auto cuts = std::ranges::equal_range(m_imprint.cuts, index, {}, &Cut::face);
      if (!(cuts.empty() ? SelectWhole(index, wanted, selected) : SelectPieces(index, cuts, wanted, selected))) {
        return false;
      }
    }
    return true;
  }

 private:
  // Untouched faces that hang together form a patch, and are all in the same position.
  void JoinUntouchedFaces() {
    for (Index index = 0; index < m_shape.faces.size(); ++index) {
      if (m_isTouched[index]) continue;
      const auto corners = m_shape.CornersOf(m_shape.faces[index]);
      // Joining by corners links faces that share even a single point.
      for (const Index corner : corners) m_patches.Join(corners.front(), corner);
    }
  }

  Position PositionOfPatch(Index index) {
    const Face& face = m_shape.faces[index];
    // The answer is stored at the root of the patch, so one ray serves all its faces. Here kUnsure
    // also means not yet asked.
    Position& position = m_patchPositions[m_patches.Find(m_shape.CornersOf(face).front())];
    if (position == kUnsure) position = PositionOf(m_shape, face, index);
    return position;
  }

  // Counts the faces of the other operand on a ray that leaves the piece along a coordinate axis.
  Position PositionOf(const IndexedFaces& pieces, const Face& piece, Index index) {
    const auto isOutOfReach = [&](Index corner) { return !m_other.box.Contains(m_points[corner], 2 * m_tolerance); };
    // Pieces are already cut where the operands meet, so a single corner clear of the box settles
    // the whole piece.
    if (std::ranges::any_of(pieces.CornersOf(piece), isOutOfReach)) return kOutside;

    const MbCartPoint3D sample = InnerPoint(m_points, pieces, piece, kSampleClearance * m_tolerance);
    // Along the largest component of the normal, the ray leaves the piece steeply instead of
    // grazing it.
    const int axis = DominantAxis(piece.plane.normal);
    MbVector3D up;
    up[axis] = 1;
    const Projection project(up);
    // Starts a tolerance below the sample, so that a face lying on the piece is found as well.
    MbCube ray{sample - up * m_tolerance, sample + up * Math::kHuge};
    Position onOverlay = kUnsure;
    int depth = 0;
    m_other.faceSearch.ForEachMeeting(ray, [&](Index otherIndex) {
      const Face& other = m_other.shape.faces[otherIndex];
      const int winding = Winding(m_points, m_other.shape, other, project, sample);
      if (winding == 0) return;
      if (std::ranges::binary_search(m_imprint.overlays, Overlay{index, otherIndex})) {
        // Needs the overlays sorted. Pieces are looked up by the index of the face that they were
        // cut from.
        onOverlay = Dot(piece.plane.normal, other.plane.normal) > 0 ? kAlong : kAgainst;
      } else if (other.plane.Height(sample) * winding < 0) {
        depth += winding;
      }
    });
    if (onOverlay != kUnsure) return onOverlay;
    // Leaving through a face adds 1 and entering takes 1 away. From inside a cube the ray meets
    // its top, depth 1; from below it meets bottom and top, -1 + 1 = 0. Other sums fit no closed
    // solid.
    return depth == 0 ? kOutside : depth == 1 ? kInside : kUnsure;
  }

  bool SelectWhole(Index index, int wanted, IndexedFaces& selected) {
    const Face& face = m_shape.faces[index];
    if (m_shape.loops[face.loops.begin].Size() < 3) return true;
    const Position position = m_isTouched[index] ? PositionOf(m_shape, face, index) : PositionOfPatch(index);
    if (position & wanted) selected.AddFace(m_shape, face);
    return position != kUnsure;
  }

  bool SelectPieces(Index index, std::span<const Cut> cuts, int wanted, IndexedFaces& selected) {
    const Face& face = m_shape.faces[index];
    m_tracer.AddSidesOf(m_shape, face);
    for (const Cut& cut : cuts) {
      m_tracer.AddSide(cut.side);
      // A cut bounds a piece on both hands, so it goes in once in each direction.
      m_tracer.AddSide(cut.side.Opposite());
    }
    // Trace appends to its output, so the pieces of the previous face must go first.
    m_pieces.faces.clear();
    m_pieces.loops.clear();
    m_pieces.corners.clear();
    if (!m_tracer.Trace(face, m_pieces)) return false;
    for (const Face& piece : m_pieces.faces) {
      const Position position = PositionOf(m_pieces, piece, index);
      if (position == kUnsure) return false;
      if (position & wanted) m_tracer.AddSidesOf(m_pieces, piece);
    }
    // A cut between two wanted pieces is there in both directions and drops out, so they merge
    // again. If no piece is wanted, no sides are left and nothing is added.
    m_tracer.CancelOpposites();
    return m_tracer.Trace(face, selected);
  }

  const Points& m_points;
  const IndexedFaces& m_shape;
  ContactOperand& m_other;
  const Imprint& m_imprint;
  const double m_tolerance;
  std::vector<char> m_isTouched;
  DisjointSets m_patches;
  std::vector<Position> m_patchPositions;
  RegionTracer m_tracer;
  IndexedFaces m_pieces;
};

}  // namespace

bool SelectFaces(Contacts& contacts, int side, const Imprint& imprint, int wanted, double tolerance,
                 IndexedFaces& selected) {
  return FaceSelector(contacts, side, imprint, tolerance).Select(wanted, selected);
}

}  // namespace planar
